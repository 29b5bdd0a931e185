// dscostat: the semester discipline statistics ("訓導狀況統計表列印視窗"), without its
// widgets. One line per class the class list shows, 30 classes a sheet, with the
// semester's attendance counts, full attendance, rewards, punishments and the spread of
// the semester 德行 over five bands, counted three ways: totals (次數), totals per
// student and band shares in percent (次數百分比%), or students concerned (人次). The
// form can also move the program to another school year and semester ("更新").
#pragma once

#include "conduct/sheetparts.h"
#include "lib/templates.h"

#include <array>
#include <optional>

namespace lumhold::conduct {

namespace dscostatText {
inline const QString kCaption = QStringLiteral("訓導狀況統計表列印視窗");
inline const QString kYear = QStringLiteral("[學年度]");
inline const QString kFirstSemester = QStringLiteral("上學期");
inline const QString kSecondSemester = QStringLiteral("下學期");
inline const QString kUpdate = QStringLiteral("更新");
inline const QString kCounting = QStringLiteral("[統計方式]");
inline const QString kTimes = QStringLiteral("次數");
inline const QString kPercent = QStringLiteral("次數百分比%");
inline const QString kPeople = QStringLiteral("人次");
inline const QString kSemester = QStringLiteral("[學期]");
inline const QString kTemplatePrompt = QStringLiteral("範本檔");
}  // namespace dscostatText

enum class Counting { Times, Percent, People };

// "dscostat.xltx" for 次數 and 人次, "dscostaP.xltx" for 次數百分比%.
QString statTemplate(Counting counting);

// The figures of one class: columns C to V, 20 of them; an empty optional is a cell left
// empty (a quotient over a head count of 0).
using ClassFigures = std::array<std::optional<double>, 20>;
// From the class's worksheet rows and its head count of the semester.
ClassFigures classFigures(const std::vector<engine::Record>& rows, double headCount,
                          Counting counting);

// The sheets: classes 1, 31, 61 ... open sheet "sheet" + n named "第n頁" with the title in
// A1; a class's line holds its name, head count and figures.
text::Status fillDisciplineStats(engine::Workspace& ws, output::Spreadsheet& xl,
                                 const std::vector<RunClass>& classes, Counting counting,
                                 const lib::Settings& settings, const lib::TermKeys& term);

lib::PrintEnd printDisciplineStats(engine::Workspace& ws, const std::vector<RunClass>& classes,
                                   Counting counting);

// "更新": the program's term for the rest of the run becomes the year (full ROC year)
// and semester, kept with the exam number of the running term. InvalidArgument for a
// year or semester that is no term.
text::Result<lib::TermKeys> termOfUpdate(int year, int semester);

}  // namespace lumhold::conduct
