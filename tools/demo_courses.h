// The demo school's course offerings and course rosters: one `scotab` row for every
// lesson row of the demo timetable (the class's course, a name, its weekly periods as
// the timetable gives them) and, on each, the class's enrolled students in `sltcor`, so
// that the exam disqualification list has courses to weigh.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

// Fills `scotab` and `sltcor` in `dataFolder` from its `table` and the semester's seat
// list (scou for 1, scol for 2). Exists, and nothing is written, when `scotab` already
// holds rows. Errors name the file.
text::Status makeDemoCourses(const QString& dataFolder, int rocYear, int semester);

}  // namespace lumhold::demo
