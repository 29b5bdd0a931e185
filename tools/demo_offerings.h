// The demo school's course offerings: a `scotab` row for every course a class of the term
// has lessons of in `table`, and its roster in `sltcor`: the class's own seats, and for
// the physical education course (PE001) also the first five seats of the next class of the term, so
// that the by-course entry shows an offering whose students come from two classes.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

// Appends the offerings and rosters in `dataFolder` (made when missing) from the lessons
// of `table` and the term's seat list. Exists, and nothing is written, when `scotab`
// already holds offerings. Errors name the file.
text::Status makeDemoOfferings(const QString& dataFolder, int rocYear, int semester);

}  // namespace lumhold::demo
