// The work tables of the attendance reports: what each print builds, field by field, and
// hands to its report layouts (and, for the notices, leaves for mail merge).
//
//   abstmp         the notices' letters, one row per letter: a free table in the data
//                  folder, built afresh by every print and held by that print alone
//                  from the build until its preview closes
//   曠課通知清單   the same rows as a dBASE III table in the data folder, for the mail
//                  merge of a word processor; nothing in the system reads it
//   tmp, detail    the absence detail list's students (or classes) and their days:
//                  cursors private to the run; the club version adds the club's
//                  number and name before `a_lsch`
//   tmp (weekly)   the weekly statistics' students: a cursor private to the run
//
// Fields of abstmp and 曠課通知清單, in this order (widths in Big5 bytes):
//   zip C5, p_add C60, p_pname C10, p_psex N1 (0 a woman, 1 a man), sc_stno C8,
//   cl_no C8, sc_clno C3, p_name C10, t_case N1 (1 absence notice, 2 dismissal notice),
//   date1 D, acnt1 N1 ... date9 D, acnt9 N1 (the first nine absence days of the window
//   and each day's absent periods), a N3, b N3, ac N3, ad N3, abcd N3 (periods holding
//   "A ", "B ", "AC", "AD" and extra slots holding "A ", up to the end date).
#pragma once

#include "engine/record.h"
#include "engine/tabledef.h"

#include <QString>

#include <vector>

namespace lumhold::data::absreport {

inline constexpr char kNoticeTable[] = "abstmp";
// The notice list's name as the office knows it (the file is this name + ".dbf").
inline const QString kNoticeList = QStringLiteral("曠課通知清單");
inline constexpr int kNoticeDays = 9;  // date1/acnt1 .. date9/acnt9

std::vector<engine::FieldDef> noticeFields();
// abstmp for the catalog: no tags.
engine::TableDef noticeTable();

// The detail list's `tmp`: cl_no C8, cl_name C8, sc_stno C8, sc_clno C3, abs1 .. abs6 N3
// (曠 遲 病 事 喪 公), absa .. absd N3 (早 升 午 降), [gp_no C3, gp_name C20,] a_lsch N1.
std::vector<engine::FieldDef> detailTotalsFields(bool club = false);
// The detail list's `detail`: cl_no, cl_name, sc_stno, sc_clno as in `tmp`, ab_date D,
// ab_seg1 .. ab_seg9 C2, ab_sega .. ab_segd C2 (the words of the codes), [gp_no, gp_name,]
// a_lsch N1 (1 on a probation student's first day).
std::vector<engine::FieldDef> detailDayFields(bool club = false);

// The weekly statistics' `tmp`: cl_no C8, cl_name C8, sc_stno C8, sc_clno C3, abs11 ..
// abs65 C3 ("abs" + weekday 1 to 6 + kind 1 to 5), abst1 .. abst5 C3 (the range's
// subtotals), abstt1 .. abstt5 C3 (the running totals), cl_sirno C5.
std::vector<engine::FieldDef> weeklyFields();

}  // namespace lumhold::data::absreport
