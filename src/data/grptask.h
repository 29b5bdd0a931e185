// The club cadre code table `grptask` (社團幹部): a free table of the data folder, one
// row per post, the code `grp_no` (one character, the value of a seat row's
// `sc_grpclno`: "1" to "9" and "A" to "L") with its title `grp_name`, in the order of the
// tag `grptask` on the code. The titles are the users' data.
//
// `grp_name` is eight bytes wide, as the club certificates print their titles.
#pragma once

#include "engine/tabledef.h"

namespace lumhold::data::grptask {

inline constexpr char kTable[] = "grptask";
inline constexpr char kTag[] = "grptask";
inline constexpr int kCodeWidth = 1;
inline constexpr int kNameWidth = 8;

// The fields and the tag `grptask`.
engine::TableDef table();

}  // namespace lumhold::data::grptask
