// abspost: the absence and dismissal notices to guardians
// (學生缺曠(退<休>學)通知單列印).
//
// For the marked classes of the term, every student is weighed on the periods
// of plain absence ("A ") filed under the class: all of them up to the end date
// (the total) for a dismissal notice, those from the start date to the end date
// (the window) for an absence notice. A student with absences in the window who
// reaches neither limit gets the carry-over mark "@" in `sc_mark1` of the seat
// list, so that a later print with "加印累積未寄信件" sends the letters held
// back (and clears the mark).
//
// A print builds one row per letter in `abstmp` (data/absreport.h), copies it
// to the mail-merge table 曠課通知清單, then previews the letters and, when
// asked, their mailing list. `abstmp` is held by the print alone from its build
// until the previews close, so two workstations printing at once never mix
// their rows: the second is told which table is in use and prints nothing.
//
// Nothing here shows a widget: boxes go through lib::Ui, the previews through
// lib::showReport.
#pragma once

#include "attendreports/counting.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace lumhold::attendreports {

namespace abspostText {
inline const QString kTitle = QStringLiteral("學生缺曠(退<休>學)通知單列印");
inline const QString kOffice = QStringLiteral("生活輔導組");
inline const QString kNoStartWeek = QStringLiteral("請先填入啟始週次");
inline const QString kNoEndWeek = QStringLiteral("結束日期不可為空白");
inline const QString kStartWeekMissing = QStringLiteral("找不到指定的啟始週次");
inline const QString kEndWeekMissing = QStringLiteral("找不到指定的終止週次");
inline const QString kDone = QStringLiteral("處理完畢!");
// A date box whose text is no date: "起日<text>不是正確的日期" (迄日 for the
// end).
QString badDate(bool start, const QString& text);
// The work table held by another workstation's print.
QString tableInUse(const QString& table);
// The students printed without a personal record, one box at the end of the
// run.
QString missingStudents(const QStringList& numbers);
}  // namespace abspostText

enum class NoticePaper { Continuous9x11, A4 };
enum class PostalMark { Registered, Printed, None };  // 掛號, 印刷, 無
enum class DismissalKind { Dismissal, Suspension };   // 退學, 休學

struct NoticeOptions {
    QString classMark;    // "班級記號"
    QString studentMark;  // "學生記號"; empty: every student
    QString office = abspostText::kOffice;
    QString startWeek,
        startDate;  // the week boxes are free text; the date boxes yy/mm/dd
    QString endWeek, endDate;
    int windowLimit = 3;      // "[小計]"
    int totalLimit = 21;      // "[總計]", the setting s_limit when the form opens
    bool heldBack = false;    // "加印累積未寄信件"
    bool mailingList = true;  // "加印郵寄清單"
    DismissalKind dismissal = DismissalKind::Dismissal;
    PostalMark postal = PostalMark::None;
    NoticePaper paper = NoticePaper::A4;
};

// The layouts the paper and the postal mark choose.
QString letterLayout(NoticePaper paper, PostalMark postal);
QString mailingListLayout(NoticePaper paper);
QString postalWord(PostalMark postal);      // 掛號, 印刷, or empty
QString dismissalWord(DismissalKind kind);  // 退學, 休學

// --- the rules, as plain functions ---

// What a print does with one student.
struct NoticeDecision {
    bool letter = false;
    int kind = 0;            // 1 absence notice, 2 dismissal notice (with a letter)
    bool setMark = false;    // "@" written
    bool clearMark = false;  // "@" blanked (held-back letters printed)
};
NoticeDecision decideNotice(int total, int window, bool carried, const NoticeOptions& o);

// The form of address: 0 (a woman) when the relation begins with 母, 姊, 姑 or
// 婆, else 1.
int addressForm(const QString& relation);

// The absence days of a letter: each date on or after `from` (open: every date)
// on which the records hold "A " in a counted period, with the number of such
// periods; a date with several records is listed once and each of its periods
// counted once. At most nine, the earliest. `days` in date order.
struct AbsenceDate {
    QDate date;
    int periods = 0;
    bool operator==(const AbsenceDate&) const = default;
};
std::vector<AbsenceDate> absenceDates(const CountRule& rule,
                                      const std::vector<const AbsenceDay*>& days,
                                      std::optional<QDate> from);

// --- the form ---

// What a print did, for the form's status text and the tests.
struct NoticeRun {
    int letters = 0;
    QStringList missing;   // student numbers without a personal record
    bool printed = false;  // the letters were previewed
};

class Abspost {
  public:
    Abspost(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    // Told the class name followed by "處理中..." as each class is worked.
    void setProgress(std::function<void(const QString&)> progress) {
        progress_ = std::move(progress);
    }

    // The total limit the form opens with: s_limit of the settings (21 when
    // missing).
    static int defaultTotalLimit();

    // A week box left with `text`: the date box's new text (the week's Monday for
    // the start, its Saturday for the end); nothing for an empty box; a stop box
    // and an empty text when the calendar has no such week.
    std::optional<QString> weekLeft(const QString& text, bool start);

    // "列印(P)". Refusals (an empty week box, a date box holding no date, the
    // work table in use) are shown in a box and change nothing. Failures of the
    // tables are returned.
    text::Result<NoticeRun> print(const NoticeOptions& o);

  private:
    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::function<void(const QString&)> progress_;
};

}  // namespace lumhold::attendreports
