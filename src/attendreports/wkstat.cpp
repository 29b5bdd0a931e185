#include "attendreports/wkstat.h"

#include "attendreports/formparts.h"
#include "basedata/clmarksel.h"
#include "data/absreport.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/weekday.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/utility_tables.h"
#include "output/report_source.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::attendreports {

namespace ab = data::absreport;
using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace wkstatText {

QString startWeekMissing(const QString& week) {
    return QStringLiteral("查無指定起始週<") + week + QStringLiteral(">");
}

QString endWeekMissing(const QString& week) {
    return QStringLiteral("查無指定終止週<") + week + QStringLiteral(">");
}

}  // namespace wkstatText

QString weeklyLayout(WeeklyPaper paper) {
    return paper == WeeklyPaper::B4 ? QStringLiteral("weekstaL") : QStringLiteral("weekstat");
}

QString countText(int count) {
    return count == 0 ? QString() : QString::number(std::min(count, 999)).rightJustified(3);
}

std::optional<WeeklyCounts> weeklyCounts(const AbsenceBook& book, const QByteArray& student,
                                         const QDate& monday, const QDate& saturday,
                                         const CountRule& rule, int daysAWeek, bool onlyRange) {
    const StudentMatch who = StudentMatch::byNumber(student);
    const auto upToEnd = book.select(who, DateWindow::between(std::nullopt, saturday));
    if (upToEnd.empty()) {
        return std::nullopt;
    }
    WeeklyCounts c;
    c.total = countDays(rule, upToEnd);
    const DateWindow range = DateWindow::between(monday, saturday);
    c.range = countDays(rule, book.select(who, range));
    if (sum(onlyRange ? c.range : c.total) == 0) {
        return std::nullopt;
    }
    for (int d = 1; d <= 6; ++d) {
        c.days[static_cast<std::size_t>(d - 1)] =
            d <= daysAWeek ? countDays(rule, book.select(who, range.onWeekday(d)))
                           : Counts(rule.kinds.size(), 0);
    }
    return c;
}

namespace {

// The date of a week of the term's calendar: its Monday or its Saturday; nothing when
// the calendar has no such week.
Result<std::optional<QDate>> weekDate(engine::Workspace& ws, const QString& week, int day) {
    LUMHOLD_TRY_ASSIGN(Cursor * cal, data::use(ws, data::weekday::table(), data::weekday::kTag));
    data::KeepCursorState keep(*cal);
    cal->clearFilter();
    const lib::TermKeys& term = lib::session().term;
    LUMHOLD_TRY_ASSIGN(QByteArray key, text::encodeBig5(term.gvaryear + term.gvarul + week));
    LUMHOLD_TRY_ASSIGN(bool found, cal->seek(key));
    if (!found) {
        return std::optional<QDate>();
    }
    const int field = cal->fieldIndex(data::weekday::dateField(day));
    return std::optional<QDate>(cal->current().date(field).valueOr(QDate()));
}

QString nameText(const Result<QByteArray>& name) {
    return name ? text::decodeBig5(text::trimBlankBytes(*name)).valueOr(QString()) : QString();
}

}  // namespace

Result<WeeklyRun> Wkstat::print(const WeeklyOptions& o) {
    using namespace wkstatText;
    WeeklyRun run;
    QString startWeek = o.startWeek.trimmed();
    QString endWeek = o.endWeek.trimmed();
    if (endWeek.isEmpty()) {
        endWeek = startWeek;
    }
    startWeek = data::weekday::padWeek(startWeek);
    endWeek = data::weekday::padWeek(endWeek);
    LUMHOLD_TRY_ASSIGN(const std::optional<QDate> monday, weekDate(ws_, startWeek, 1));
    LUMHOLD_TRY_ASSIGN(const std::optional<QDate> saturday, weekDate(ws_, endWeek, 6));
    if (!monday) {
        ui_.stop(lib::kBoxTitle, startWeekMissing(startWeek));
    }
    if (!saturday) {
        ui_.stop(lib::kBoxTitle, endWeekMissing(endWeek));
    }
    if (!monday || !saturday) {
        return run;
    }

    LUMHOLD_TRY_ASSIGN(const lib::Settings settings, lib::readSettings());
    const int periodsADay =
        std::clamp(static_cast<int>(settings.numberOrDefault(QStringLiteral("s_pind")).value_or(8)),
                   1, kPeriods);
    const int daysAWeek = std::clamp(
        static_cast<int>(settings.numberOrDefault(QStringLiteral("s_dinw")).value_or(6)), 1, 6);
    const CountRule rule = weeklyRule(periodsADay, o.official);
    const lib::TermKeys term = lib::session().term;

    LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws_));
    LUMHOLD_TRY_ASSIGN(Cursor * tmp, ws_.createCursor(QStringLiteral("tmp"), ab::weeklyFields()));

    // The classes the list shows, in its order, whose mark is the box's.
    struct Picked {
        QByteArray clNo, clName, teacher;
    };
    std::vector<Picked> classes;
    {
        LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws_, u"class", u"gradept"));
        data::KeepCursorState keep(*c);
        const int noField = c->fieldIndex(u"cl_no");
        const int markField = c->fieldIndex(u"cl_mark2");
        const int nameField = c->fieldIndex(u"cl_name");
        const int teacherField = c->fieldIndex(u"cl_sirno");
        const QByteArray stored = basedata::storedMarkOf(o.classMark);
        const data::Term t{term.gvaryear, term.gvarul};
        LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, c->rows());
        for (RecNo n : rows) {
            const RecordView r = c->table().record(n);
            if (r.field(markField) == stored &&
                data::isInTerm(QString::fromLatin1(r.field(noField)), t)) {
                classes.push_back(
                    {r.field(noField).toByteArray(), r.field(nameField).toByteArray(),
                     teacherField < 0 ? QByteArray() : r.field(teacherField).toByteArray()});
            }
        }
    }

    LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws_, data::seatTableFor(term.gvarul)));
    data::KeepCursorState keepSeats(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassSeat)));
    const int sNo = seats->fieldIndex(u"sc_no");
    const int sNumber = seats->fieldIndex(u"sc_stno");
    const int sSeat = seats->fieldIndex(u"sc_clno");
    const int sQuit = seats->fieldIndex(u"sc_quit");
    for (const Picked& c : classes) {
        if (progress_) {
            progress_(text::decodeBig5(text::trimBlankBytes(c.clName)).valueOr(QString()) +
                      QStringLiteral("處理中..."));
        }
        const QByteArray key = text::fitBytes(c.clNo, 8);
        LUMHOLD_TRY_ASSIGN(bool found, seats->seek(key));
        while (found && !seats->eof() && seats->current().field(sNo) == key) {
            const RecordView r = seats->current();
            if (r.field(sQuit) != "Y") {
                const QByteArray number = r.field(sNumber).toByteArray();
                const std::optional<WeeklyCounts> counts =
                    weeklyCounts(book, number, *monday, *saturday, rule, daysAWeek, o.onlyRange);
                if (counts) {
                    engine::Record rec = tmp->blankRecord();
                    LUMHOLD_TRY(rec.setText(u"cl_no", c.clNo));
                    LUMHOLD_TRY(rec.setText(u"cl_name", c.clName));
                    LUMHOLD_TRY(rec.setText(u"sc_stno", number));
                    LUMHOLD_TRY(rec.setText(u"sc_clno", r.field(sSeat)));
                    LUMHOLD_TRY(rec.setText(u"cl_sirno", c.teacher));
                    for (int k = 0; k < 5; ++k) {
                        const auto i = static_cast<std::size_t>(k);
                        LUMHOLD_TRY(rec.setText(QStringLiteral("abst%1").arg(k + 1),
                                                countText(counts->range[i]).toLatin1()));
                        LUMHOLD_TRY(rec.setText(QStringLiteral("abstt%1").arg(k + 1),
                                                countText(counts->total[i]).toLatin1()));
                        for (int d = 1; d <= daysAWeek; ++d) {
                            LUMHOLD_TRY(rec.setText(
                                QStringLiteral("abs%1%2").arg(d).arg(k + 1),
                                countText(counts->days[static_cast<std::size_t>(d - 1)][i])
                                    .toLatin1()));
                        }
                    }
                    LUMHOLD_TRY(tmp->append(rec));
                    ++run.rows;
                }
            }
            LUMHOLD_TRY(seats->next());
        }
    }

    LUMHOLD_TRY(tmp->first());
    LUMHOLD_TRY_ASSIGN(auto rows, output::cursorRows(*tmp));
    output::ReportValues values;
    values[QStringLiteral("school")] = schoolName(settings);
    values[QStringLiteral("office")] = o.office.trimmed();
    values[QStringLiteral("printed")] = o.printDate.trimmed();
    values[QStringLiteral("w1")] = startWeek;
    values[QStringLiteral("w2")] = endWeek;
    values[QStringLiteral("from")] = text::dateDisplayText(*monday);
    values[QStringLiteral("to")] = text::dateDisplayText(*saturday);
    values[QStringLiteral("t_no")] = QString::number(
        static_cast<int>(settings.numberOrDefault(QStringLiteral("s_year")).value_or(term.year)));
    values[QStringLiteral("fifth")] = o.official ? QStringLiteral("公") : QStringLiteral("升降");
    output::ReportFunctions functions;
    functions[QStringLiteral("pname")] = [this](const QStringList& a) -> Result<QString> {
        return a.isEmpty() ? QString()
                           : nameText(lib::Fd_Pname(ws_, text::fitBytes(a[0].toLatin1(), 8)));
    };
    functions[QStringLiteral("sirname")] = [this](const QStringList& a) -> Result<QString> {
        if (a.isEmpty() || a[0].trimmed().isEmpty()) {
            return QString();
        }
        LUMHOLD_TRY_ASSIGN(Cursor * sir, data::use(ws_, u"sir", u"sir"));
        data::KeepCursorState keep(*sir);
        LUMHOLD_TRY_ASSIGN(bool found, sir->seek(text::fitBytes(a[0].toLatin1(), 5)));
        (void)ws_.select(u"tmp");
        return found ? nameText(sir->current().field(sir->fieldIndex(u"sr_name")).toByteArray())
                     : QString();
    };
    run.printed = lib::showReport({weeklyLayout(o.paper), rows, values, functions});
    if (Cursor* a = ws_.cursor(u"absence")) {
        a->clearFilter();
        (void)a->first();
    }
    if (progress_) {
        progress_(kDone);
    }
    return run;
}

}  // namespace lumhold::attendreports
