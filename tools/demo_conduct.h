// The demo school's registrar scores: a row of the conduct subject "A2" and of the group
// subject "A4" in `stusco` for every student of the term's seat list, with no scores
// yet, so that the conduct worksheet form has rows to send its scores to.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

// Appends the rows to `stusco` in `dataFolder` for the students of the semester's seat
// list (scou for 1, scol for 2). Exists, and nothing is written, when the table already
// holds rows. Errors name the file.
text::Status makeDemoConduct(const QString& dataFolder, int semester);

}  // namespace lumhold::demo
