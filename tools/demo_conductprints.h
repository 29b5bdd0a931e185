// The demo school's conduct worksheets of the years before the current one: for every
// student of the current term's seat list in grade 2 or 3, a first- and a second-semester
// row of each earlier grade, under the class code of that year (same department and
// class letter), with attendance counts, rewards and punishments, a comment and scores.
// The current term's worksheets stay empty for the worksheet form to fill; the
// multi-year summary and the lists "入學至今" have a school career to read.
//
// Like the roster, it is the same every time, so tests can name its rows.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

// Appends the rows to `dscou` and `dscol` in `dataFolder` for the term of the full ROC
// school year and semester. Exists, and nothing is written, when `dscou` already holds
// rows. Errors name the file.
text::Status makeDemoConductHistory(const QString& dataFolder, int rocYear, int semester);

}  // namespace lumhold::demo
