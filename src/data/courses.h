// The course office's offerings and course rosters, read here and never written:
//
// `scotab`, one row per course a class offers (widths in bytes):
//   ta_no     8   the offering class, a `cl_no`
//   ta_clno   5   course code
//   ta_clna   20  course name
//   ta_wt     3   periods a week, as text; the reports take its number and pass over an
//                 offering where it is blank or zero
//   tag table   ta_no + ta_clno   an offering of a class, and the course list's order
//   tag ta_no   ta_no             the offerings of a class in stored order
//
// `sltcor`, one row per student enrolled in an offering:
//   cl_no     8   the offering class (`ta_no` of the offering)
//   cr_no     5   the course code (`ta_clno` of the offering)
//   ocl_no    8   the student's own class, a `cl_no`: its characters 3 to 7 are the
//                 `class5` the student's attendance is kept under
//   sc_stno   8   student number
//   sc_clno   3   the student's seat in his own class, as the seat lists store it ("05 ")
//   tag sltcor  cl_no + cr_no + ocl_no + sc_clno   an offering's students, by their own
//                                                  class and seat
#pragma once

#include "engine/tabledef.h"

#include <QByteArray>
#include <QByteArrayView>

namespace lumhold::data::courses {

inline constexpr char kOfferings[] = "scotab";
inline constexpr char kTagOffering[] = "table";  // ta_no + ta_clno
inline constexpr char kTagOfferingClass[] = "ta_no";
inline constexpr int kCourseWidth = 5;
inline constexpr int kCourseNameWidth = 20;
inline constexpr int kWeeklyWidth = 3;

inline constexpr char kRosters[] = "sltcor";
inline constexpr char kTagRoster[] = "sltcor";  // cl_no + cr_no + ocl_no + sc_clno

engine::TableDef offeringsTable();
engine::TableDef rostersTable();

// The key of an offering in both tags `table` and `sltcor`: the class's `cl_no` and the
// course code, each fitted to its width.
QByteArray offeringKey(QByteArrayView clNo, QByteArrayView course);

}  // namespace lumhold::data::courses
