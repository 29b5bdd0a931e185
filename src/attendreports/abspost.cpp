#include "attendreports/abspost.h"

#include "attendreports/formparts.h"
#include "basedata/clmarksel.h"
#include "data/absreport.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/student.h"
#include "data/weekday.h"
#include "engine/copy.h"
#include "lib/reports.h"
#include "lib/settings.h"
#include "lib/utility_tables.h"
#include "output/report_source.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <set>

namespace lumhold::attendreports {

namespace ab = data::absreport;
using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace abspostText {

QString badDate(bool start, const QString& text) {
    return QStringLiteral("%1<%2>不是正確的日期")
        .arg(start ? QStringLiteral("起日") : QStringLiteral("迄日"), text);
}

QString tableInUse(const QString& table) {
    return QStringLiteral("通知單工作檔<%1>正由其他工作站列印中，請稍後再印").arg(table);
}

QString missingStudents(const QStringList& numbers) {
    return QStringLiteral("下列學生查無個人基本資料，通知單上沒有姓名與地址：\n") +
           numbers.join(QStringLiteral("、"));
}

}  // namespace abspostText

QString letterLayout(NoticePaper paper, PostalMark postal) {
    const bool none = postal == PostalMark::None;
    if (paper == NoticePaper::Continuous9x11) {
        return none ? QStringLiteral("abspost_n") : QStringLiteral("abspost");
    }
    return none ? QStringLiteral("abspst_nL") : QStringLiteral("abspst_L");
}

QString mailingListLayout(NoticePaper paper) {
    return paper == NoticePaper::Continuous9x11 ? QStringLiteral("absptlst")
                                                : QStringLiteral("abspstl_L");
}

QString postalWord(PostalMark postal) {
    switch (postal) {
        case PostalMark::Registered:
            return QStringLiteral("掛號");
        case PostalMark::Printed:
            return QStringLiteral("印刷");
        case PostalMark::None:
            break;
    }
    return {};
}

QString dismissalWord(DismissalKind kind) {
    return kind == DismissalKind::Suspension ? QStringLiteral("休學") : QStringLiteral("退學");
}

NoticeDecision decideNotice(int total, int window, bool carried, const NoticeOptions& o) {
    NoticeDecision d;
    const bool sendHeldBack = o.heldBack && carried;
    d.clearMark = sendHeldBack;
    d.letter = total >= o.totalLimit || window >= o.windowLimit || sendHeldBack;
    if (d.letter) {
        d.kind = total >= o.totalLimit ? 2 : 1;
    } else {
        d.setMark = window > 0;
    }
    return d;
}

int addressForm(const QString& relation) {
    const QString r = relation.trimmed();
    if (r.isEmpty()) {
        return 1;
    }
    static const QString women = QStringLiteral("母姊姑婆");
    return women.contains(r.front()) ? 0 : 1;
}

std::vector<AbsenceDate> absenceDates(const CountRule& rule,
                                      const std::vector<const AbsenceDay*>& days,
                                      std::optional<QDate> from) {
    const CodeTest absent = CodeTest::whole("A ");
    const int first = std::max(rule.firstPeriod, 1);
    const int last = std::min(rule.lastPeriod, kPeriods);
    std::vector<AbsenceDate> out;
    std::set<int> periods;  // of the date being gathered
    QDate current;
    auto close = [&] {
        if (current.isValid() && !periods.empty() && out.size() < ab::kNoticeDays) {
            out.push_back({current, static_cast<int>(periods.size())});
        }
        periods.clear();
    };
    for (const AbsenceDay* d : days) {
        if (!d->date.isValid() || (from && d->date < *from)) {
            continue;
        }
        if (d->date != current) {
            close();
            current = d->date;
        }
        for (int p = first; p <= last; ++p) {
            if (absent.matches(d->periods[static_cast<std::size_t>(p - 1)])) {
                periods.insert(p);
            }
        }
    }
    close();
    return out;
}

// --- the form ---

int Abspost::defaultTotalLimit() {
    Result<lib::Settings> s = lib::readSettings();
    if (!s) {
        return 21;
    }
    return static_cast<int>(s->numberOrDefault(QStringLiteral("s_limit")).value_or(21));
}

std::optional<QString> Abspost::weekLeft(const QString& typed, bool start) {
    const QString week = typed.trimmed();
    if (week.isEmpty()) {
        return std::nullopt;
    }
    const QString padded = week.size() == 1 ? QStringLiteral("0") + week : week;
    const lib::TermKeys& term = lib::session().term;
    const QString key = term.gvaryear + term.gvarul + padded;
    auto leave = [this] {
        // The class list stays in its listing order whatever the look-up did.
        if (Cursor* c = ws_.cursor(u"class")) {
            (void)c->setOrder(u"gradept");
        }
    };
    Result<Cursor*> cal = data::use(ws_, data::weekday::table(), data::weekday::kTag);
    if (!cal) {
        lib::showFailure(ui_, cal.status());
        leave();
        return std::nullopt;
    }
    data::KeepCursorState keep(**cal);
    (*cal)->clearFilter();
    Result<QByteArray> bytes = text::encodeBig5(key);
    Result<bool> found = bytes ? (*cal)->seek(*bytes) : Result<bool>(false);
    if (!found) {
        lib::showFailure(ui_, found.status());
        leave();
        return std::nullopt;
    }
    if (!*found) {
        ui_.stop(lib::kBoxTitle,
                 (start ? abspostText::kStartWeekMissing : abspostText::kEndWeekMissing) + key);
        leave();
        return QString();
    }
    const RecordView r = (*cal)->current();
    const int field = (*cal)->fieldIndex(data::weekday::dateField(start ? 1 : 6));
    const QDate date = r.date(field).valueOr(QDate());
    leave();
    return text::dateDisplayText(date);
}

namespace {

// A date box: nothing for an empty box, the date, or a refusal for any other
// text.
Result<std::optional<QDate>> dateOfBox(const QString& box) {
    if (box.trimmed().isEmpty()) {
        return std::optional<QDate>();
    }
    Result<QDate> d = text::parseDate(box);
    if (!d || !d->isValid()) {
        return Status::invalidArgument(box);
    }
    return std::optional<QDate>(*d);
}

QString settingText(const lib::Settings& s, const char* name) {
    return s.textOrDefault(QString::fromLatin1(name)).value_or(QString()).trimmed();
}

struct Letter {
    QByteArray student, clNo, seat;
    int kind = 1;
    Counts counts;
    std::vector<AbsenceDate> dates;
};

// Fills a letter's row of abstmp; the personal fields only when the student has
// a personal record (`person` null otherwise).
Status fillLetter(engine::Record& rec, const Letter& l, const RecordView* person,
                  const Cursor* perdata) {
    LUMHOLD_TRY(rec.setText(u"sc_stno", l.student));
    LUMHOLD_TRY(rec.setText(u"cl_no", l.clNo));
    LUMHOLD_TRY(rec.setText(u"sc_clno", l.seat));
    LUMHOLD_TRY(rec.setNumber(u"t_case", l.kind));
    for (std::size_t i = 0; i < l.dates.size(); ++i) {
        LUMHOLD_TRY(rec.setDate(QStringLiteral("date%1").arg(i + 1), l.dates[i].date));
        // One digit: a day holds at most nine periods, each counted once.
        LUMHOLD_TRY(
            rec.setNumber(QStringLiteral("acnt%1").arg(i + 1), std::min(l.dates[i].periods, 9)));
    }
    const char* columns[] = {"a", "b", "ac", "ad", "abcd"};
    for (std::size_t k = 0; k < kNoticeKinds; ++k) {
        LUMHOLD_TRY(rec.setNumber(QString::fromLatin1(columns[k]), std::min(l.counts[k], 999)));
    }
    if (person == nullptr) {
        LUMHOLD_TRY(rec.setNumber(u"p_psex", 1));
        return Status();
    }
    auto field = [&](const char* name) {
        return person->field(perdata->fieldIndex(QString::fromLatin1(name)));
    };
    auto blank = [](QByteArrayView b) { return text::trimBlankBytes(b).isEmpty(); };
    LUMHOLD_TRY(rec.setText(
        u"zip", text::fitBytes(blank(field("zip1")) ? field("zip2") : field("zip1"), 5)));
    LUMHOLD_TRY(rec.setText(
        u"p_add", text::fitBytes(blank(field("p_add")) ? field("p_padd") : field("p_add"), 60)));
    LUMHOLD_TRY(rec.setText(u"p_pname", text::fitBytes(field("p_pname"), 10)));
    LUMHOLD_TRY(rec.setText(u"p_name", text::fitBytes(field("p_name"), 10)));
    const QString relation = text::decodeBig5(field("p_rela")).valueOr(QString());
    LUMHOLD_TRY(rec.setNumber(u"p_psex", addressForm(relation)));
    return Status();
}

// The functions the letter layouts call.
output::ReportFunctions letterFunctions(engine::Workspace& ws, const NoticeOptions& o,
                                        const QString& start, const QString& end) {
    output::ReportFunctions f;
    f[QStringLiteral("classname")] = [&ws](const QStringList& a) -> Result<QString> {
        if (a.isEmpty()) {
            return QString();
        }
        LUMHOLD_TRY_ASSIGN(QByteArray name, lib::Fdcl_name(ws, text::fitBytes(a[0].toLatin1(), 8)));
        return text::decodeBig5(text::trimBlankBytes(name)).valueOr(QString());
    };
    const QString dismissal = dismissalWord(o.dismissal);
    f[QStringLiteral("heading")] = [dismissal](const QStringList& a) -> Result<QString> {
        const bool dismiss = !a.isEmpty() && a[0].trimmed() == u"2";
        return dismiss ? QStringLiteral("學生%1通知單").arg(dismissal)
                       : QStringLiteral("學生缺曠通知單");
    };
    f[QStringLiteral("kindword")] = [dismissal](const QStringList& a) -> Result<QString> {
        return !a.isEmpty() && a[0].trimmed() == u"2" ? dismissal : QStringLiteral("缺曠");
    };
    f[QStringLiteral("sir")] = [](const QStringList& a) -> Result<QString> {
        return !a.isEmpty() && a[0].trimmed() == u"0" ? QStringLiteral("女士")
                                                      : QStringLiteral("先生");
    };
    f[QStringLiteral("body")] = [dismissal, start, end,
                                 o](const QStringList& a) -> Result<QString> {
        const bool dismiss = !a.isEmpty() && a[0].trimmed() == u"2";
        const QString name = a.size() > 1 ? a[1] : QString();
        const QString count = a.size() > 2 ? a[2] : QString();
        if (dismiss) {
            return QStringLiteral(
                       "貴子弟%1本學期截至%2止，曠課累計已達%3節，已達%4節數之限制（%"
                       "5節），"
                       "依規定應予%6。特此通知，請　台端接獲本通知後，儘速與本校%"
                       "7聯繫。")
                .arg(name, end, count, dismissal)
                .arg(o.totalLimit)
                .arg(dismissal, o.office);
        }
        const QString from = start.isEmpty() ? QString() : QStringLiteral("自%1起").arg(start);
        return QStringLiteral(
                   "貴子弟%1%2至%3止，曠課紀錄如下表（本學期曠課累計%4節）。"
                   "曠課累計達%5節即依規定%6，敬請　台端督促貴子弟按時到校上課；"
                   "如有疑問，請與本校%7聯繫。")
            .arg(name, from, end, count)
            .arg(o.totalLimit)
            .arg(dismissal, o.office);
    };
    return f;
}

}  // namespace

Result<NoticeRun> Abspost::print(const NoticeOptions& o) {
    using namespace abspostText;
    NoticeRun run;
    if (o.startWeek.trimmed().isEmpty()) {
        ui_.stop(lib::kBoxTitle, kNoStartWeek);
        return run;
    }
    if (o.endWeek.trimmed().isEmpty() || o.endDate.trimmed().isEmpty()) {
        ui_.stop(lib::kBoxTitle, kNoEndWeek);
        return run;
    }
    Result<std::optional<QDate>> start = dateOfBox(o.startDate);
    if (!start) {
        ui_.stop(lib::kBoxTitle, badDate(true, o.startDate.trimmed()));
        return run;
    }
    Result<std::optional<QDate>> end = dateOfBox(o.endDate);
    if (!end || !end->has_value()) {
        ui_.stop(lib::kBoxTitle, badDate(false, o.endDate.trimmed()));
        return run;
    }
    LUMHOLD_TRY_ASSIGN(const lib::Settings settings, lib::readSettings());
    const int periodsADay =
        std::clamp(static_cast<int>(settings.numberOrDefault(QStringLiteral("s_pind")).value_or(8)),
                   1, kPeriods);
    const lib::TermKeys term = lib::session().term;

    // The work table, held by this print until its previews close.
    Result<Cursor*> work =
        ws_.createWorkTable(QString::fromLatin1(ab::kNoticeTable), ab::noticeFields(), {}, {},
                            engine::Share::Exclusive);
    if (!work) {
        if (work.status().kind() == Status::Kind::Busy) {
            ui_.stop(lib::kBoxTitle, tableInUse(QString::fromLatin1(ab::kNoticeTable)));
            return run;
        }
        return work.status();
    }
    Cursor* abstmp = *work;
    // Closed when the previews are: a table left open here, even shared, would keep the
    // next workstation's print from making it afresh.
    auto release = [this] { ws_.close(QString::fromLatin1(ab::kNoticeTable)); };

    Result<NoticeRun> result = [&]() -> Result<NoticeRun> {
        LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws_));
        const CountRule rule = noticeRule(periodsADay);
        const DateWindow total = DateWindow::between(std::nullopt, **end);
        const DateWindow window = DateWindow::between(*start, **end);

        // The marked classes the class list shows (its limitation kept), in
        // class-code order.
        LUMHOLD_TRY_ASSIGN(Cursor * classes, data::use(ws_, u"class", u"gradept"));
        const QByteArray classMark = basedata::storedMarkOf(o.classMark);
        std::map<QByteArray, QByteArray> picked;  // cl_no -> cl_name
        {
            data::KeepCursorState keep(*classes);
            const int noField = classes->fieldIndex(u"cl_no");
            const int markField = classes->fieldIndex(u"cl_mark2");
            const int nameField = classes->fieldIndex(u"cl_name");
            LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, classes->rows());
            const data::Term t{term.gvaryear, term.gvarul};
            for (RecNo n : rows) {
                const RecordView r = classes->table().record(n);
                const QString clNo = QString::fromLatin1(r.field(noField));
                if (data::isInTerm(clNo, t) && r.field(markField) == classMark) {
                    picked[r.field(noField).toByteArray()] = r.field(nameField).toByteArray();
                }
            }
        }

        LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws_, data::seatTableFor(term.gvarul),
                                                     data::seats::kTagClassStudent));
        data::KeepCursorState keepSeats(*seats);
        seats->clearFilter();
        LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
        LUMHOLD_TRY_ASSIGN(Cursor * perdata, data::use(ws_, u"perdata", u"p_no"));
        data::KeepCursorState keepPeople(*perdata);
        perdata->clearFilter();
        LUMHOLD_TRY(perdata->setOrder(u"p_no"));
        (void)ws_.select(u"abstmp");

        const int sNo = seats->fieldIndex(u"sc_no");
        const int sStudent = seats->fieldIndex(u"sc_stno");
        const int sSeat = seats->fieldIndex(u"sc_clno");
        const int sQuit = seats->fieldIndex(u"sc_quit");
        const int sMark = seats->fieldIndex(u"sc_mark");
        const int sCarry = seats->fieldIndex(u"sc_mark1");
        const QByteArray studentMark = o.studentMark.trimmed().isEmpty()
                                           ? QByteArray()
                                           : basedata::storedMarkOf(o.studentMark);
        auto writeCarry = [&](RecNo n, QByteArrayView mark) -> Status {
            engine::Record rec = seats->table().copyRecord(n);
            LUMHOLD_TRY(rec.setText(sCarry, mark));
            return seats->source().update(n, rec);
        };

        for (const auto& [clNo, clName] : picked) {
            if (progress_) {
                progress_(text::decodeBig5(text::trimBlankBytes(clName)).valueOr(QString()) +
                          QStringLiteral("處理中..."));
            }
            const QByteArray class5 = data::class5Of(QString::fromLatin1(clNo)).toLatin1();
            LUMHOLD_TRY_ASSIGN(bool found, seats->seek(clNo));
            std::vector<RecNo> rows;
            for (; found && !seats->eof() && seats->current().field(sNo) == clNo;) {
                rows.push_back(seats->recno());
                LUMHOLD_TRY(seats->next());
            }
            for (RecNo n : rows) {
                const RecordView r = seats->table().record(n);
                if (r.field(sQuit) == "Y" ||
                    (!studentMark.isEmpty() && r.field(sMark) != studentMark)) {
                    continue;
                }
                const QByteArray student = r.field(sStudent).toByteArray();
                const QByteArray seat = r.field(sSeat).toByteArray();
                const bool carried = r.field(sCarry) == "@";
                const StudentMatch who = StudentMatch::byClassAndNumber(class5, student);
                const auto upToEnd = book.select(who, total);
                const Counts counts = countDays(rule, upToEnd);
                const int inWindow = countDays(rule, book.select(who, window))[kNoticeA];
                const NoticeDecision d = decideNotice(counts[kNoticeA], inWindow, carried, o);
                if (d.clearMark) {
                    LUMHOLD_TRY(writeCarry(n, " "));
                }
                if (d.setMark && !carried) {
                    LUMHOLD_TRY(writeCarry(n, "@"));
                }
                if (!d.letter) {
                    continue;
                }
                Letter l{student, clNo, seat, d.kind, counts, absenceDates(rule, upToEnd, *start)};
                LUMHOLD_TRY_ASSIGN(bool known, perdata->seek(text::fitBytes(student, 8)));
                const RecordView person = known ? perdata->current() : RecordView();
                engine::Record rec = abstmp->blankRecord();
                LUMHOLD_TRY(fillLetter(rec, l, known ? &person : nullptr, perdata));
                LUMHOLD_TRY(abstmp->append(rec));
                ++run.letters;
                if (!known) {
                    run.missing << QString::fromLatin1(text::trimBlankBytes(student));
                }
            }
        }
        LUMHOLD_TRY(ws_.flush());

        // The mail-merge copy, written whole under a temporary name.
        const QString list = QDir(ws_.folder()).filePath(ab::kNoticeList + QStringLiteral(".dbf"));
        LUMHOLD_TRY(engine::copyRows(abstmp->table(), engine::allLiveRows(abstmp->table()),
                                     engine::CopyFormat::Dbase3, list));

        LUMHOLD_TRY(abstmp->first());
        LUMHOLD_TRY_ASSIGN(auto rows, output::cursorRows(*abstmp));
        output::ReportValues values;
        values[QStringLiteral("school")] = schoolName(settings);
        values[QStringLiteral("address")] = settingText(settings, "s_addc");
        values[QStringLiteral("tel")] = settingText(settings, "s_tel");
        values[QStringLiteral("periods")] = QString::number(periodsADay);
        values[QStringLiteral("start")] = *start ? text::dateDisplayText(**start) : QString();
        values[QStringLiteral("end")] = text::dateDisplayText(**end);
        // The letter's date as a letter is dated: 115年11月14日.
        values[QStringLiteral("dated")] = QStringLiteral("%1年%2月%3日")
                                              .arg(text::rocYear((*end)->year()))
                                              .arg((*end)->month())
                                              .arg((*end)->day());
        values[QStringLiteral("office")] = o.office.trimmed();
        values[QStringLiteral("dismissal")] = dismissalWord(o.dismissal);
        values[QStringLiteral("postal")] = postalWord(o.postal);
        values[QStringLiteral("limit")] = QString::number(o.totalLimit);
        const output::ReportFunctions functions =
            letterFunctions(ws_, o, values[QStringLiteral("start")], values[QStringLiteral("end")]);
        run.printed = lib::showReport({letterLayout(o.paper, o.postal), rows, values, functions});
        if (run.printed && o.mailingList) {
            lib::showReport({mailingListLayout(o.paper), rows, values, functions});
        }
        return run;
    }();
    release();
    if (Cursor* c = ws_.cursor(u"class")) {
        (void)c->setOrder(u"gradept");
    }
    if (result && !result->missing.isEmpty()) {
        ui_.info(lib::kBoxTitle, missingStudents(result->missing));
    }
    return result;
}

}  // namespace lumhold::attendreports
