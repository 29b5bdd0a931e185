// The gate record `late`: one record per student and day on which the student came in
// late through the school gate, kept by the gate-control form and read by nobody else.
// A free table in the data folder, shared by every workstation.
//
// Fields (text unless named otherwise; widths in bytes):
//   l_date    date  the day of the record
//   intime    5     the time of day hh:mm (24-hour clock)
//   sc_no     8     the student's class code `cl_no` in the term the record was made
//   sc_clno   3     the seat in that class, as the seat list stores it ("05 ")
//   sc_stno   8     the student number as typed, blanks to the right
// Tags:
//   intime    sc_stno + l_date (yyyymmdd) + intime   21  one student's records by day;
//             the first 16 bytes key the student's record of a day
//   prn1      sc_no + sc_clno + l_date (yyyymmdd) + intime   24  the detail print
//
// The dates in both keys are the eight digits yyyymmdd, so the records of ROC 99 and
// ROC 100 stay in the order of their days.
//
// Rule of one record a day: at most one live record per student and day. The form makes
// a record through the engine's find-or-create on dayKey(), so two workstations at the
// gate recording one student at once still make one record.
#pragma once

#include "engine/tabledef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>

#include <vector>

namespace lumhold::data::late {

inline constexpr char kTable[] = "late";
inline constexpr char kTagStudentDay[] = "intime";
inline constexpr char kTagPrint[] = "prn1";

inline constexpr int kTimeWidth = 5;
inline constexpr int kDayKeyWidth = 16;  // sc_stno + yyyymmdd

std::vector<engine::FieldDef> fields();
// The table for the catalog: the five fields and the two tags.
engine::TableDef table();

// The `intime` key of a student's record of a day: the student number fitted to eight
// bytes and the date's eight digits yyyymmdd.
QByteArray dayKey(QByteArrayView studentNumber, const QDate& date);
// The `intime` key prefix of every record of a student.
QByteArray studentKey(QByteArrayView studentNumber);

}  // namespace lumhold::data::late
