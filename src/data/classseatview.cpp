#include "data/classseatview.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/student.h"
#include "text/result.h"

namespace lumhold::data {

namespace {

using engine::Cursor;
using engine::FieldDef;
using text::Status;

Status addClassSeats(engine::Workspace& ws, const QString& seatTable, QByteArrayView classNo,
                     engine::ViewBuilder& rows) {
    LUMHOLD_TRY_ASSIGN(Cursor* const seatCursor, use(ws, seatTable));
    LUMHOLD_TRY_ASSIGN(Cursor* const personCursor, use(ws, perdata::kTable));
    Cursor& seat = *seatCursor;
    Cursor& person = *personCursor;
    KeepCursorState keepSeat(seat);
    KeepCursorState keepPerson(person);
    seat.clearFilter();
    person.clearFilter();
    LUMHOLD_TRY(seat.setOrder(QString::fromLatin1(seats::kTagClassSeat)));
    LUMHOLD_TRY(person.setOrder(QString::fromLatin1(perdata::kTagNumber)));

    const int classField = seat.fieldIndex(u"sc_no");
    const int stnoField = seat.fieldIndex(u"sc_stno");
    const int nameField = person.fieldIndex(u"p_name");
    LUMHOLD_TRY(seat.seek(classNo));
    while (!seat.eof()) {
        const engine::RecordView s = seat.current();
        if (s.field(classField) != classNo) {
            break;
        }
        engine::Record row = rows.blankRow();
        for (const char16_t* f : {u"sc_mark", u"sc_stno", u"sc_clno", u"sc_quit"}) {
            LUMHOLD_TRY(row.setRaw(row.layout().indexOf(f), s.field(seat.fieldIndex(f))));
        }
        LUMHOLD_TRY_ASSIGN(const bool hasPerson, person.seek(s.field(stnoField)));
        if (hasPerson) {
            LUMHOLD_TRY(
                row.setRaw(row.layout().indexOf(u"p_name"), person.current().field(nameField)));
        }
        LUMHOLD_TRY(rows.add(row, &seat, seat.recno()));
        LUMHOLD_TRY(seat.next());
    }
    return Status();
}

}  // namespace

std::shared_ptr<const engine::ViewDef> makeClassSeatView(const QString& viewName,
                                                         const QString& seatTable) {
    auto view = std::make_shared<engine::ViewDef>();
    view->name = viewName;
    view->fields = {
        FieldDef::text(QStringLiteral("sc_mark"), 1),
        FieldDef::text(QStringLiteral("sc_stno"), kStudentNumberWidth),
        FieldDef::text(QStringLiteral("sc_clno"), kSeatWidth),
        FieldDef::text(QStringLiteral("p_name"), kStudentNameWidth),
        FieldDef::text(QStringLiteral("sc_quit"), 1),
    };
    view->updatable = {QStringLiteral("sc_mark")};
    view->query = [seatTable](engine::Workspace& ws, const QVariantMap&,
                              engine::ViewBuilder& rows) -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const classList, use(ws, classes::kTable));
        // The class table standing on no row (an empty class list) gives no seats.
        if (classList->eof()) {
            return Status();
        }
        const QByteArray classNo = classList->current().field(u"cl_no").toByteArray();
        return addClassSeats(ws, seatTable, classNo, rows);
    };
    return view;
}

QString classSeatViewFor(QStringView semester) {
    return semester == u"1" ? QStringLiteral("scou_view1") : QStringLiteral("scol_view1");
}

text::Result<engine::Cursor*> refreshClassSeatView(engine::Workspace& ws, QStringView semester) {
    const QString name = classSeatViewFor(semester);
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
