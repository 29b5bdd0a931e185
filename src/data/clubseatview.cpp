#include "data/clubseatview.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/grpbase.h"
#include "data/grptask.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "data/student.h"

#include <QHash>

namespace lumhold::data {

namespace {

using engine::Cursor;
using engine::FieldDef;
using text::Status;

// Every live row of a table's file, whatever a form left on its cursor.
template <typename F>
void eachRow(const Cursor& c, F&& f) {
    const engine::Table& t = c.table();
    for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView row = t.record(n);
        if (!row.isDeleted()) {
            f(row);
        }
    }
}

Status addRows(engine::Workspace& ws, const QString& seatTable, QByteArrayView classNo,
               const QByteArray& yrul, engine::ViewBuilder& rows) {
    LUMHOLD_TRY_ASSIGN(Cursor* const seatCursor, use(ws, seatTable));
    LUMHOLD_TRY_ASSIGN(Cursor* const personCursor, use(ws, perdata::kTable));
    LUMHOLD_TRY_ASSIGN(Cursor* const clubCursor, use(ws, grpbase::table()));
    LUMHOLD_TRY_ASSIGN(Cursor* const taskCursor, use(ws, grptask::table()));
    Cursor& seat = *seatCursor;
    Cursor& person = *personCursor;
    KeepCursorState keepSeat(seat);
    KeepCursorState keepPerson(person);
    LUMHOLD_TRY(clubCursor->refresh());
    LUMHOLD_TRY(taskCursor->refresh());
    QHash<QByteArray, QByteArray> clubNames;
    eachRow(*clubCursor, [&](const engine::RecordView& r) {
        if (r.field(u"gp_yrul") == yrul) {
            clubNames.insert(r.field(u"gp_no").toByteArray(), r.field(u"gp_name").toByteArray());
        }
    });
    QHash<QByteArray, QByteArray> titles;
    eachRow(*taskCursor, [&](const engine::RecordView& r) {
        titles.insert(r.field(u"grp_no").toByteArray(), r.field(u"grp_name").toByteArray());
    });
    seat.clearFilter();
    person.clearFilter();
    LUMHOLD_TRY(seat.setOrder(QString::fromLatin1(seats::kTagClassSeat)));
    LUMHOLD_TRY(person.setOrder(QString::fromLatin1(perdata::kTagNumber)));
    LUMHOLD_TRY(seat.seek(classNo));
    while (!seat.eof()) {
        const engine::RecordView s = seat.current();
        if (s.field(u"sc_no") != classNo) {
            break;
        }
        engine::Record row = rows.blankRow();
        for (const char16_t* f : {u"sc_mark1", u"sc_stno", u"sc_clno", u"sc_no", u"sc_grpno",
                                  u"sc_grpclno"}) {
            LUMHOLD_TRY(row.setRaw(row.layout().indexOf(f), s.field(f)));
        }
        const QByteArray club = s.field(u"sc_grpno").toByteArray();
        QByteArray grp;
        if (club.trimmed().isEmpty() || club == "***") {
            grp = club;
        } else if (auto it = clubNames.constFind(club); it != clubNames.constEnd()) {
            grp = club + it.value();
        } else {
            grp = "?(" + club + ")";
        }
        LUMHOLD_TRY(row.setText(u"grp", grp));
        const QByteArray task = s.field(u"sc_grpclno").toByteArray();
        LUMHOLD_TRY(row.setText(u"grptask",
                                task.trimmed().isEmpty() ? QByteArray() : task + titles.value(task)));
        LUMHOLD_TRY_ASSIGN(const bool hasPerson, person.seek(s.field(u"sc_stno")));
        const engine::RecordView p = person.current();
        LUMHOLD_TRY(row.setRaw(row.layout().indexOf(kSeatViewNameColumn),
                               seatViewName(hasPerson ? &p : nullptr)));
        LUMHOLD_TRY(rows.add(row, &seat, seat.recno()));
        LUMHOLD_TRY(seat.next());
    }
    return Status();
}

}  // namespace

std::shared_ptr<const engine::ViewDef> makeClubSeatView(const QString& viewName,
                                                        const QString& seatTable) {
    auto view = std::make_shared<engine::ViewDef>();
    view->name = viewName;
    view->fields = {
        FieldDef::text(QStringLiteral("sc_mark1"), 1),
        FieldDef::text(QStringLiteral("sc_stno"), kStudentNumberWidth),
        FieldDef::text(QStringLiteral("sc_clno"), kSeatWidth),
        FieldDef::text(kSeatViewNameColumn, kSeatViewNameWidth),
        FieldDef::text(QStringLiteral("grp"), 23),
        FieldDef::text(QStringLiteral("grptask"), 1 + grptask::kNameWidth),
        FieldDef::text(QStringLiteral("sc_no"), 8),
        FieldDef::text(QStringLiteral("sc_grpno"), 3),
        FieldDef::text(QStringLiteral("sc_grpclno"), 1),
    };
    view->tags = {engine::TagDef::on(QStringLiteral("sc_stno"), {QStringLiteral("sc_stno")})};
    view->updatable = {QStringLiteral("sc_mark1")};
    view->query = [seatTable](engine::Workspace& ws, const QVariantMap& parameters,
                              engine::ViewBuilder& rows) -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const classList, use(ws, classes::kTable));
        if (classList->eof()) {
            return Status();
        }
        const QByteArray classNo = classList->current().field(u"cl_no").toByteArray();
        const QByteArray yrul =
            parameters.value(kClubViewTermParameter).toString().toLatin1().leftJustified(3, ' ');
        return addRows(ws, seatTable, classNo, yrul, rows);
    };
    return view;
}

QString clubSeatViewFor(QStringView semester) {
    return isFirstSemester(semester) ? QStringLiteral("scou_view2") : QStringLiteral("scol_view2");
}

text::Result<engine::Cursor*> refreshClubSeatView(engine::Workspace& ws, QStringView semester,
                                                  const QString& yrul) {
    const QString name = clubSeatViewFor(semester);
    if (Cursor* open = ws.cursor(name); open != nullptr && open->view() != nullptr) {
        LUMHOLD_TRY(ws.requery(name));
        LUMHOLD_TRY(ws.select(name));
        return open;
    }
    std::shared_ptr<const engine::ViewDef> view = findView(name);
    if (view == nullptr) {
        return Status::notFound(QStringLiteral("資料目錄中沒有檢視 %1").arg(name));
    }
    return ws.openView(view, {{kClubViewTermParameter, yrul}});
}

}  // namespace lumhold::data
