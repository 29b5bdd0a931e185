#include "data/gscoview.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "data/student.h"

namespace lumhold::data {

namespace {

using engine::Cursor;
using engine::FieldDef;
using text::Status;

const char16_t* const kCopied[] = {u"sc_mark",    u"sc_stno",    u"sc_clno",
                                   u"sc_grpsco",  u"sc_grpsco1", u"sc_grpsco2",
                                   u"sc_grpsco3", u"sc_quit",    u"sc_no"};

Status addSeatRows(engine::Workspace& ws, const QString& seatTable, QByteArrayView classNo,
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

    engine::Record row = rows.blankRow();
    const int name = row.layout().indexOf(kSeatViewNameColumn);
    const int classField = seat.fieldIndex(u"sc_no");
    LUMHOLD_TRY(seat.seek(classNo));
    while (!seat.eof()) {
        const engine::RecordView s = seat.current();
        if (s.field(classField) != classNo) {
            break;
        }
        row = rows.blankRow();
        for (const char16_t* f : kCopied) {
            LUMHOLD_TRY(row.setRaw(row.layout().indexOf(f), s.field(seat.fieldIndex(f))));
        }
        LUMHOLD_TRY_ASSIGN(const bool hasPerson, person.seek(s.field(u"sc_stno")));
        const engine::RecordView p = person.current();
        LUMHOLD_TRY(row.setRaw(name, seatViewName(hasPerson ? &p : nullptr)));
        LUMHOLD_TRY(rows.add(row, &seat, seat.recno()));
        LUMHOLD_TRY(seat.next());
    }
    return Status();
}

}  // namespace

std::shared_ptr<const engine::ViewDef> makeGroupScoreView(const QString& viewName,
                                                          const QString& seatTable) {
    auto view = std::make_shared<engine::ViewDef>();
    view->name = viewName;
    view->fields = {
        FieldDef::text(QStringLiteral("sc_mark"), 1),
        FieldDef::text(QStringLiteral("sc_stno"), kStudentNumberWidth),
        FieldDef::text(QStringLiteral("sc_clno"), kSeatWidth),
        FieldDef::text(kSeatViewNameColumn, kSeatViewNameWidth),
        FieldDef::number(QStringLiteral("sc_grpsco"), 3),
        FieldDef::number(QStringLiteral("sc_grpsco1"), 3),
        FieldDef::number(QStringLiteral("sc_grpsco2"), 3),
        FieldDef::number(QStringLiteral("sc_grpsco3"), 3),
        FieldDef::text(QStringLiteral("sc_quit"), 1),
        FieldDef::text(QStringLiteral("sc_no"), kClNoWidth),
    };
    view->updatable = {QStringLiteral("sc_mark"), QStringLiteral("sc_grpsco"),
                       QStringLiteral("sc_grpsco1"), QStringLiteral("sc_grpsco2"),
                       QStringLiteral("sc_grpsco3")};
    view->query = [seatTable](engine::Workspace& ws, const QVariantMap&,
                              engine::ViewBuilder& rows) -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const classList, use(ws, classes::kTable));
        if (classList->eof()) {
            return Status();
        }
        const QByteArray classNo = classList->current().field(u"cl_no").toByteArray();
        return addSeatRows(ws, seatTable, classNo, rows);
    };
    return view;
}

QString groupScoreViewFor(QStringView semester) {
    return isFirstSemester(semester) ? QStringLiteral("scou_view_gsco")
                                     : QStringLiteral("scol_view_gsco");
}

text::Result<engine::Cursor*> refreshGroupScoreView(engine::Workspace& ws, QStringView semester) {
    const QString name = groupScoreViewFor(semester);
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
