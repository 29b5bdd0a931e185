// The department table `deptno` (科別): one row per department, in the order of its tag
// `deptno` on the code `dp_no`, the department part of every class code (characters 3
// to 5 of `cl_no`). Only `dp_no` and `dp_name` are read outside the department form.
//
// Widths this system chose where the department form leaves them open (Big5 bytes):
//   dp_name 20, dp_srtna 10, dp_cno 6, dp_mark 1, code42 6, dp_bno 6 (all text).
#pragma once

#include "engine/tabledef.h"

namespace lumhold::data::deptno {

inline constexpr char kTable[] = "deptno";
inline constexpr char kTag[] = "deptno";  // dp_no
inline constexpr int kCodeWidth = 3;
inline constexpr int kNameWidth = 20;

// The fields, in the order of the form's boxes, and the tag `deptno`.
engine::TableDef table();

}  // namespace lumhold::data::deptno
