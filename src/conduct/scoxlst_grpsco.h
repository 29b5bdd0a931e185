// scoxlst_grpsco: the special group-education score sheet ("特殊群育成績列印視窗"),
// without its widgets. Every class of the term whose mark is the form's mark box gets a
// sheet listing its seat rows with the three parts of 群育 and the special
// group-education score, and the head count of the students still enrolled; a class of
// more than 55 goes on to a continuation sheet, never over the head-count line.
#pragma once

#include "conduct/sheetparts.h"
#include "lib/templates.h"

namespace lumhold::conduct {

namespace scoxlstGrpscoText {
inline const QString kCaption = QStringLiteral("特殊群育成績列印視窗");
inline const QString kTemplate = QStringLiteral("scoxlst_grpsco.xltx");
inline const QString kGirlMark = QStringLiteral("女生記號");
inline const QString kLeft = QStringLiteral("退學");
}  // namespace scoxlstGrpscoText

inline constexpr int kGroupSheetStudents = 55;  // rows 5 to 59

struct GroupSheetOptions {
    QString markBox;
    QString girlMark = QStringLiteral("*");
};

text::Status fillGroupScoreSheets(engine::Workspace& ws, output::Spreadsheet& xl,
                                  const std::vector<RunClass>& classes,
                                  const GroupSheetOptions& options, const lib::TermKeys& term);

// "列印(P)": the template's path in a bare box, the look-up, the fill; the seat list and
// the class table left as the class lists leave them.
lib::PrintEnd printGroupScoreSheets(engine::Workspace& ws, const GroupSheetOptions& options);

}  // namespace lumhold::conduct
