// xabs: the perfect-attendance list (全勤名單列印視窗), without its widgets.
//
// Full attendance is not worked out here: it is the mark `ds_xabs` that the conduct
// recount stores in the conduct worksheets (`dscou` semester 1, `dscol` semester 2); a
// row whose mark is not blank, whatever the character ("0" included), is a semester of
// full attendance. The list takes every class the older class-mark selector shows and
// writes into the workbook made from the template "xabs" either the students whose row of
// this semester carries the mark, or those whose every worksheet row since entry (both
// tables, every class and term) carries it.
#pragma once

#include "basedata/clmarksel.h"
#include "data/term.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumhold::attendreports {

namespace xabsText {
inline const QString kCaption = QStringLiteral("全勤名單列印視窗");
inline const QString kCondition = QStringLiteral(
    "全勤的條件是指無曠課、遲到、病、事、早升午降之記錄，即「德行成績作業中全勤有加分者。");
inline const QString kWay = QStringLiteral("[統計方式]");
inline const QString kSinceEntry = QStringLiteral("入學至今");
inline const QString kDirect = QStringLiteral("直接輸出");
inline const QString kPreview = QStringLiteral("預覽列印");
inline const QString kWorkbook = QStringLiteral("輸出至XABS.XLS");
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kTemplate = QStringLiteral("xabs.xltx");
// The first option: 115學年度1學期 (the full school year, as every shown year).
QString thisSemester(int rocYear, int semester);
// The titles of A1.
QString semesterTitle(int rocYear, int semester);  // 115學年度第1學期全勤學生一覽表
inline const QString kSinceEntryTitle = QStringLiteral("全勤學生一覽表(入學迄今)");
}  // namespace xabsText

enum class XabsWay { ThisSemester, SinceEntry };

// A row of the list: A class code, B class name, C student number, D seat, E name.
struct XabsRow {
    QString clNo;
    QString clName;
    QString student;
    QString seat;
    QString name;  // empty when the student has no personal record
};

// Whether a worksheet row's mark means full attendance: any character but a blank.
bool fullAttendance(QByteArrayView xabsMark);

// The rows for the classes `classes` (record numbers of `class`, in the list's order):
// the worksheet of the term's semester by class, in student-number order. Both
// worksheets and `perdata` are left as they stood. Errors of the tables.
text::Result<std::vector<XabsRow>> perfectAttendance(engine::Workspace& ws, const data::Term& term,
                                                     XabsWay way,
                                                     const std::vector<engine::RecNo>& classes);

// "列印(P)": the template looked up (a cancelled dialog ends the run silently), the title
// in A1, one row per student from row 3, the columns A to E fitted. Every class the
// selector's list shows is covered; the mark box plays no part.
lib::PrintEnd printPerfectAttendance(engine::Workspace& ws, basedata::ClassMarkSelector& sel,
                                     XabsWay way);

inline constexpr int kXabsFirstRow = 3;

}  // namespace lumhold::attendreports
