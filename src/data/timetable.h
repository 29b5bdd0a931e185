// The timetable tables: the course office's lessons `table`, read here and never
// written, and the timetable work table `clcrtmp` the attendance entry forms build from
// it (a free table of the data folder, opened exclusively by the form that uses it).
//
// `table`, one row per course offering of a class (widths in bytes):
//   ta_no       8   the `cl_no` of the class the offering is taught to
//   ta_clno     5   course code
//   ta_sr_no    5   teacher code (as `sr_no` of `sir`)
//   ta_sr_no1   5   second teacher code
//   ta_sched1 .. ta_sched12   2   weekly lesson slots: weekday digit 1 (Monday) to 6
//                                 (Saturday), then period digit 1 to 9; blank for none
//   tag tanoclno  ta_no + ta_clno   the offering of a course to a class
//
// `clcrtmp`, one row per class of the term:
//   cl_no       8   class code; tag cl_no
//   p01 .. p69  15  "p" + weekday digit 0 (Sunday) .. 6 (Saturday) + period digit 1 .. 9:
//                   blank when the class has no lesson then, else ta_clno + ta_sr_no +
//                   ta_sr_no1 of the offering, so its first five bytes are the course
//   Record length 1 + 8 + 63 * 15 = 954 bytes.
//
// A lesson slot reaches a work-table column only through the fixed tables of this
// file (slotCell(), workField()): a stored slot text never becomes a field name, and a
// slot naming no weekday 1 to 6 or period 1 to 9 names no column.
#pragma once

#include "engine/tabledef.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace lumhold::data::timetable {

inline constexpr char kLessonsTable[] = "table";
inline constexpr char kLessonsTag[] = "tanoclno";
inline constexpr int kLessonSlots = 12;
inline constexpr int kTeacherWidth = 5;

inline constexpr char kWorkTable[] = "clcrtmp";
inline constexpr char kWorkTag[] = "cl_no";
inline constexpr int kWorkCellWidth = 15;
inline constexpr int kWeekdays = 7;  // digits 0 (Sunday) .. 6 (Saturday)
inline constexpr int kPeriods = 9;   // digits 1 .. 9

engine::TableDef lessonsTable();
engine::TableDef workTable();

// "ta_sched1" .. "ta_sched12"; empty outside 1 .. 12.
QString slotField(int slot);

// The work-table field of weekday digit 0 .. 6 and period 1 .. 9 ("p11" is Monday
// period 1); nullptr outside those ranges.
const char* workField(int weekday, int period);

// The column a lesson slot names: its first byte a weekday digit 1 to 6, its second a
// period digit 1 to 9. Nothing for any other text (blank, a Sunday "0", a period "0",
// letters).
struct Cell {
    int weekday = 0;
    int period = 0;
    bool operator==(const Cell&) const = default;
};
std::optional<Cell> slotCell(QByteArrayView slot);

}  // namespace lumhold::data::timetable
