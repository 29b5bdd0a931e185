#include "data/dscou.h"

#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/student.h"
#include "text/big5.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace lumhold::data::dscou {

namespace {

using engine::Cursor;
using engine::FieldDef;
using text::Status;

FieldDef c(const char* name, int width) {
    return FieldDef::text(QString::fromLatin1(name), width);
}

QByteArray big5(const char16_t* text) {
    return text::encodeBig5(QStringView(text)).valueOr(QByteArray());
}

// The columns of the view after the name (the table's, from ds_bas to ds_memo).
std::vector<FieldDef> tableColumnsFrom(const char* firstName, const char* lastName) {
    std::vector<FieldDef> out;
    bool in = false;
    for (const FieldDef& f : fields()) {
        if (f.name == QLatin1String(firstName)) {
            in = true;
        }
        if (in) {
            out.push_back(f);
        }
        if (f.name == QLatin1String(lastName)) {
            break;
        }
    }
    return out;
}

struct Found {
    QByteArray seat;
    QByteArray stno;
    engine::RecNo recno;
};

Status addClassRows(engine::Workspace& ws, const QString& tableName, QByteArrayView clNo,
                    engine::ViewBuilder& rows) {
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, use(ws, tableName));
    LUMHOLD_TRY_ASSIGN(Cursor* const personCursor, use(ws, perdata::kTable));
    Cursor& sheet = *sheetCursor;
    Cursor& person = *personCursor;
    KeepCursorState keepSheet(sheet);
    KeepCursorState keepPerson(person);
    sheet.clearFilter();
    person.clearFilter();
    LUMHOLD_TRY(sheet.setOrder(QString::fromLatin1(kTagClassStudent)));
    LUMHOLD_TRY(person.setOrder(QString::fromLatin1(perdata::kTagNumber)));

    const QByteArray classKey = text::fitBytes(clNo, 8);
    std::vector<Found> found;
    LUMHOLD_TRY(sheet.seek(classKey));
    while (!sheet.eof()) {
        const engine::RecordView r = sheet.current();
        if (r.field(u"ds_no") != classKey) {
            break;
        }
        found.push_back({r.field(u"ds_clno").toByteArray(), r.field(u"ds_stno").toByteArray(),
                         sheet.recno()});
        LUMHOLD_TRY(sheet.next());
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.seat, a.stno) < std::tie(b.seat, b.stno);
    });

    for (const Found& f : found) {
        LUMHOLD_TRY(sheet.goTo(f.recno));
        engine::Record row = rows.blankRow();
        const engine::Layout& v = row.layout();
        const engine::RecordView s = sheet.current();
        for (int i = 0; i < v.fieldCount(); ++i) {
            const int from = s.layout().indexOf(v.field(i).def.name);
            if (from >= 0) {
                LUMHOLD_TRY(row.setRaw(i, s.field(from)));
            }
        }
        // The seek moves only `perdata`, so the worksheet row's view stays good.
        LUMHOLD_TRY_ASSIGN(const bool hasPerson, person.seek(f.stno));
        const QByteArray name = hasPerson
                                    ? person.current().field(u"p_name").toByteArray()
                                    : QByteArray(kStudentNameWidth, ' ');
        LUMHOLD_TRY(row.setText(u"p_name", name));
        const QByteArray seatName =
            text::trimBlankBytes(f.seat, text::TrimSide::Right) + ' ' +
            text::trimBlankBytes(name, text::TrimSide::Right);
        LUMHOLD_TRY(row.setText(kViewSeatNameColumn, text::fitBytes(seatName, kSeatNameWidth)));
        LUMHOLD_TRY(rows.add(row, &sheet, f.recno));
    }
    return Status();
}

QByteArray rightAligned(const QByteArray& digits, int width) {
    return digits.rightJustified(width, ' ');
}

}  // namespace

Tables tablesFor(QStringView semester) {
    if (isFirstSemester(semester)) {
        return {QString::fromLatin1(kFirstTable), QString::fromLatin1(kFirstView)};
    }
    return {QString::fromLatin1(kSecondTable), QString::fromLatin1(kSecondView)};
}

QString tableFor(QStringView semester) { return tablesFor(semester).table; }

std::vector<FieldDef> fields() {
    return {
        c("ds_mark", 1),   c("ds_stno", kStudentNumberWidth), c("ds_clno", kSeatWidth),
        c("ds_bas", kBaseWidth), c("ds_add", kAdditionWidth),
        c("ds_abs1", kCountWidth), c("ds_abs2", kCountWidth), c("ds_abs3", kCountWidth),
        c("ds_abs4", kCountWidth), c("ds_abs5", kCountWidth), c("ds_abs6", kCountWidth),
        c("ds_abs7", kCountWidth), c("ds_abs8", kCountWidth), c("ds_xabs", 1),
        c("ds_aw1", kTotalWidth), c("ds_aw2", kTotalWidth), c("ds_aw3", kTotalWidth),
        c("ds_pu1", kTotalWidth), c("ds_pu2", kTotalWidth), c("ds_pu3", kTotalWidth),
        c("ds_other", kCountWidth), c("ds_cmtno", kCommentCodeWidth),
        c("ds_cmt", kCommentWidth), c("ds_sco", kScoreWidth), c("ds_scot", kScoreWidth),
        c("ds_gp", kScoreWidth), c("ds_dsco", kScoreWidth), c("ds_dscot", kScoreWidth),
        c("ds_memo", kMemoWidth), c("ds_no", 8), c("ds_addp", kAdditionWidth),
    };
}

engine::TableDef table(const QString& name) {
    return {name,
            fields(),
            {engine::TagDef::on(QString::fromLatin1(kTagClassStudent),
                                {QStringLiteral("ds_no"), QStringLiteral("ds_stno")}),
             engine::TagDef::on(QString::fromLatin1(kTagStudentClass),
                                {QStringLiteral("ds_stno"), QStringLiteral("ds_no")})}};
}

const QStringList& updatableFields() {
    static const QStringList names = [] {
        QStringList out;
        for (const FieldDef& f : fields()) {
            if (f.name != u"ds_stno" && f.name != u"ds_clno" && f.name != u"ds_no" &&
                f.name != u"ds_addp") {
                out << f.name;
            }
        }
        return out;
    }();
    return names;
}

std::shared_ptr<const engine::ViewDef> makeView(const QString& viewName,
                                                const QString& tableName) {
    auto view = std::make_shared<engine::ViewDef>();
    view->name = viewName;
    view->fields = {c("ds_mark", 1), c("ds_stno", kStudentNumberWidth), c("ds_clno", kSeatWidth),
                    c("p_name", kStudentNameWidth)};
    for (FieldDef& f : tableColumnsFrom("ds_bas", "ds_memo")) {
        view->fields.push_back(std::move(f));
    }
    view->fields.push_back(FieldDef::text(kViewSeatNameColumn, kSeatNameWidth));
    view->updatable = updatableFields();
    view->query = [tableName](engine::Workspace& ws, const QVariantMap& parameters,
                              engine::ViewBuilder& rows) -> Status {
        const QByteArray clNo = parameters.value(kViewClassParameter).toString().toLatin1();
        if (clNo.trimmed().isEmpty()) {
            return Status();
        }
        return addClassRows(ws, tableName, clNo, rows);
    };
    return view;
}

QByteArray key(QByteArrayView clNo, QByteArrayView studentNumber) {
    return text::fitBytes(clNo, 8) + text::fitBytes(studentNumber, kStudentNumberWidth);
}

const std::vector<QString>& absenceFields() {
    static const std::vector<QString> names = {
        QStringLiteral("ds_abs1"), QStringLiteral("ds_abs2"), QStringLiteral("ds_abs3"),
        QStringLiteral("ds_abs4"), QStringLiteral("ds_abs5"), QStringLiteral("ds_abs6"),
        QStringLiteral("ds_abs7"), QStringLiteral("ds_abs8")};
    return names;
}

const std::vector<QString>& rewardFields() {
    static const std::vector<QString> names = {QStringLiteral("ds_aw1"), QStringLiteral("ds_aw2"),
                                               QStringLiteral("ds_aw3")};
    return names;
}

const std::vector<QString>& punishmentFields() {
    static const std::vector<QString> names = {QStringLiteral("ds_pu1"), QStringLiteral("ds_pu2"),
                                               QStringLiteral("ds_pu3")};
    return names;
}

double value(QByteArrayView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double v = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i] - '0');
        ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            v += (text[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    return negative ? -v : v;
}

double scoreValue(QByteArrayView text) {
    if (!text.contains('*')) {
        return value(text);
    }
    qsizetype first = 0;
    while (first < text.size() && text[first] == ' ') {
        ++first;
    }
    const qsizetype start = std::min(first + 1, text.size());
    return value(text.sliced(start, std::min<qsizetype>(2, text.size() - start)));
}

text::Result<QByteArray> numberText(long long number, int width) {
    const QByteArray digits = QByteArray::number(number);
    if (digits.size() > width) {
        return Status::invalidArgument(
            QStringLiteral("數值 %1 超過欄位寬度 %2").arg(number).arg(width));
    }
    return rightAligned(digits, width);
}

text::Result<QByteArray> countText(long long count, int width) {
    if (count == 0) {
        return QByteArray();
    }
    return numberText(count, width);
}

text::Result<QByteArray> scoreText(double score, int width) {
    return numberText(static_cast<long long>(std::round(score)), width);
}

bool hasLeft(QByteArrayView memo) { return text::containsBig5(memo, big5(u"退")); }

bool beginsWithLeft(QByteArrayView memo) {
    return text::trimBlankBytes(memo).startsWith(big5(u"退"));
}

bool onProbation(QByteArrayView memo) { return text::containsBig5(memo, big5(u"留")); }

bool isLeftRemark(QByteArrayView memo) { return text::trimBlankBytes(memo) == leftRemarkBytes(); }

QByteArray leftRemarkBytes() { return big5(kLeftRemark); }
QByteArray probationRemarkBytes() { return big5(kProbationRemark); }

text::Result<engine::Cursor*> refreshView(engine::Workspace& ws, QStringView semester,
                                          QByteArrayView clNo) {
    const QString name = tablesFor(semester).view;
    const QVariantMap parameters{{kViewClassParameter, QString::fromLatin1(clNo)}};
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

}  // namespace lumhold::data::dscou

namespace lumhold::data::stusco {

QString scoreField(Column column, int grade) {
    const char* stem = column == Column::FirstSemester    ? "d_scoU"
                       : column == Column::SecondSemester ? "d_scoL"
                                                          : "d_scoT";
    return QString::fromLatin1(stem) + QString::number(grade);
}

std::vector<engine::FieldDef> fields() {
    std::vector<engine::FieldDef> out = {
        engine::FieldDef::text(QStringLiteral("d_no"), kStudentNumberWidth),
        engine::FieldDef::text(QStringLiteral("d_clano"), kSubjectWidth)};
    for (Column column : {Column::FirstSemester, Column::SecondSemester, Column::Year}) {
        for (int grade = 1; grade <= 3; ++grade) {
            out.push_back(engine::FieldDef::text(scoreField(column, grade), kScoreWidth));
        }
    }
    return out;
}

engine::TableDef table() {
    return {QString::fromLatin1(kTable),
            fields(),
            {engine::TagDef::on(QString::fromLatin1(kTag),
                                {QStringLiteral("d_no"), QStringLiteral("d_clano")})}};
}

QByteArray key(QByteArrayView studentNumber, QByteArrayView subject) {
    return text::fitBytes(studentNumber, kStudentNumberWidth) + text::fitBytes(subject, kSubjectWidth);
}

}  // namespace lumhold::data::stusco
