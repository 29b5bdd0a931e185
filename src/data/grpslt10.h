// The wish table `grpslt10` (社團志願): a free table of the data folder, one row per class
// and student whose wish dialog has been opened, with the student's ten club wishes in
// order and what the last assignment by lottery wrote.
//
//     cl_no    C8   the class code of the student's class when the wishes were entered
//     sc_stno  C8   student number
//     sc_clno  C2   the two digits of the student's seat
//     grp01 .. grp10  C3  the club numbers of wish 1 to 10, upper-cased; blank: no wish
//     pio      N4   the priority the student drew in the last lottery step taken part in
//     gp_no    C3   the student's club as the assignment copied it from the seat list;
//                   blank for no club and for "***"
//
// Rows of earlier terms stay; the assignment takes the rows whose cl_no is of the term.
// Tags: `grp` on cl_no + sc_stno, `pio` on pio.
#pragma once

#include "engine/tabledef.h"

#include <QString>

namespace lumhold::data::grpslt10 {

inline constexpr char kTable[] = "grpslt10";
inline constexpr char kTagClassStudent[] = "grp";  // cl_no + sc_stno
inline constexpr char kTagPriority[] = "pio";      // pio
inline constexpr int kWishCount = 10;
inline constexpr int kWishWidth = 3;

// "grp01" .. "grp10" for wish 1 .. 10.
QString wishField(int wish);

engine::TableDef table();

}  // namespace lumhold::data::grpslt10
