// The school calendar `weekday` (行事曆): for each school year and semester the school
// weeks "01" to "24", each with the dates of its Monday to Saturday, in the order of the
// tag `weekday` on year, semester and week (five characters: "15" "1" "03"). Readers
// seek `gvaryear` + `gvarul` + the week in two digits and take the first row found.
//
//   field     type  content
//   w_year    C2    school year, as gvaryear
//   w_ul      N1    semester, 1 上學期 or 2 下學期 (one character in the tag)
//   w_order   C2    week number, two digits with a leading zero
//   w_date1   D     Monday ... w_date6 Saturday
//   w_rest    L     the mark "休" (a week without school)
//   w_grp     L     the mark "社團" (a week with club periods)
#pragma once

#include "engine/tabledef.h"

#include <QByteArray>
#include <QString>

namespace lumhold::data::weekday {

inline constexpr char kTable[] = "weekday";
inline constexpr char kTag[] = "weekday";
inline constexpr int kYearWidth = 2;
inline constexpr int kWeekWidth = 2;
// The days of a week the calendar holds, Monday to Saturday.
inline constexpr int kDays = 6;
// The last week of a term.
inline constexpr int kLastWeek = 24;

// The fields and the tag `weekday`.
engine::TableDef table();

// The date field of day d of the week, 1 Monday to 6 Saturday ("w_date1" ...).
QString dateField(int day);

// The key a reader seeks: year (two characters), semester digit, week in two digits.
QByteArray weekKey(const QString& gvaryear, const QString& gvarul, int week);

// A typed week number as the calendar stores it: the text without blanks, filled on
// the left with zeros to two characters ("1" gives "01", an empty text "00"); a longer
// text is kept as it is.
QString padWeek(const QString& typed);

}  // namespace lumhold::data::weekday
