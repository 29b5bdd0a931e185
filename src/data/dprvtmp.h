// The work table `dprvtmp` of the multi-year conduct summary: one row per student (a
// further row for each further 40 reward and punishment rows), in the data folder,
// where it also serves a word processor's mail merge; the summary form holds it
// exclusively while it is open and refills it only on request.
//
// Fields, in this order (text; widths in Big5 bytes):
//   cl_name 8, sc_clno 2, st_no 8, p_name 10
//   six semester blocks u1 L1 u2 L2 u3 L3 ("u" first semester, "L" second, the digit the
//   grade), each of 16 fields named stem + block:
//     aw1 aw2 aw3 pu1 pu2 pu3 2 (大功 小功 嘉獎 大過 小過 警告 counted that semester)
//     lsch 1 (empty)  absAC 3 (早午)  absBD 3 (升降)  abs1 .. abs6 3 (曠 遲 病 事 喪 公)
//     abs7 3 (empty)
//   xabsu1 xabsu2 xabsu3 xabsL1 xabsL2 xabsL3 1   full-attendance bonus
//   addu1 addu2 addu3 addL1 addL2 addL3 3         teacher's addition ("-10" keeps its sign)
//   scou1 scou2 scou3 scoL1 scoL2 scoL3 3         semester 德行
//   scot1 scot2 scot3 3                           year 德行
//   cmtu1 cmtL1 cmtu2 cmtL2 cmtu3 cmtL3 20        teacher's comment
//   at_aw1 at_aw2 at_aw3 at_pu1 at_pu2 at_pu3 2   the six items over all six semesters
//   at_tat 3                                      average of the six semester 德行
//   a_date1 8, a_beca1 40, a_item1 10 ... a_date40, a_beca40, a_item40   the entries:
//     fact date (yy/mm/dd), reason, reward or punishment words
// 254 fields.
#pragma once

#include "engine/tabledef.h"

#include <QString>
#include <QStringList>

namespace lumhold::data::dprvtmp {

inline constexpr char kTable[] = "dprvtmp";
inline constexpr int kEntries = 40;  // entry slots of one work row
inline constexpr int kFieldCount = 254;

// The blocks in field order, and the block of a grade (1 to 3) and semester.
const QStringList& blocks();  // u1 L1 u2 L2 u3 L3
QString block(int grade, bool firstSemester);

engine::TableDef table();

}  // namespace lumhold::data::dprvtmp
