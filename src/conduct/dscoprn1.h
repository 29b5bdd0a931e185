// dscoprn1: the excellent conduct list ("學期德行(育)優等成績表列印"), without its widgets.
// The students of the classes of the mark whose 德育, 德行 or both reach 90 with a clean
// record (no punishment, absence, lateness, sick or personal leave, no missed early
// study, noon study or flag), for the term or for every semester since entry, go into
// the list template as pages of 60 lines.
#pragma once

#include "conduct/sheetparts.h"
#include "lib/templates.h"

namespace lumhold::conduct {

namespace dscoprn1Text {
inline const QString kCaption = QStringLiteral("學期德行(育)優等成績表列印");
inline const QString kMoralOnly = QStringLiteral("僅德育優等");
inline const QString kConductOnly = QStringLiteral("僅德行優等");
inline const QString kBoth = QStringLiteral("兩者皆優等");
inline const QString kScope = QStringLiteral("[統計方式]");
inline const QString kSinceEntry = QStringLiteral("入學至今");
inline const QString kToWorkbook = QStringLiteral("輸出至DSCOULA.XLS");
inline const QString kHeadingTail = QStringLiteral(" 學期    <德行(優等)成績表列印>");
}  // namespace dscoprn1Text

enum class ExcellentScore { Moral, Conduct, Both };

// The excellence condition on a worksheet row: the score(s) 90 or above, and the nine
// fields 大過, 小過, 警告, 曠, 遲, 病, 事, 早午 and 升降 nothing but blanks (a stored "0"
// is not blank).
bool isExcellent(const engine::RecordView& ds, ExcellentScore score);

struct ExcellentOptions {
    QString markBox;
    ExcellentScore score = ExcellentScore::Both;
    ListScope scope = ListScope::Term;
};

// "dscouA.xltx" in the first semester, "dscolA.xltx" in the second.
QString excellentTemplate(QStringView semester);

text::Status fillExcellentList(engine::Workspace& ws, output::Spreadsheet& xl,
                               const std::vector<RunClass>& classes,
                               const ExcellentOptions& options, const lib::Settings& settings,
                               const lib::TermKeys& term, const QDate& today);

lib::PrintEnd printExcellentList(engine::Workspace& ws, const ExcellentOptions& options);

}  // namespace lumhold::conduct
