/*
 * Builds a view definition that lists one class's seat rows together with each student's name, and
 * opens or re-asks that view for a semester. The query stored by makeSeatView keeps the seat
 * table's name and looks its cursors up in the workspace on every run. It takes the class code
 * from the row the class table stands on, walks the seat rows with that code and looks each
 * student up by number. The class table therefore has to be positioned before refreshSeatView is
 * called.
 */
#include "data/seatview.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/student.h"
#include "text/big5.h"
#include "text/result.h"

namespace lumhold::data {

namespace {

using engine::Cursor;
using engine::FieldDef;
using text::Status;

struct Columns {
    int mark, stno, seat, name, quit, task, classNo;
};

Status addSeatRows(engine::Workspace& ws, const QString& seatTable, QByteArrayView classNo,
                   engine::ViewBuilder& rows) {
    LUMHOLD_TRY_ASSIGN(Cursor* const seatCursor, use(ws, seatTable));
    LUMHOLD_TRY_ASSIGN(Cursor* const personCursor, use(ws, perdata::kTable));
    Cursor& seat = *seatCursor;
    Cursor& person = *personCursor;
    // Both states are taken before the filters are cleared and the orders set below, so what is
    // kept is the state the caller had.
    KeepCursorState keepSeat(seat);
    KeepCursorState keepPerson(person);
    seat.clearFilter();
    person.clearFilter();
    LUMHOLD_TRY(seat.setOrder(QString::fromLatin1(seats::kTagClassSeat)));
    LUMHOLD_TRY(person.setOrder(QString::fromLatin1(perdata::kTagNumber)));

    const engine::Layout& l = seat.layout();
    // The seat number lies in sc_clno and the class code in sc_no. The seat table has no name
    // column, hence the -1; the copy loop leaves the name out, so that index is not used.
    const Columns from{l.indexOf(u"sc_mark"), l.indexOf(u"sc_stno"), l.indexOf(u"sc_clno"), -1,
                       l.indexOf(u"sc_quit"), l.indexOf(u"sc_task"), l.indexOf(u"sc_no")};
    engine::Record row = rows.blankRow();
    const engine::Layout& v = row.layout();
    const Columns to{v.indexOf(u"sc_mark"), v.indexOf(u"sc_stno"),
                     v.indexOf(u"sc_clno"), v.indexOf(kSeatViewNameColumn),
                     v.indexOf(u"sc_quit"), v.indexOf(u"sc_task"),
                     v.indexOf(u"sc_no")};

    // Whether the seek found a row is not asked, as the loop tests for the end and compares the
    // class code itself. A class without seats adds no rows.
    LUMHOLD_TRY(seat.seek(classNo));
    while (!seat.eof()) {
        const engine::RecordView s = seat.current();
        if (s.field(from.classNo) != classNo) {
            break;
        }
        // A fresh blank row for each seat, so nothing of the previous student can stay in a
        // column.
        row = rows.blankRow();
        for (auto [src, dst] :
             {std::pair{from.mark, to.mark}, std::pair{from.stno, to.stno},
              std::pair{from.seat, to.seat}, std::pair{from.quit, to.quit},
              std::pair{from.task, to.task}, std::pair{from.classNo, to.classNo}}) {
            LUMHOLD_TRY(row.setRaw(dst, s.field(src)));
        }
        // The seek moves only `perdata`, so the seat row's view stays good.
        LUMHOLD_TRY_ASSIGN(const bool hasPerson, person.seek(s.field(from.stno)));
        const engine::RecordView p = person.current();
        // After a failed seek the person cursor's row belongs to nobody here, so nullptr is passed
        // and the name comes out blank.
        LUMHOLD_TRY(row.setRaw(to.name, seatViewName(hasPerson ? &p : nullptr)));
        // The record number ties the view row to its seat row, which a changed mark has to reach.
        LUMHOLD_TRY(rows.add(row, &seat, seat.recno()));
        LUMHOLD_TRY(seat.next());
    }
    return Status();
}

}  // namespace

std::shared_ptr<const engine::ViewDef> makeSeatView(const QString& viewName,
                                                    const QString& seatTable) {
    auto view = std::make_shared<engine::ViewDef>();
    view->name = viewName;
    view->fields = {
        FieldDef::text(QStringLiteral("sc_mark"), 1),
        FieldDef::text(QStringLiteral("sc_stno"), kStudentNumberWidth),
        FieldDef::text(QStringLiteral("sc_clno"), kSeatWidth),
        FieldDef::text(kSeatViewNameColumn, kSeatViewNameWidth),
        FieldDef::text(QStringLiteral("sc_quit"), 1),
        FieldDef::text(QStringLiteral("sc_task"), 1),
        FieldDef::text(QStringLiteral("sc_no"), 8),
    };
    // Seeking a typed seat or a student number in the list.
    view->tags = {engine::TagDef::on(QStringLiteral("sc_clno"), {QStringLiteral("sc_clno")}),
                  engine::TagDef::on(QStringLiteral("sc_stno"), {QStringLiteral("sc_stno")})};
    view->updatable = {QStringLiteral("sc_mark")};
    // The table name is captured by value because the query lives on in the definition after
    // makeSeatView has returned.
    view->query = [seatTable](engine::Workspace& ws, const QVariantMap&,
                              engine::ViewBuilder& rows) -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const classList, use(ws, classes::kTable));
        // The class table standing on no row (an empty class list) gives no seats.
        if (classList->eof()) {
            return Status();
        }
        // Copied out of the row, since addSeatRows goes on to use and move other cursors.
        const QByteArray classNo = classList->current().field(u"cl_no").toByteArray();
        return addSeatRows(ws, seatTable, classNo, rows);
    };
    return view;
}

QByteArray seatViewName(const engine::RecordView* perdataRow) {
    if (perdataRow == nullptr || !perdataRow->valid()) {
        return QByteArray(kSeatViewNameWidth, ' ');
    }
    QByteArray name = text::trimBlankBytes(perdataRow->field(u"p_name"), text::TrimSide::Right);
    if (isGirl(*perdataRow)) {
        name += '*';
    }
    // A name of six bytes ends as six bytes, the star and four blanks; one of ten bytes and its
    // star fill the eleven exactly.
    return text::fitBytes(name, kSeatViewNameWidth);
}

text::Result<engine::Cursor*> refreshSeatView(engine::Workspace& ws, QStringView semester) {
    const QString name = seatTablesFor(semester).view;
    // An alias of this name that is open on something other than a view is not asked again but
    // goes on to openView.
    if (Cursor* open = ws.cursor(name); open != nullptr && open->view() != nullptr) {
        LUMHOLD_TRY(ws.requery(name));
        LUMHOLD_TRY(ws.select(name));
        return open;
    }
    std::shared_ptr<const engine::ViewDef> view = findView(name);
    if (view == nullptr) {
        return Status::notFound(QStringLiteral("資料目錄中沒有檢視 %1").arg(name));
    }
    return ws.openView(view, {});
}

}  // namespace lumhold::data
