#include "conduct/sheetparts.h"

#include "basedata/clmarksel.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/student.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <algorithm>
#include <cmath>

namespace lumhold::conduct {

using engine::Cursor;
using engine::Record;
using engine::RecordView;
using text::Result;
using text::Status;

double fieldValue(const RecordView& row, QStringView field) {
    const int i = row.layout().indexOf(field);
    return i < 0 ? 0 : data::dscou::value(row.field(i));
}

bool filled(const RecordView& row, QStringView field) {
    const int i = row.layout().indexOf(field);
    return i >= 0 && !text::trimBlankBytes(row.field(i)).isEmpty();
}

PrintedWeights weightsFrom(const lib::Settings& s) {
    PrintedWeights w;
    static const char* const absences[] = {"s_abs1", "s_abs2", "s_abs3",
                                           "s_abs4", "s_abs7", "s_abs8"};
    for (std::size_t i = 0; i < w.absences.size(); ++i) {
        w.absences[i] = s.numberOrDefault(QString::fromLatin1(absences[i])).value_or(0);
    }
    for (std::size_t i = 0; i < w.items.size(); ++i) {
        w.items[i] = s.numberOrDefault(QStringLiteral("s_awpu%1").arg(i + 1)).value_or(0);
    }
    return w;
}

namespace {

// A whole number of at most `digits` digits, without blanks; a value that has more
// keeps its last digits, as a field of that width would.
QString wholeNumber(double v, int digits) {
    const long long n = std::llround(v);
    QString s = QString::number(n < 0 ? -n : n);
    if (s.size() > digits) {
        s = s.right(digits);
    }
    return n < 0 ? QStringLiteral("-") + s : s;
}

}  // namespace

QString weightsLine(const PrintedWeights& w) {
    return QStringLiteral("( 曠:") + wholeNumber(w.absences[0], 3) + QStringLiteral("  遲:") +
           wholeNumber(w.absences[1], 3) + QStringLiteral("  病:") +
           wholeNumber(w.absences[2], 3) + QStringLiteral("  事:") +
           wholeNumber(w.absences[3], 3) + QStringLiteral("  早午修:") +
           wholeNumber(w.absences[4], 3) + QStringLiteral("  升降旗:") +
           wholeNumber(w.absences[5], 3) + QStringLiteral(" 次扣一分 )") +
           QStringLiteral("  大功過:") + wholeNumber(w.items[0], 1) + QStringLiteral("  小功過:") +
           wholeNumber(w.items[1], 1) + QStringLiteral("  嘉獎警告:") +
           wholeNumber(w.items[2], 1) + QStringLiteral(" 分");
}

QString termHeading(const QString& fullTitle, const lib::TermKeys& term, const QString& tail) {
    return text::trimBlanks(fullTitle) + QStringLiteral("  ") + QString::number(term.year) +
           QStringLiteral("學年度 ") +
           (data::isFirstSemester(term.gvarul) ? QStringLiteral("上") : QStringLiteral("下")) +
           tail;
}

QString dateLine(const QDate& today) {
    return QStringLiteral("列印日期:") + text::dateDisplayText(today);
}

Result<QString> classLine(QByteArrayView clName, QByteArrayView teacher, const QDate& today) {
    Result<QString> name = text::decodeBig5(clName);
    if (!name) {
        return Status::invalidArgument(QStringLiteral("cl_name：") + name.status().message());
    }
    Result<QString> sir = text::decodeBig5(teacher);
    if (!sir) {
        return Status::invalidArgument(QStringLiteral("cl_sir：") + sir.status().message());
    }
    return QStringLiteral("班級：") + *name + QString(10, u' ') + QStringLiteral("導師：") + *sir +
           QStringLiteral(" 老師 ") + QString(37, u' ') + dateLine(today);
}

namespace {

RunClass runClassOf(const RecordView& row) {
    RunClass c;
    c.clNo = row.field(u"cl_no").toByteArray();
    c.name = row.field(u"cl_name").toByteArray();
    const int sir = row.layout().indexOf(u"cl_sir");
    if (sir >= 0) {
        c.teacher = row.field(sir).toByteArray();
    }
    return c;
}

}  // namespace

Result<std::vector<RunClass>> markedClasses(engine::Workspace& ws, const QString& markBox) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, basedata::ClassMarkSelector::alias()));
    data::KeepCursorState keep(*c);
    LUMHOLD_TRY(c->setOrder(QString::fromLatin1(data::classes::kTagGradept)));
    const data::Term term{lib::session().gvaryear(), lib::session().gvarul()};
    const QByteArray mark = basedata::storedMarkOf(markBox);
    c->setFilter([term, mark](const RecordView& row) {
        return data::classInTerm(row, term) && row.field(u"cl_mark2") == mark;
    });
    LUMHOLD_TRY_ASSIGN(auto rows, c->rows());
    std::vector<RunClass> out;
    for (engine::RecNo n : rows) {
        out.push_back(runClassOf(c->table().record(n)));
    }
    return out;
}

Result<std::vector<RunClass>> classesAt(engine::Workspace& ws,
                                        const std::vector<engine::RecNo>& rows) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, basedata::ClassMarkSelector::alias()));
    std::vector<RunClass> out;
    for (engine::RecNo n : rows) {
        if (n == 0 || n > c->table().recordCount()) {
            continue;
        }
        out.push_back(runClassOf(c->table().record(n)));
    }
    return out;
}

namespace {

// The rows of `table` for which `which` holds, in `dscoul` order, as copies.
Result<std::vector<Record>> rowsWhere(engine::Workspace& ws, QStringView table,
                                      const engine::RecordPredicate& which, bool stored) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, table));
    data::KeepCursorState keep(*c);
    LUMHOLD_TRY(c->setOrder(stored ? QString()
                                   : QString::fromLatin1(data::dscou::kTagStudentClass)));
    c->setFilter(which);
    LUMHOLD_TRY_ASSIGN(auto rows, c->rows());
    std::vector<Record> out;
    out.reserve(rows.size());
    for (engine::RecNo n : rows) {
        out.push_back(c->table().copyRecord(n));
    }
    return out;
}

}  // namespace

Result<std::vector<Record>> classRows(engine::Workspace& ws, QStringView table,
                                      QByteArrayView clNo, RowOrder order) {
    const QByteArray code = text::fitBytes(clNo, data::kClNoWidth);
    return rowsWhere(
        ws, table, [code](const RecordView& r) { return r.field(u"ds_no") == code; },
        order == RowOrder::Stored);
}

Result<std::vector<Record>> studentRows(engine::Workspace& ws, QStringView table,
                                        QByteArrayView studentNumber) {
    const QByteArray st = text::fitBytes(studentNumber, data::kStudentNumberWidth);
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, table));
    data::KeepCursorState keep(*c);
    c->clearFilter();
    LUMHOLD_TRY(c->setOrder(QString::fromLatin1(data::dscou::kTagStudentClass)));
    std::vector<Record> out;
    LUMHOLD_TRY_ASSIGN(bool found, c->seek(st));
    while (found && !c->eof() && c->current().field(u"ds_stno") == st) {
        out.push_back(c->table().copyRecord(c->recno()));
        LUMHOLD_TRY(c->next());
    }
    return out;
}

Result<QByteArray> firstSemesterConduct(engine::Workspace& ws, const data::Term& term,
                                        QByteArrayView studentNumber, char grade) {
    const QByteArray year = term.year.toLatin1();
    LUMHOLD_TRY_ASSIGN(auto rows, studentRows(ws, QString::fromLatin1(data::dscou::kFirstTable),
                                              studentNumber));
    for (const Record& r : rows) {
        const QByteArrayView no = r.view().field(u"ds_no");
        if (no.size() >= 8 && no.first(2) == year && no[7] == '1') {
            return r.view().field(u"ds_dsco").toByteArray();
        }
    }
    LUMHOLD_TRY_ASSIGN(Cursor * sc, data::use(ws, QString::fromLatin1(data::stusco::kTable)));
    data::KeepCursorState keep(*sc);
    LUMHOLD_TRY(sc->setOrder(QString::fromLatin1(data::stusco::kTag)));
    LUMHOLD_TRY_ASSIGN(bool found, sc->seek(data::stusco::key(
                                       studentNumber, QByteArray(data::stusco::kConductSubject))));
    if (!found) {
        return QByteArray();
    }
    const int i = sc->fieldIndex(
        data::stusco::scoreField(data::stusco::Column::FirstSemester, grade - '0'));
    return i < 0 ? QByteArray() : sc->current().field(i).toByteArray();
}

Result<Person> personOf(engine::Workspace& ws, QByteArrayView studentNumber) {
    LUMHOLD_TRY_ASSIGN(Cursor * p, data::use(ws, data::perdata::kTable, data::perdata::kTagNumber));
    Person out;
    LUMHOLD_TRY_ASSIGN(bool found, p->seek(text::fitBytes(studentNumber, data::kStudentNumberWidth)));
    if (!found) {
        return out;
    }
    out.found = true;
    LUMHOLD_TRY_ASSIGN(out.name, basedata::lists::trimmed(p->current(), "p_name"));
    out.sex = basedata::lists::sexOf(p->current());
    return out;
}

int SheetWalk::next(const QString& name) {
    ++n_;
    out_.select(output::unitSheetName(n_));
    out_.rename(name);
    return n_;
}

Result<QString> stored(const RecordView& row, QStringView field) {
    const int i = row.layout().indexOf(field);
    if (i < 0) {
        return QString();
    }
    Result<QString> s = text::decodeBig5(row.field(i));
    if (!s) {
        return Status::invalidArgument(field.toString() + QStringLiteral("：") +
                                       s.status().message());
    }
    return s;
}

Result<QString> storedTrimmed(const RecordView& row, QStringView field) {
    LUMHOLD_TRY_ASSIGN(QString s, stored(row, field));
    return text::trimBlanks(s);
}

std::optional<output::CellValue> storedCell(const RecordView& row, QStringView field) {
    const int i = row.layout().indexOf(field);
    if (i < 0) {
        return std::nullopt;
    }
    const QByteArray t = text::trimBlankBytes(row.field(i));
    if (t.isEmpty()) {
        return std::nullopt;
    }
    bool whole = true;
    for (qsizetype k = 0; k < t.size(); ++k) {
        const char ch = t[k];
        if (!((ch >= '0' && ch <= '9') || (k == 0 && t.size() > 1 && (ch == '-' || ch == '+')))) {
            whole = false;
            break;
        }
    }
    if (whole) {
        return output::CellValue(data::dscou::value(t));
    }
    Result<QString> s = text::decodeBig5(t);
    return output::CellValue(s ? *s : QString::fromLatin1(t));
}

int lineWidth(LineKind kind) {
    switch (kind) {
    case LineKind::FirstSemester:
        return 25;
    case LineKind::SecondSemester:
        return 27;
    case LineKind::WithFirstConduct:
        return 28;
    }
    return 25;
}

void writeStudentLine(basedata::lists::CellWriter& out, int row, int firstColumn,
                      const RecordView& ds, LineKind kind, const LineExtras& extras) {
    int col = firstColumn;
    auto put = [&](QStringView field) {
        if (std::optional<output::CellValue> v = storedCell(ds, field)) {
            if (const double* d = std::get_if<double>(&*v)) {
                out.put(row, col, *d);
            } else {
                out.put(row, col, std::get<QString>(*v));
            }
        }
        ++col;
    };
    put(u"ds_clno");
    if (!extras.name.isEmpty()) {
        out.put(row, col, extras.name);
    }
    ++col;
    for (const char16_t* f : {u"ds_bas", u"ds_add", u"ds_other", u"ds_abs1", u"ds_abs2", u"ds_abs3",
                              u"ds_abs4", u"ds_abs5", u"ds_abs6", u"ds_abs7", u"ds_abs8", u"ds_xabs",
                              u"ds_aw1", u"ds_aw2", u"ds_aw3", u"ds_pu1", u"ds_pu2", u"ds_pu3",
                              u"ds_sco"}) {
        put(f);
    }
    switch (kind) {
    case LineKind::FirstSemester:
        put(u"ds_gp");
        put(u"ds_dsco");
        break;
    case LineKind::SecondSemester:
        put(u"ds_scot");
        put(u"ds_gp");
        put(u"ds_dsco");
        put(u"ds_dscot");
        break;
    case LineKind::WithFirstConduct: {
        put(u"ds_scot");
        put(u"ds_gp");
        const QByteArray first = text::trimBlankBytes(extras.firstConduct);
        if (!first.isEmpty()) {
            Result<QString> s = text::decodeBig5(first);
            bool number = false;
            const double v = QString::fromLatin1(first).toDouble(&number);
            if (number) {
                out.put(row, col, v);
            } else {
                out.put(row, col, s ? *s : QString::fromLatin1(first));
            }
        }
        ++col;
        put(u"ds_dsco");
        put(u"ds_dscot");
        break;
    }
    }
    Result<QString> comment = storedTrimmed(ds, u"ds_cmt");
    if (!comment || !comment->isEmpty()) {
        out.put(row, col, comment);
    }
    ++col;
    Result<QString> memo = storedTrimmed(ds, u"ds_memo");
    if (memo && memo->isEmpty() && extras.memoSuffix.isEmpty()) {
        return;
    }
    out.put(row, col, memo ? Result<QString>(*memo + extras.memoSuffix) : memo);
}

QString sinceEntrySuffix(int firstSemesterRows, int secondSemesterRows) {
    return QStringLiteral("(") + basedata::lists::rightAligned(firstSemesterRows, 2) +
           QStringLiteral("-") + basedata::lists::rightAligned(secondSemesterRows, 2) +
           QStringLiteral(")");
}

Status fillConductList(engine::Workspace& ws, output::Spreadsheet& xl,
                       const std::vector<RunClass>& classes, const ConductList& list,
                       const lib::Settings& settings, const lib::TermKeys& term,
                       const QDate& today) {
    constexpr int kLinesPerPage = 60;
    constexpr int kFirstRow = 5;
    constexpr int kWeightsRow = 65;
    const QString heading = termHeading(
        settings.textOrDefault(QStringLiteral("s_ttl")).value_or(QString()), term,
        list.headingTail);
    const QString date = dateLine(today);
    const QString weights = weightsLine(weightsFrom(settings));
    const data::Term keys{term.gvaryear, term.gvarul};
    const QString table = data::dscou::tableFor(term.gvarul);

    basedata::lists::CellWriter out(xl);
    int line = 0;  // lines on the page
    int page = 0;
    for (const RunClass& c : classes) {
        Result<QString> className = text::decodeBig5(c.name);
        if (!className) {
            return Status::invalidArgument(QStringLiteral("cl_name：") +
                                           className.status().message());
        }
        const char grade = c.clNo.size() >= 6 ? c.clNo[5] : '1';
        LUMHOLD_TRY_ASSIGN(auto rows, classRows(ws, table, c.clNo));
        for (const Record& r : rows) {
            const RecordView ds = r.view();
            QString suffix;
            if (list.scope == ListScope::Term) {
                if (!list.meets(ds)) {
                    continue;
                }
            } else {
                // Rows of the student in each worksheet, and those that meet the condition.
                std::array<int, 2> rowsOf{};
                std::array<int, 2> metOf{};
                for (int t = 0; t < 2; ++t) {
                    LUMHOLD_TRY_ASSIGN(
                        auto mine,
                        studentRows(ws,
                                    QString::fromLatin1(t == 0 ? data::dscou::kFirstTable
                                                               : data::dscou::kSecondTable),
                                    ds.field(u"ds_stno")));
                    for (const Record& m : mine) {
                        ++rowsOf[t];
                        metOf[t] += list.meets(m.view()) ? 1 : 0;
                    }
                }
                const int all = rowsOf[0] + rowsOf[1];
                const int met = metOf[0] + metOf[1];
                const bool every = list.rule == SinceEntryRule::EveryRow;
                if (every ? (all == 0 || met != all) : met == 0) {
                    continue;
                }
                const std::array<int, 2>& shown = every ? rowsOf : metOf;
                suffix = sinceEntrySuffix(shown[0], shown[1]);
            }
            if (line == 0 || line == kLinesPerPage) {
                ++page;
                out.select(output::unitSheetName(page));
                out.rename(QStringLiteral("第") + QString::number(page) + QStringLiteral("頁"));
                out.put(1, 1, heading);
                out.put(2, 1, date);
                out.put(kWeightsRow, 1, weights);
                line = 0;
            }
            LineExtras extras;
            LUMHOLD_TRY_ASSIGN(const Person p, personOf(ws, ds.field(u"ds_stno")));
            extras.name = p.name;
            extras.memoSuffix = suffix;
            if (list.kind == LineKind::WithFirstConduct) {
                LUMHOLD_TRY_ASSIGN(extras.firstConduct,
                                   firstSemesterConduct(ws, keys, ds.field(u"ds_stno"), grade));
            }
            out.put(kFirstRow + line, 1, *className);
            writeStudentLine(out, kFirstRow + line, 2, ds, list.kind, extras);
            ++line;
            if (!out.ok()) {
                return out.status();
            }
        }
    }
    out.put(kWeightsRow, 1, weights);
    return out.status();
}

}  // namespace lumhold::conduct
