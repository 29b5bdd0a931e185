// ndsco: the top-N conduct list ("德行(育)成績前N名列印視窗"), without its widgets. For
// every class the class list shows, the students of the semester's worksheet with the
// best 德行 by dense rank (equal scores share a rank, the next lower score takes the
// next), down to rank N with every student tied at N, one after another on the one
// sheet of "ndsco.xltx".
#pragma once

#include "conduct/sheetparts.h"
#include "lib/templates.h"

namespace lumhold::conduct {

namespace ndscoText {
inline const QString kCaption = QStringLiteral("德行(育)成績前N名列印視窗");
inline const QString kTop = QStringLiteral("[前Ｎ名]");
inline const QString kToWorkbook = QStringLiteral("輸出至NDSCO.XLS");
inline const QString kTemplate = QStringLiteral("ndsco.xltx");
}  // namespace ndscoText

inline constexpr int kTopDefault = 3;
inline constexpr int kTopMin = 1;
inline constexpr int kTopMax = 99;

// A worksheet row with its dense rank within its class.
struct RankedRow {
    engine::Record row;
    int rank = 0;
};
// The rows ordered by 德行 (empty reads 0), highest first, equal scores in stored order,
// with ranks up to `n`: the class's rows whose dense rank is at most n.
std::vector<RankedRow> topRows(std::vector<engine::Record> rows, int n);

// "115學年度第1學期德行成績前Ｎ名一覽表" in A1; then from row 3, per class: class code,
// class name, student number, seat, name, 德行 as stored and the rank; columns A to G
// fitted at the end.
text::Status fillTopList(engine::Workspace& ws, output::Spreadsheet& xl,
                         const std::vector<RunClass>& classes, int n,
                         const lib::TermKeys& term);

lib::PrintEnd printTopList(engine::Workspace& ws, const std::vector<RunClass>& classes, int n);

}  // namespace lumhold::conduct
