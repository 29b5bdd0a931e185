// The class cadre code table `stutask` (班級幹部): a free table of the data folder, one
// row per post, the code `tk_no` (one character, the value of a seat row's `sc_task`)
// with its title `tk_name`, in the order of the tag `stutask` on the code. The codes
// and titles are the users' data; there is no fixed list.
//
// `tk_name` is eight bytes wide (four Chinese characters, "風紀股長"): the title column
// of the prints and the eight blanks of a blank code take that width.
#pragma once

#include "engine/tabledef.h"

namespace lumhold::data::stutask {

inline constexpr char kTable[] = "stutask";
inline constexpr char kTag[] = "stutask";  // tk_no
inline constexpr int kCodeWidth = 1;
inline constexpr int kNameWidth = 8;

// The fields and the tag `stutask`.
engine::TableDef table();

}  // namespace lumhold::data::stutask
