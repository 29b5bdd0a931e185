// The club table `grpbase`: the clubs (社團) of every term, one row per club, keyed by the
// term `yrul` and the club number. Rows of past terms stay; every club list and every
// look-up by a bare club number works on the rows whose gp_yrul equals the current
// `yrul` exactly, and the certificates look clubs of earlier terms up by the full key.
//
// Widths this system chose where the club registry leaves them open (Big5 bytes):
//   gp_room 20   a room name or code
//   gp_memo 60   a remark; its leading number is the club's capacity
//
// Tags: `grpbase` on gp_yrul + gp_no (sought with yrul + club number), `gp_no` on gp_no
// (the registry's order while the table shows one term).
#pragma once

#include "engine/record.h"
#include "engine/tabledef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace lumhold::data::grpbase {

inline constexpr char kTable[] = "grpbase";
inline constexpr char kTag[] = "grpbase";      // gp_yrul + gp_no
inline constexpr char kTagNumber[] = "gp_no";  // gp_no

// Widths in Big5 bytes.
inline constexpr int kTermWidth = 3;    // gp_yrul: year (2) + semester (1)
inline constexpr int kNumberWidth = 3;  // gp_no: "001" upward within a term
inline constexpr int kNameWidth = 20;   // gp_name
inline constexpr int kRoomWidth = 20;   // gp_room
inline constexpr int kMemoWidth = 60;   // gp_memo
inline constexpr int kCountWidth = 3;   // gp_num

// The fields in table order.
std::vector<engine::FieldDef> fields();
// The table for the catalog: the fields and the tags `grpbase` and `gp_no`.
engine::TableDef table();

// The club's capacity as the wish assignment takes it: the whole number at the start of
// the remark, leading blanks skipped ("30人" and "  30" give 30); a remark that does not
// begin with a digit gives 0, so the club takes nobody.
int capacity(QStringView memo);
int capacity(QByteArrayView memo);

// gp_num as a recount writes it: the count right-aligned in three characters ("  0",
// " 12"). A count too wide for the field gives "***", as a number that does not fit its
// width is shown elsewhere.
QByteArray memberCountText(int count);

}  // namespace lumhold::data::grpbase
