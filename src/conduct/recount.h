// The conduct recounts of the worksheet form's buttons "出缺" and "獎懲", without their
// widgets: the attendance counts and the full-attendance bonus from `absence` up to the
// Saturday of a school week, and the reward and punishment totals with the probation
// base from `awrec`. A click recounts the form's class, a right-click every class of
// the term that carries a class mark and runs this semester.
//
// Attendance: every record of the student dated on or before the end date counts,
// under whatever class it was entered (the table holds the current semester only).
// Rewards: the student's rows of the current term entered under the class being
// recounted; on a right-click only those entered on or before `s_awdate`; with
// "不含改過遷善" not those with a reform date. An open probation (status 1 without a
// reform date, of any term and class) gives the row the probation base `s_xbas` and the
// remark "留察", unless the remark says the student has left. A recount never puts
// the base back to 80 nor takes "留察" away.
//
// Worksheet rows are found by class code whatever filter a form left on the table.
// Every write ends with one flush of the workspace.
#pragma once

#include "data/term.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace lumhold::conduct {

namespace recountText {
inline const QString kAttendanceButton = QStringLiteral("出缺>A");
inline const QString kAttendanceTip =
    QStringLiteral("重新統計出缺狀況(左鍵：本班/右鍵：有記號的班級)");
inline const QString kAwardButton = QStringLiteral("獎懲>B");
inline const QString kAwardTip = QStringLiteral("重新統計獎懲狀況(左鍵：本班/右鍵：有記號的班級)");
inline const QString kFlagLowering = QStringLiteral("降旗不計");
inline const QString kFlagLoweringTip = QStringLiteral("打勾表示【升降】欄位僅為升旗記錄");
inline const QString kReformed = QStringLiteral("不含改過遷善");
inline const QString kReformedTip = QStringLiteral("打勾表示改過遷善後懲罰紀錄不會出現");
inline const QString kAskMarkedAttendance =
    QStringLiteral("您確定要重新統計本學期有作記號的所有班級嗎?");
inline const QString kNoCalendar = QStringLiteral("查無行事曆資料，請先行編曆");
// The question of the right-click reward recount, with the cut-off date as yy/mm/dd.
QString askMarkedAwards(const QDate& cutoff);
// The week dialog `wkcnt`.
inline const QString kWeekCaption = QStringLiteral("輸入週數");
inline const QString kWeekLabel = QStringLiteral("請問要統計到那一週");
inline const QString kWeekButton = QStringLiteral("沒錯了!");
inline constexpr int kFirstWeek = 1;
inline constexpr int kLastWeek = 24;
inline constexpr int kStartWeek = 20;
}  // namespace recountText

// The classes of the term that carry a class mark and run this semester, in `gradept`
// order (their `cl_no`). The shared class table does not move.
text::Result<std::vector<QByteArray>> markedRunningClasses(engine::Workspace& ws,
                                                           const data::Term& term);

// The Saturday of school week `week` of the term in the calendar; nothing when the
// calendar has no such week.
text::Result<std::optional<QDate>> weekSaturday(engine::Workspace& ws, const data::Term& term,
                                                int week);

struct AttendanceRecount {
    QDate endDate;
    int periods = 8;           // s_pind
    QByteArray fullBonus;      // s_xabs as one character
    bool countFlagLowering = true;  // "降旗不計" not ticked
};

// Recounts the attendance of every worksheet row of the classes (cl_no each) in the
// semester's worksheet. The number of rows written.
text::Result<int> recountAttendance(engine::Workspace& ws, const data::Term& term,
                                    const std::vector<QByteArray>& classes,
                                    const AttendanceRecount& how);

struct AwardRecount {
    std::optional<QDate> cutoff;  // s_awdate on a right-click
    QByteArray probationBase;     // s_xbas as two characters
    bool leaveOutReformed = true; // "不含改過遷善"
};

text::Result<int> recountAwards(engine::Workspace& ws, const data::Term& term,
                                const std::vector<QByteArray>& classes, const AwardRecount& how);

// s_xabs and s_xbas as the recounts write them: the number's digits, right-aligned in
// one or two characters (an unusable value gives blanks).
QByteArray settingDigits(double value, int width);

}  // namespace lumhold::conduct
