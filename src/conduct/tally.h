// The tallies the conduct recounts and the computation make over the records other
// subsystems keep: attendance codes of `absence` rows into the eight worksheet counts,
// and the item counts of `awrec` rows into the six reward and punishment totals.
//
// Attendance: every slot that holds a counted code counts once. Periods 1 to `periods`
// (at most 9) count "A " (曠), "B " (遲), "AC"/"BC" (病), "AD"/"BD" (事), "AE"/"BE" (喪)
// and "AF"/"BF" (公); early study and noon study count "A " into 早午, flag raising and
// (unless left out) flag lowering "A " into 升降. Other leave ("AG", "BG"), entries
// written in error ("D" and a letter), leave codes in the extra slots and periods
// above `periods` count nothing.
#pragma once

#include "conduct/computation.h"
#include "engine/record.h"

#include <array>

namespace lumhold::conduct {

using AttendanceTally = std::array<long long, 8>;  // ds_abs1 .. ds_abs8
struct AwardTally {
    std::array<long long, 3> rewards{};      // 大功, 小功, 嘉獎
    std::array<long long, 3> punishments{};  // 大過, 小過, 警告
};

// Adds one attendance record's codes.
void addAttendance(AttendanceTally& tally, const engine::RecordView& absenceRow, int periods,
                   bool countFlagLowering);
// Adds one reward and punishment row's counts (data/awrec.h's count rule).
void addAwards(AwardTally& tally, const engine::RecordView& awrecRow);

// Whether the counts earn the full-attendance bonus: 曠, 遲, 病, 事, 早午 and 升降 all 0
// (喪 and 公 do not take it away).
bool fullAttendance(const AttendanceTally& tally);

// The tallies as the computation's counts.
Counts countsOf(const AttendanceTally& attendance, const AwardTally& awards);

}  // namespace lumhold::conduct
