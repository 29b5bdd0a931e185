#include "attendreports/absstat.h"

#include "attendreports/formparts.h"
#include "basedata/clmarksel.h"
#include "data/absreport.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/utility.h"
#include "lib/utility_tables.h"
#include "output/report_source.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::attendreports {

namespace ab = data::absreport;
using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace absstatText {

QString badDate(bool start, const QString& text) {
    return QStringLiteral("%1<%2>不是正確的日期")
        .arg(start ? QStringLiteral("[起日]") : QStringLiteral("[迄日]"), text);
}

}  // namespace absstatText

QStringList kindChoices() {
    return {QStringLiteral("1.曠"), QStringLiteral("2.遲"), QStringLiteral("3.病"),
            QStringLiteral("4.事"), QStringLiteral("5.喪"), QStringLiteral("6.公"),
            QStringLiteral("A.早"), QStringLiteral("B.升"), QStringLiteral("C.午"),
            QStringLiteral("D.降"), QStringLiteral("F.全")};
}

int chosenCount(const Counts& c, int kind) {
    auto at = [&](int k) {
        return k < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(k)] : 0;
    };
    if (kind == kAllKinds) {
        // 遲 and 公 are no absence from class.
        return at(kAbsent) + at(kSick) + at(kPersonal) + at(kBereavement);
    }
    return at(kind);
}

QString studentListLayout(int periodsADay, bool withDays, bool byClass, DetailPaper paper) {
    QString name = !withDays ? QStringLiteral("absstat")
                   : byClass ? QStringLiteral("absstat1")
                             : QStringLiteral("absstat2");
    if (periodsADay < 7) {
        name += QLatin1Char('a');
    }
    if (paper == DetailPaper::A4) {
        name += QStringLiteral("_L");
    }
    return name;
}

QString classTotalsLayout(int periodsADay) {
    return periodsADay > 5 ? QStringLiteral("absstatC") : QStringLiteral("absstatD");
}

QString abstatLine(const Counts& c) {
    const char16_t* words[] = {u"曠", u"遲", u"病", u"事", u"喪", u"公"};
    QString out = QStringLiteral("<合計>");
    for (int k = 0; k < 6; ++k) {
        out += (k == 0 ? QStringLiteral(" ") : QStringLiteral("   ")) +
               QString::fromUtf16(words[k]) + QStringLiteral("：") +
               QString::number(chosenCount(c, k));
    }
    return out;
}

QString abstat1Line(const Counts& c) {
    const char16_t* words[] = {u"早", u"升", u"午", u"降"};
    QString out;
    for (int k = 0; k < 4; ++k) {
        out += (k == 0 ? QStringLiteral("    ") : QStringLiteral("   ")) +
               QString::fromUtf16(words[k]) + QStringLiteral("：") +
               QString::number(chosenCount(c, kEarly + k));
    }
    return out;
}

output::ReportFunctions totalLineFunctions(QHash<QByteArray, Counts> byStudent) {
    auto shared = std::make_shared<const QHash<QByteArray, Counts>>(std::move(byStudent));
    auto lookUp = [shared](const QStringList& a,
                           QString (*line)(const Counts&)) -> Result<QString> {
        if (a.isEmpty()) {
            return QString();
        }
        const QByteArray number = text::fitBytes(a[0].toLatin1(), 8);
        const auto it = shared->constFind(number);
        return it == shared->constEnd() ? QString() : line(*it);
    };
    output::ReportFunctions f;
    f[QStringLiteral("abstat")] = [lookUp](const QStringList& a) { return lookUp(a, abstatLine); };
    f[QStringLiteral("abstat1")] = [lookUp](const QStringList& a) {
        return lookUp(a, abstat1Line);
    };
    return f;
}

Result<QSet<QByteArray>> openProbation(engine::Workspace& ws) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, data::awrec::kTable));
    data::KeepCursorState keep(*c);
    c->clearFilter();
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, c->rows());
    const int number = c->fieldIndex(u"a_stno");
    const int status = c->fieldIndex(u"a_lsch");
    const int reform = c->fieldIndex(u"a_cancel");
    QSet<QByteArray> out;
    for (RecNo n : rows) {
        const RecordView r = c->table().record(n);
        if (r.field(status).startsWith(QByteArrayView("1")) &&
            text::trimBlankBytes(r.field(reform)).isEmpty()) {
            out.insert(text::fitBytes(r.field(number), 8));
        }
    }
    return out;
}

DayWords dayWords(const CountRule& rule, const AbsenceDay& day) {
    DayWords w;
    const int first = std::max(rule.firstPeriod, 1);
    const int last = std::min(rule.lastPeriod, kPeriods);
    auto word = [](const QString& text) {
        return text::fitBytes(text::encodeBig5(text).valueOr(QByteArray()), 2);
    };
    for (int p = 1; p <= kPeriods; ++p) {
        const bool counted = p >= first && p <= last;
        w.periods[static_cast<std::size_t>(p - 1)] =
            word(counted ? lib::ABdsp1(QByteArrayView(day.periods[static_cast<std::size_t>(p - 1)]))
                         : QString());
    }
    for (std::size_t s = 0; s < kExtraSlots; ++s) {
        w.extraSlots[s] =
            word(rule.countSlots ? lib::ABdsp2(QByteArrayView(day.extraSlots[s])) : QString());
    }
    return w;
}

// --- the form ---

Result<std::vector<Absstat::Picked>> Absstat::pickedClasses(const QString& mark) {
    // The classes the list shows, in its listing order, whose mark is the box's.
    LUMHOLD_TRY_ASSIGN(Cursor * classes, data::use(ws_, u"class", u"gradept"));
    data::KeepCursorState keep(*classes);
    const int noField = classes->fieldIndex(u"cl_no");
    const int markField = classes->fieldIndex(u"cl_mark2");
    const int nameField = classes->fieldIndex(u"cl_name");
    const QByteArray stored = basedata::storedMarkOf(mark);
    const lib::TermKeys& term = lib::session().term;
    const data::Term t{term.gvaryear, term.gvarul};
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, classes->rows());
    std::vector<Picked> out;
    for (RecNo n : rows) {
        const RecordView r = classes->table().record(n);
        if (r.field(markField) == stored &&
            data::isInTerm(QString::fromLatin1(r.field(noField)), t)) {
            out.push_back({r.field(noField).toByteArray(), r.field(nameField).toByteArray()});
        }
    }
    return out;
}

Result<std::vector<Absstat::Student>> Absstat::studentsOf(const QByteArray& clNo,
                                                          const QString& mark) {
    LUMHOLD_TRY_ASSIGN(Cursor * seats,
                       data::use(ws_, data::seatTableFor(lib::session().term.gvarul)));
    data::KeepCursorState keep(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassSeat)));
    const int noField = seats->fieldIndex(u"sc_no");
    const int numberField = seats->fieldIndex(u"sc_stno");
    const int seatField = seats->fieldIndex(u"sc_clno");
    const int quitField = seats->fieldIndex(u"sc_quit");
    const int markField = seats->fieldIndex(u"sc_mark");
    const QByteArray key = text::fitBytes(clNo, 8);
    const QByteArray stored =
        mark.trimmed().isEmpty() ? QByteArray() : basedata::storedMarkOf(mark);
    std::vector<Student> out;
    LUMHOLD_TRY_ASSIGN(bool found, seats->seek(key));
    while (found && !seats->eof() && seats->current().field(noField) == key) {
        const RecordView r = seats->current();
        if (r.field(quitField) != "Y" && (stored.isEmpty() || r.field(markField) == stored)) {
            out.push_back({r.field(numberField).toByteArray(), r.field(seatField).toByteArray()});
        }
        LUMHOLD_TRY(seats->next());
    }
    return out;
}

std::optional<DateWindow> detailWindow(const DetailOptions& o, lib::Ui& ui) {
    if (o.anyDate) {
        return DateWindow::always();
    }
    std::optional<QDate> ends[2];
    const QString boxes[2] = {o.startDate, o.endDate};
    for (int i = 0; i < 2; ++i) {
        if (boxes[i].trimmed().isEmpty()) {
            // An empty box bounds nothing in: no stored date lies in the range.
            continue;
        }
        Result<QDate> d = text::parseDate(boxes[i]);
        if (!d || !d->isValid()) {
            ui.stop(lib::kBoxTitle, absstatText::badDate(i == 0, boxes[i].trimmed()));
            return std::nullopt;
        }
        ends[i] = *d;
    }
    if (!ends[0] || !ends[1]) {
        return DateWindow::none();
    }
    return DateWindow::between(ends[0], ends[1]);
}

std::optional<DateWindow> Absstat::window(const DetailOptions& o) {
    return detailWindow(o, ui_);
}

void Absstat::finish() {
    // The run's conditions go with it: absence on its first row, the class list
    // where it was (KeepCursorState put it back).
    if (Cursor* c = ws_.cursor(u"absence")) {
        c->clearFilter();
        (void)c->first();
    }
    if (progress_) {
        progress_(absstatText::kDone);
    }
}

int periodsADaySetting() {
    Result<lib::Settings> s = lib::readSettings();
    const int n =
        s ? static_cast<int>(s->numberOrDefault(QStringLiteral("s_pind")).value_or(8)) : 8;
    return std::clamp(n, 1, kPeriods);
}

Status setCounts(engine::Record& rec, const Counts& c) {
    const char* fields[] = {"abs1", "abs2", "abs3", "abs4", "abs5",
                            "abs6", "absa", "absb", "absc", "absd"};
    for (int k = 0; k < kDetailKinds; ++k) {
        LUMHOLD_TRY(
            rec.setNumber(QString::fromLatin1(fields[k]), std::min(chosenCount(c, k), 999)));
    }
    return Status();
}

output::ReportValues detailListValues(const DetailOptions& o, int periodsADay) {
    output::ReportValues v;
    Result<lib::Settings> s = lib::readSettings();
    v[QStringLiteral("school")] = s ? schoolName(*s) : QString();
    const lib::TermKeys& term = lib::session().term;
    v[QStringLiteral("term")] =
        QStringLiteral("%1學年度第%2學期").arg(term.year).arg(term.semester);
    QString dates;
    if (o.anyDate) {
        dates = QStringLiteral("不指定日期");
    } else {
        const QDate from = text::parseDate(o.startDate).valueOr(QDate());
        const QDate to = text::parseDate(o.endDate).valueOr(QDate());
        dates = text::dateDisplayText(from) + QStringLiteral("～") + text::dateDisplayText(to);
    }
    v[QStringLiteral("dates")] = dates;
    static const QString weekdays = QStringLiteral("一二三四五六");
    v[QStringLiteral("weekday")] = o.weekdayOn && o.weekday >= 1 && o.weekday <= 6
                                       ? QStringLiteral("限星期") + weekdays.mid(o.weekday - 1, 1)
                                       : QString();
    v[QStringLiteral("periods")] =
        o.periodsOn ? QStringLiteral("第%1至%2節").arg(o.firstPeriod).arg(o.lastPeriod)
                    : QStringLiteral("第1至%1節").arg(periodsADay);
    const QStringList kinds = kindChoices();
    v[QStringLiteral("kind")] =
        o.kind >= 0 && o.kind < kinds.size() ? kinds[o.kind].mid(2) : QString();
    v[QStringLiteral("limit")] = QString::number(o.limit);
    v[QStringLiteral("printed")] = text::dateDisplayText(text::Clock::today());
    return v;
}

void addDetailListFunctions(engine::Workspace& ws, output::ReportFunctions& f) {
    f[QStringLiteral("lsch")] = [](const QStringList& a) -> Result<QString> {
        return !a.isEmpty() && a[0].trimmed() == u"1" ? QStringLiteral("留校察看中") : QString();
    };
    f[QStringLiteral("pname")] = [&ws](const QStringList& a) -> Result<QString> {
        if (a.isEmpty()) {
            return QString();
        }
        LUMHOLD_TRY_ASSIGN(QByteArray name, lib::Fd_Pname(ws, text::fitBytes(a[0].toLatin1(), 8)));
        return text::decodeBig5(text::trimBlankBytes(name)).valueOr(QString());
    };
}

Result<DetailRun> Absstat::printStudents(const DetailOptions& o) {
    const std::optional<DateWindow> range = window(o);
    if (!range) {
        return DetailRun{};
    }
    const int periodsADay = periodsADaySetting();
    const CountRule rule = detailListRule(periodsADay, o.periodsOn, o.firstPeriod, o.lastPeriod);
    const DateWindow days = o.weekdayOn ? range->onWeekday(o.weekday) : *range;

    LUMHOLD_TRY_ASSIGN(std::vector<Picked> classes, pickedClasses(o.classMark));
    LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws_));
    LUMHOLD_TRY_ASSIGN(const QSet<QByteArray> probation, openProbation(ws_));
    engine::TagDef byNumber =
        engine::TagDef::on(QStringLiteral("sc_stno"), {QStringLiteral("sc_stno")});
    LUMHOLD_TRY_ASSIGN(Cursor * tmp, ws_.createCursor(QStringLiteral("tmp"),
                                                      ab::detailTotalsFields(), {byNumber}));
    LUMHOLD_TRY_ASSIGN(Cursor * detail,
                       ws_.createCursor(QStringLiteral("detail"), ab::detailDayFields()));

    DetailRun run;
    QHash<QByteArray, Counts> totals;
    for (const Picked& c : classes) {
        if (progress_) {
            progress_(text::decodeBig5(text::trimBlankBytes(c.clName)).valueOr(QString()) +
                      absstatText::kProcessing);
        }
        LUMHOLD_TRY_ASSIGN(std::vector<Student> students, studentsOf(c.clNo, o.studentMark));
        for (const Student& s : students) {
            const auto taken = book.select(StudentMatch::byNumber(s.number), days);
            if (taken.empty()) {
                continue;
            }
            const Counts counts = countDays(rule, taken);
            if (chosenCount(counts, o.kind) < o.limit) {
                continue;
            }
            const bool onProbation = probation.contains(text::fitBytes(s.number, 8));
            engine::Record rec = tmp->blankRecord();
            LUMHOLD_TRY(rec.setText(u"cl_no", c.clNo));
            LUMHOLD_TRY(rec.setText(u"cl_name", c.clName));
            LUMHOLD_TRY(rec.setText(u"sc_stno", s.number));
            LUMHOLD_TRY(rec.setText(u"sc_clno", s.seat));
            LUMHOLD_TRY(setCounts(rec, counts));
            LUMHOLD_TRY(rec.setNumber(u"a_lsch", onProbation ? 1 : 0));
            LUMHOLD_TRY(tmp->append(rec));
            totals.insert(text::fitBytes(s.number, 8), counts);
            ++run.students;
            if (!o.withDays) {
                continue;
            }
            bool first = true;
            for (const AbsenceDay* d : taken) {
                const DayWords w = dayWords(rule, *d);
                engine::Record row = detail->blankRecord();
                LUMHOLD_TRY(row.setText(u"cl_no", c.clNo));
                LUMHOLD_TRY(row.setText(u"cl_name", c.clName));
                LUMHOLD_TRY(row.setText(u"sc_stno", s.number));
                LUMHOLD_TRY(row.setText(u"sc_clno", s.seat));
                LUMHOLD_TRY(row.setDate(u"ab_date", d->date));
                for (int p = 1; p <= kPeriods; ++p) {
                    LUMHOLD_TRY(row.setText(QStringLiteral("ab_seg%1").arg(p),
                                            w.periods[static_cast<std::size_t>(p - 1)]));
                }
                const char* slotFields[] = {"ab_sega", "ab_segb", "ab_segc", "ab_segd"};
                for (std::size_t i = 0; i < kExtraSlots; ++i) {
                    LUMHOLD_TRY(row.setText(QString::fromLatin1(slotFields[i]), w.extraSlots[i]));
                }
                LUMHOLD_TRY(row.setNumber(u"a_lsch", first && onProbation ? 1 : 0));
                LUMHOLD_TRY(detail->append(row));
                first = false;
                ++run.days;
            }
        }
    }
    Cursor* shown = o.withDays ? detail : tmp;
    LUMHOLD_TRY(shown->first());
    LUMHOLD_TRY_ASSIGN(auto rows, output::cursorRows(*shown));
    run.layout = studentListLayout(periodsADay, o.withDays, o.byClass, o.paper);
    output::ReportValues values = detailListValues(o, periodsADay);
    output::ReportFunctions functions = totalLineFunctions(std::move(totals));
    addDetailListFunctions(ws_, functions);
    lib::showReport({run.layout, rows, values, functions});
    finish();
    return run;
}

Result<DetailRun> Absstat::printClasses(const DetailOptions& o) {
    const std::optional<DateWindow> range = window(o);
    if (!range) {
        return DetailRun{};
    }
    const int periodsADay = periodsADaySetting();
    const CountRule rule = classTotalsRule(periodsADay);
    LUMHOLD_TRY_ASSIGN(std::vector<Picked> classes, pickedClasses(o.classMark));
    LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws_));
    engine::TagDef byNumber =
        engine::TagDef::on(QStringLiteral("sc_stno"), {QStringLiteral("sc_stno")});
    LUMHOLD_TRY_ASSIGN(Cursor * tmp, ws_.createCursor(QStringLiteral("tmp"),
                                                      ab::detailTotalsFields(), {byNumber}));
    DetailRun run;
    for (const Picked& c : classes) {
        if (progress_) {
            progress_(text::decodeBig5(text::trimBlankBytes(c.clName)).valueOr(QString()) +
                      absstatText::kProcessing);
        }
        LUMHOLD_TRY_ASSIGN(std::vector<Student> students, studentsOf(c.clNo, o.studentMark));
        Counts sum(kDetailKinds, 0);
        for (const Student& s : students) {
            addCounts(sum, countDays(rule, book.select(StudentMatch::byNumber(s.number), *range)));
        }
        engine::Record rec = tmp->blankRecord();
        LUMHOLD_TRY(rec.setText(u"cl_no", c.clNo));
        LUMHOLD_TRY(rec.setText(u"cl_name", c.clName));
        LUMHOLD_TRY(setCounts(rec, sum));
        LUMHOLD_TRY(rec.setNumber(u"a_lsch", 0));
        LUMHOLD_TRY(tmp->append(rec));
        ++run.students;
    }
    LUMHOLD_TRY(tmp->first());
    LUMHOLD_TRY_ASSIGN(auto rows, output::cursorRows(*tmp));
    run.layout = classTotalsLayout(periodsADay);
    output::ReportFunctions functions;
    addDetailListFunctions(ws_, functions);
    lib::showReport({run.layout, rows, detailListValues(o, periodsADay), functions});
    finish();
    return run;
}

}  // namespace lumhold::attendreports
