// The demo school's timetable: the course office's lessons `table` for every class of a
// term, so that the roster grid's "課", "判定節數" and "殺" have something to work on.
// Each class has seven courses, one a period: periods 1 to 7 from Monday to Friday; the
// third grade has an eighth on Tuesday, and Wednesday afternoon (periods 5 to 7) is free
// for the first grade. No lessons on Saturday. The teachers are taken in turn from `sir`.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

// The lesson periods of the demo week: a class of `grade` (1 to 3) has a lesson in each
// period from 1 to this many on `weekday` (Monday 1 .. Sunday 7), and none after. The
// demo's attendance marks fall in these periods only, so "殺" finds nothing to clear.
constexpr int demoLessonPeriods(int grade, int weekday) {
    if (weekday < 1 || weekday > 5) {
        return 0;
    }
    if (grade == 3 && weekday == 2) {
        return 8;
    }
    if (grade == 1 && weekday == 3) {
        return 4;
    }
    return 7;
}

// Appends the lessons to `table` in `dataFolder` (made when missing). Exists, and nothing
// is written, when the table already holds lessons. Errors name the file.
text::Status makeDemoTimetable(const QString& dataFolder, int rocYear, int semester);

}  // namespace lumhold::demo
