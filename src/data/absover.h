// The work tables of the exam disqualification list `abs_over` and the semester absence
// totals `abs_over1`: free tables of fixed name in the shared data folder, made afresh
// by every print and held by that print alone (opened exclusively) until its preview
// closes, so two workstations never mix their rows. Each is ordered by its tag of the
// same name, the student's class and number; there is no index file of its own.
//
// `abs_over`, one row per student with qualifying records (widths in bytes):
//   cl_no     C5   the student's `class5` (the records' `ab_clno`)
//   sc_clno   C3   seat (of the first record that made the row)
//   sc_stno   C8   student number
//   d11 .. d58 N3  40 counters, "d" + weekday digit 1 (Monday) .. 5 (Friday) + period
//                  digit 1 .. 8: the counted codes of that weekday and period
//   tag abs_over  cl_no + sc_stno
//
// `abs_over1`, one row per student listed:
//   cl_no     C8   `gvaryear` + the records' `ab_clno` + `gvarul`
//   sc_stno   C8   student number
//   sc_clno   C3   seat (of the first record that made the row)
//   p_name    C10  the student's name; blank when the student has no personal record
//   a b ac ad ae af ag  N3  periods holding "A ", "B ", "AC" .. "AG"
//   tag abs_over1  cl_no + sc_stno
//
// The result cursor `abs_n` of the disqualification list (private to the print), one
// row per course offering and student at or over the course's limit:
//   cl_no C8 (the student's own class), cl_name C8, sc_stno C8, sc_clno C3, p_name C10,
//   cr_no C5 (course code), cr_name C20 (course name), limit N3, cnt N3
//
// Counters, columns and the limit hold three digits: a figure above 999 is stored as
// 999 (the comparisons are made on the figures themselves).
#pragma once

#include "engine/tabledef.h"

#include <QString>

#include <vector>

namespace lumhold::data::absover {

inline constexpr char kDisqualifyTable[] = "abs_over";
inline constexpr char kDisqualifyTag[] = "abs_over";
inline constexpr char kTotalsTable[] = "abs_over1";
inline constexpr char kTotalsTag[] = "abs_over1";
inline constexpr char kResultCursor[] = "abs_n";

// The weekdays (Monday to Friday) and periods (1 to 8) of the counter grid.
inline constexpr int kGridWeekdays = 5;
inline constexpr int kGridPeriods = 8;
// The largest figure a three-digit field holds.
inline constexpr int kMaxFigure = 999;

// "d11" .. "d58"; empty outside weekday 1 .. 5 and period 1 .. 8.
QString counterField(int weekday, int period);

engine::TableDef disqualifyTable();
engine::TableDef totalsTable();
std::vector<engine::FieldDef> resultFields();

// A figure as a three-digit field holds it: 0 .. 999.
int storedFigure(long long figure);

}  // namespace lumhold::data::absover
