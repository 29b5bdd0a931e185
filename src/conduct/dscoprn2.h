// dscoprn2: the failing and probation conduct list ("學期德行(育)丁等(留查)成績表列印"),
// without its widgets. The students of the classes of the mark whose 德育, 德行 or
// either is below 60 (optionally also the year 德育), or who are on probation, for the
// term or for every semester since entry, go into the list template as pages of 60
// lines; in the second semester the list may carry the first-semester 德行.
#pragma once

#include "conduct/sheetparts.h"
#include "lib/templates.h"

namespace lumhold::conduct {

namespace dscoprn2Text {
inline const QString kCaption = QStringLiteral("學期德行(育)丁等(留查)成績表列印");
inline const QString kMoralOnly = QStringLiteral("僅德育丁等");
inline const QString kConductOnly = QStringLiteral("僅德行丁等");
inline const QString kEither = QStringLiteral("德育或德育丁等");
inline const QString kYear = QStringLiteral("包含德行學年丁等");
inline const QString kToWorkbook = QStringLiteral("輸出至DSCOULD.XLS");
inline const QString kHeadingTail = QStringLiteral(" 學期    <德行(育)丁等、留察成績表列印>");
}  // namespace dscoprn2Text

enum class FailingScore { Moral, Conduct, Either };

// The failing condition: the chosen score(s) below 60 (empty reads 0), or 留 in the
// remark; with `year`, also the year 德育 below 60 on a row that holds one (a
// first-semester row has none, and an absent year score is not read as 0).
bool isFailing(const engine::RecordView& ds, FailingScore score, bool year);

struct FailingOptions {
    QString markBox;
    FailingScore score = FailingScore::Conduct;
    ListScope scope = ListScope::Term;
    bool year = false;          // "包含德行學年丁等"
    bool firstConduct = false;  // "加印上學期德行": second semester, term scope only
};

// "dscouA.xltx" in the first semester; in the second "dscolAP.xltx" for the term with
// the first-semester 德行, else "dscolA.xltx".
QString failingTemplate(QStringView semester, ListScope scope, bool firstConduct);

text::Status fillFailingList(engine::Workspace& ws, output::Spreadsheet& xl,
                             const std::vector<RunClass>& classes, const FailingOptions& options,
                             const lib::Settings& settings, const lib::TermKeys& term,
                             const QDate& today);

lib::PrintEnd printFailingList(engine::Workspace& ws, const FailingOptions& options);

}  // namespace lumhold::conduct
