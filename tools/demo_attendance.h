// The demo school's attendance: a term of `absence` records from the first school day
// of September 2026 to the day before today by the clock service, Monday to Friday.
// Each school day about 15 percent of the term's enrolled students have a mark: an
// absence of a period or two, a late arrival in the first period, a day of leave (sick,
// personal, bereavement, official or other), or a missed 早修, 升旗 or 降旗. The extra
// slots follow the 早升午降 rule. Every period mark falls in a period the class has a
// lesson in that weekday by the demo timetable (demoLessonPeriods). The same school gives the same records every time (a
// fixed seed), so tests and benchmarks can name them.
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>

namespace lumhold::demo {

struct AttendanceOptions {
    // The term whose seat list (scou for semester 1, scol for 2) gives the students.
    int rocYear = 115;
    int semester = 1;
    // The school days written: from `first` to the day before today (clock service)
    // unless `last` is given.
    QDate first = QDate(2026, 9, 1);
    QDate last;
    // The share of enrolled students with a mark on a school day, in percent.
    int percent = 15;
};

// Appends the records to `absence` in `dataFolder` (made when missing). Exists, and
// nothing is written, when the table already holds records. Errors name the file.
text::Status makeDemoAttendance(const QString& dataFolder, const AttendanceOptions& options = {});

}  // namespace lumhold::demo
