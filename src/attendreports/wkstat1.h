// wkstat1: the class attendance-rate table (出席率週統計表列印視窗), without its widgets.
//
// For one school week, each class of the list whose mark is the mark box's gets a row of
// the workbook made from the template "wkstat": its kind, name, head count and homeroom
// teacher, the periods its students missed in the week by kind (曠 and the five leave
// kinds) and the number of its students with any such period. The rate itself is the
// template's formula.
//
// A class's students are the seat-list rows of the class that are not dropped out; each
// student's records are those of the week (Monday to Saturday) holding the student's
// number, whatever class code they carry. Periods 1 to `s_pind` count; lateness and the
// four extra slots do not.
//
// The week is sought in the school calendar before the spreadsheet is started, so a week
// the calendar lacks leaves no workbook behind.
#pragma once

#include "attendreports/counting.h"
#include "basedata/clmarksel.h"
#include "data/term.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "text/result.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace lumhold::attendreports {

namespace wkstat1Text {
inline const QString kCaption = QStringLiteral("出席率週統計表列印視窗");
inline const QString kRange = QStringLiteral("[本週小計範圍]");
inline const QString kFrom = QStringLiteral("[起]");
inline const QString kFromTip = QStringLiteral("輸入起始週次");
inline const QString kTo = QStringLiteral("[迄]");
inline const QString kToTip = QStringLiteral("輸入終止週次(空白表示單週)");
inline const QString kPrintDate = QStringLiteral("[列印日期]");
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kWorking = QStringLiteral("處理中...");
inline const QString kDone = QStringLiteral("處理完畢!");
inline const QString kTemplate = QStringLiteral("wkstat.xltx");
// The boxes of a week the calendar lacks, with the two-digit week.
QString noStartWeek(const QString& week);  // 查無指定起始週<05>
QString noEndWeek(const QString& week);    // 查無指定終止週<05>
}  // namespace wkstat1Text

// The word of a class kind `cl_kind` (1 綜高<日間部> .. 7 國中技藝, any other "????").
QString classKindWord(int kind);

// The counts of a class row, in the columns E to J: 曠 "A ", then the leave kinds by the
// second character C 病, D 事, E 喪, F 公, G 其; periods 1 to `periodsADay`, no slot.
CountRule attendanceRateRule(int periodsADay);

struct RateRow {
    QString kind;      // A
    QString name;      // B
    double headCount = 0;  // C
    QString teacher;   // D
    std::array<int, 6> counts{};  // E .. J
    int students = 0;  // L
    QString grade;     // N
};

// The week's dates: Monday and Saturday of week `week` (two digits) of the term.
struct SchoolWeek {
    QString week;  // two digits
    QDate monday;
    QDate saturday;
};
// The week box as the run reads it: the text without blanks, padded to two digits;
// NotFound with both boxes' texts (one per line) when the calendar has no such week.
text::Result<SchoolWeek> findWeek(engine::Workspace& ws, const data::Term& term,
                                  const QString& weekBox);

// The rows of the classes `classes` (record numbers of `class`, in the order given):
// the seat list of the term's semester, `absence` read once. The seat list and
// `absence` are left as they stood. Errors of the tables.
text::Result<std::vector<RateRow>> rateRows(engine::Workspace& ws, const data::Term& term,
                                            const SchoolWeek& week, int periodsADay,
                                            const std::vector<engine::RecNo>& classes,
                                            const std::function<void(const QString&)>& progress = {});

// The run's classes: the rows the selector's list shows whose mark is exactly the mark
// box's (an empty box takes the classes with a blank mark), in the list's order.
text::Result<std::vector<engine::RecNo>> listedClassesWithMark(basedata::ClassMarkSelector& sel,
                                                               const QString& markBox);

// "列印(P)": the settings read, the template looked up (a cancelled dialog ends the run
// silently), the week sought (two stop boxes when it is missing, and the run ends before
// the spreadsheet starts), the title in A1 and the week in A2, one row per class from
// row 4. Returns how the print ended.
lib::PrintEnd printAttendanceRates(engine::Workspace& ws, basedata::ClassMarkSelector& sel,
                                   const QString& markBox, const QString& weekBox,
                                   const std::function<void(const QString&)>& progress = {});

// The title of A1 and the week line of A2.
QString rateTitle(int rocYear, int semester);  // 115學年度第1學期班級出席率一覽表
QString weekLine(const SchoolWeek& week);      // 統計週別(05) 日期：115/10/05~115/10/10

inline constexpr int kRateFirstRow = 4;

}  // namespace lumhold::attendreports
