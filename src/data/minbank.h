// The student-loan tables: the applications `minbank` (one per student and term), the
// work table `minbanktmp` of the copy from the previous term (the same fields, no tag)
// and the one summary record `sumbank` that the bank's summary files carry. Free tables
// in the data folder.
//
// `minbank`, widths in Big5 bytes, in the order the bank record carries them (the fields
// after a39 are not in the bank record):
//   a0 1 county letter   a1 6 school code   a2 1 division (1 day, 2 evening)
//   a3 10 ID number      a4 12 name         a5 60 household address  a6 60 mailing address
//   a7 3, a8 10, a9 5    household phone: area code, number, extension
//   a10 3, a11 10, a12 5 mailing phone     a121 10 mobile phone
//   a13 5 graduation year and month (09206)   a14 N6 loan amount
//   a16 10 spouse's ID   a1617 12 spouse's name
//   a17 10, a18 12, a19 3, a20 10, a21 5, a22 4   first guarantor: ID, name, phone, relation
//   a23 10, a24 12, a25 3, a26 10, a27 5, a28 4   second guarantor
//   a29 30 note   a30 15 department name   a3031 15 department code   a31 10 student number
//   a33 3 loan year   a34 1 semester   a35 2 education stage (11 public, 21 private)
//   a39 1 in-service class (0 no, 1 yes)
//   case N1 LoanCase   fid 10, mid 10 parents' ID numbers (or a word with 離 or 歿)
//   memo 8 support mark   a15 N6, a32 4 unused
// Tag `st_no` on a31 (the form's order); `a3` orders the export run.
//
// `sumbank`: s1 3 bank code, s2 30 bank name, s3 6 school code, s4 20 school name, s5 3
// loan year, s6 1 semester, s7 N5 count, s8 N10 amount: one line of 78 characters.
#pragma once

#include "engine/tabledef.h"

#include <QString>

#include <vector>

namespace lumhold::data::minbank {

inline constexpr char kTable[] = "minbank";
inline constexpr char kWorkTable[] = "minbanktmp";
inline constexpr char kSummaryTable[] = "sumbank";
inline constexpr char kTagStudent[] = "st_no";
inline constexpr char kTagId[] = "a3";

// `LoanCase`: the interest case of an application.
enum class LoanCase { Unset = 0, InterestFree = 1, InterestPaid = 2, HalfPaid = 3 };

// The applications' fields in table order.
std::vector<engine::FieldDef> fields();
// The fields the bank record carries, in its order (a0 to a39).
std::vector<engine::FieldDef> bankFields();
std::vector<engine::FieldDef> summaryFields();

engine::TableDef table();
engine::TableDef workTable();
engine::TableDef summaryTable();

// The loan year `a33` of a school year: the full ROC year in three digits, with leading
// zeros (91 gives "091", 115 gives "115"). The two-character `gvaryear` with a "0" in
// front would make 115 the year 15.
QString loanYear(int rocYear);

}  // namespace lumhold::data::minbank
