// The phrase and comment code tables: the reward phrases `awph` (獎勵片語) and the
// punishment phrases `puph` (懲罰片語), each a phrase code `au_no` with its phrase
// `au_name` in the order of the tag `au_no`, and the homeroom teachers' comments
// `comment` (導師評語), a code `cm_no` with its text `cm_txt` in the order of the tag
// `cm_no`. Codes and texts are the users' data; none of the tables checks them.
//
// Widths this system chose (Big5 bytes): au_no 3, au_name 40 (the reward and
// punishment prints take 40 bytes of a reason), cm_no 4 (the conduct worksheet looks
// up codes of at most four characters), cm_txt 60.
#pragma once

#include "engine/tabledef.h"

namespace lumhold::data::phrase {

inline constexpr char kRewardTable[] = "awph";
inline constexpr char kPunishmentTable[] = "puph";
inline constexpr char kTag[] = "au_no";
inline constexpr int kCodeWidth = 3;
inline constexpr int kPhraseWidth = 40;

// The fields and the tag `au_no` of `awph` (reward) or `puph` (punishment).
engine::TableDef rewardTable();
engine::TableDef punishmentTable();

}  // namespace lumhold::data::phrase

namespace lumhold::data::comment {

inline constexpr char kTable[] = "comment";
inline constexpr char kTag[] = "cm_no";
inline constexpr int kCodeWidth = 4;
inline constexpr int kTextWidth = 60;

// The fields and the tag `cm_no`.
engine::TableDef table();

}  // namespace lumhold::data::comment
