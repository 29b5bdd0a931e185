#include "data/clubmemberview.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "data/student.h"

#include <QHash>

namespace lumhold::data {

namespace {

using engine::Cursor;
using engine::FieldDef;
using engine::RecNo;
using text::Status;

Status addMembers(engine::Workspace& ws, const QString& seatTable, const QByteArray& club,
                  const QByteArray& year, engine::ViewBuilder& rows) {
    LUMHOLD_TRY_ASSIGN(Cursor* const seatCursor, use(ws, seatTable));
    LUMHOLD_TRY_ASSIGN(Cursor* const personCursor, use(ws, perdata::kTable));
    LUMHOLD_TRY_ASSIGN(Cursor* const classCursor, use(ws, classes::kTable));
    Cursor& seat = *seatCursor;
    Cursor& person = *personCursor;
    Cursor& cls = *classCursor;
    KeepCursorState keepSeat(seat);
    KeepCursorState keepPerson(person);
    KeepCursorState keepClass(cls);
    seat.clearFilter();
    person.clearFilter();
    cls.clearFilter();
    LUMHOLD_TRY(seat.setOrder(QString::fromLatin1(seats::kTagClassSeat)));
    LUMHOLD_TRY(person.setOrder(QString::fromLatin1(perdata::kTagNumber)));
    LUMHOLD_TRY(cls.setOrder(QString::fromLatin1(classes::kTagClNo)));
    if (club.trimmed().isEmpty() || year.size() != 2) {
        return Status();
    }
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> order, seat.rows());
    QHash<QByteArray, QByteArray> classNames;
    const QByteArray withdrawn = QByteArray("\xB0\x68");  // 退
    for (RecNo n : order) {
        const engine::RecordView s = seat.table().record(n);
        const QByteArrayView clNo = s.field(u"sc_no");
        if (s.field(u"sc_grpno") != club || clNo.size() < 2 || clNo.first(2) != year) {
            continue;
        }
        engine::Record row = rows.blankRow();
        for (const char16_t* f : {u"sc_mark1", u"sc_clno", u"sc_stno", u"sc_grpclno", u"sc_no"}) {
            LUMHOLD_TRY(row.setRaw(row.layout().indexOf(f), s.field(f)));
        }
        LUMHOLD_TRY(row.setRaw(row.layout().indexOf(u"sc_grpsco"), s.field(u"sc_grpsco")));
        const QByteArray code = clNo.toByteArray();
        if (!classNames.contains(code)) {
            LUMHOLD_TRY_ASSIGN(const bool found, cls.seek(code));
            classNames.insert(code, found ? cls.current().field(u"cl_name").toByteArray()
                                          : QByteArray());
        }
        LUMHOLD_TRY(row.setText(u"exp_2", classNames.value(code)));
        LUMHOLD_TRY_ASSIGN(const bool hasPerson, person.seek(s.field(u"sc_stno")));
        const engine::RecordView p = person.current();
        LUMHOLD_TRY(row.setRaw(row.layout().indexOf(u"exp_5"), seatViewName(hasPerson ? &p : nullptr)));
        LUMHOLD_TRY(row.setText(u"exp_6", s.field(u"sc_quit") == QByteArrayView("Y")
                                              ? withdrawn
                                              : QByteArray()));
        LUMHOLD_TRY(rows.add(row, &seat, n));
    }
    return Status();
}

}  // namespace

std::shared_ptr<const engine::ViewDef> makeClubMemberView(const QString& viewName,
                                                          const QString& seatTable) {
    auto view = std::make_shared<engine::ViewDef>();
    view->name = viewName;
    view->fields = {
        FieldDef::text(QStringLiteral("sc_mark1"), 1),
        FieldDef::text(QStringLiteral("exp_2"), kClassNameWidth),
        FieldDef::text(QStringLiteral("sc_clno"), kSeatWidth),
        FieldDef::text(QStringLiteral("sc_stno"), kStudentNumberWidth),
        FieldDef::text(QStringLiteral("exp_5"), kSeatViewNameWidth),
        FieldDef::text(QStringLiteral("exp_6"), 2),
        FieldDef::text(QStringLiteral("sc_grpclno"), 1),
        FieldDef::number(QStringLiteral("sc_grpsco"), 3, 0),
        FieldDef::text(QStringLiteral("sc_no"), kClNoWidth),
    };
    view->tags = {engine::TagDef::on(QStringLiteral("sc_stno"), {QStringLiteral("sc_stno")})};
    view->updatable = {QStringLiteral("sc_grpsco")};
    view->query = [seatTable](engine::Workspace& ws, const QVariantMap& parameters,
                              engine::ViewBuilder& rows) -> Status {
        const QByteArray club =
            parameters.value(kMemberViewClubParameter).toByteArray().leftJustified(3, ' ', true);
        const QByteArray year = parameters.value(kMemberViewYearParameter).toString().toLatin1();
        Cursor* before = ws.current();
        const Status s = addMembers(ws, seatTable, club, year, rows);
        if (before != nullptr) {
            (void)ws.select(before->alias());
        }
        return s;
    };
    return view;
}

QString clubMemberViewFor(QStringView semester) {
    return isFirstSemester(semester) ? QStringLiteral("scou_view_grp")
                                     : QStringLiteral("scol_view_grp");
}

text::Result<engine::Cursor*> refreshClubMemberView(engine::Workspace& ws, QStringView semester,
                                                    const QByteArray& club, const QString& year) {
    const QString name = clubMemberViewFor(semester);
    const QVariantMap parameters{{kMemberViewClubParameter, club},
                                 {kMemberViewYearParameter, year}};
    if (Cursor* open = ws.cursor(name); open != nullptr && open->view() != nullptr) {
        LUMHOLD_TRY(ws.requery(name, parameters));
        LUMHOLD_TRY(ws.select(name));
        return open;
    }
    std::shared_ptr<const engine::ViewDef> view = findView(name);
    if (view == nullptr) {
        return Status::notFound(QStringLiteral("資料目錄中沒有檢視 %1").arg(name));
    }
    return ws.openView(view, parameters);
}

}  // namespace lumhold::data
