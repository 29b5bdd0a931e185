// The registrar's student register (`studata`), read only: the status rule by which a
// student counts as enrolled.
//
// A student is enrolled when a register row exists and the first character of its
// status `st_neano` differs from the setting `s_e_out`, the registrar's character for a
// student who has left. A blank or empty `s_e_out` names no status, so then nobody has
// left: a missing setting must not turn the whole school into leavers.
#pragma once

#include "engine/record.h"

#include <QByteArrayView>

namespace lumhold::data {

// The register table and its tag on the student number `st_no`.
namespace studata {
inline constexpr char kTable[] = "studata";
inline constexpr char kTag[] = "studata";
}  // namespace studata

// The status `st_neano` begins with the leaving character, the first character of
// `s_e_out` (one byte, or two for a Chinese character; blank or empty: never).
bool hasLeftSchool(QByteArrayView stNeano, QByteArrayView sEOut);

// Enrolled by the register: `registerRow` is the student's `studata` row, or nullptr
// when the register has none.
bool isEnrolled(const engine::RecordView* registerRow, QByteArrayView sEOut);

}  // namespace lumhold::data
