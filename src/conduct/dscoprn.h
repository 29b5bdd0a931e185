// dscoprn: the semester conduct grade sheet ("學期德行(育)成績表列印"), without its
// widgets. Every class of the term whose mark is the form's mark box goes to a sheet of
// its own of the grade-sheet template, one line per worksheet row (rows 5 to 64; a
// class with more goes on to a continuation sheet), with the heading, the class line and
// the counting weights of the settings on every sheet. A check box narrows the lines to
// the students whose 德行 is below 60; in the second semester another adds the
// first-semester 德行.
//
// The print reads the class table, the semester's worksheet (and in the second
// semester the first semester's and the registrar's score table), `perdata` and the
// settings; it writes nothing but the workbook.
#pragma once

#include "conduct/sheetparts.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QDate>
#include <QString>

namespace lumhold::conduct {

namespace dscoprnText {
inline const QString kCaption = QStringLiteral("學期德行(育)成績表列印");
inline const QString kFailingOnly = QStringLiteral("僅列印不及格");
inline const QString kFirstConduct = QStringLiteral("加印上學期德行");
inline const QString kFirstConductTip = QStringLiteral("使用DSCOLP.XLT(包含上學德行成績)");
inline const QString kCreditFormat = QStringLiteral("學年學分制格式");
inline const QString kDirect = QStringLiteral("直接輸出");
inline const QString kPreview = QStringLiteral("預覽列印");
inline const QString kToWorkbook = QStringLiteral("輸出至DSCOUL.XLS");
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kExit = QStringLiteral("離開(&X)");
}  // namespace dscoprnText

// Lines on a sheet before a continuation sheet: rows 5 to 64.
inline constexpr int kLinesPerSheet = 60;
inline constexpr int kFirstLineRow = 5;
inline constexpr int kWeightsRow = 65;

struct GradeSheetOptions {
    QString markBox;              // "班級記號"
    bool failingOnly = false;     // "僅列印不及格"
    bool firstConduct = false;    // "加印上學期德行" (second semester only)
};

// "dscou.xltx" in the first semester; "dscoLP.xltx" or "dscoL.xltx" in the second.
QString gradeSheetTemplate(QStringView semester, bool firstConduct);

// Fills the workbook for the classes; the tables as they were but the class table's
// run filter. `today` is the date of the class line.
text::Status fillGradeSheets(engine::Workspace& ws, output::Spreadsheet& xl,
                             const std::vector<RunClass>& classes,
                             const GradeSheetOptions& options, const lib::Settings& settings,
                             const lib::TermKeys& term, const QDate& today);

// "列印(P)": the template looked up in the suite root (a cancelled dialog ends the print
// without a word), the classes of the mark, the fill.
lib::PrintEnd printGradeSheets(engine::Workspace& ws, const GradeSheetOptions& options);

}  // namespace lumhold::conduct
