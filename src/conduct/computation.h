// The conduct score computation of `dscocal`, as pure functions over one worksheet row:
// the semester 德育 (moral education) from the base score, the additions, the
// attendance counts and the reward and punishment totals; the semester 德行 (conduct)
// from 德育 and the 群育 (group) score, by the bands of the group score or by
// percentages; and in the second semester the year scores from the first semester's.
//
// Values are the numbers the worksheet texts hold (data/dscou.h's codec). The tests of
// 90, 60 and the cap compare the unrounded value; a score is stored rounded to a whole
// number, halves away from zero. The year averages round halves up.
//
// The 優等 (excellent) restriction: a row with a record (a punishment, or any absence,
// lateness, sick or personal leave, early-study, noon-study or flag miss) cannot keep a
// score of 90 or more; it becomes 89. Bereavement and official leave are no record.
#pragma once

#include "engine/record.h"

#include <QByteArrayView>

#include <array>
#include <optional>

namespace lumhold::conduct {

// The weights and limits of the settings.
struct Weights {
    std::array<double, 3> awpu{1, 1, 1};  // s_awpu1..3: points per 大功/過, 小功/過, 嘉獎/警告
    // s_abs1..8: occurrences that cost one point; 0 means 9999 (practically nothing).
    std::array<double, 8> abs{1, 1, 1, 1, 1, 1, 1, 1};
    double cap = 98;       // s_dhsco
    double moralPercent = 80;  // s_a2p
    double groupPercent = 20;  // s_a4p
};

enum class ProbationMode {
    None,              // "無": a student on probation is computed as any other
    Sixty,             // "留查德育60分": 德育 is 60
    ConditionalEntry,  // "條件入學模式": only what happened after the probation counts
};

// The options of one run.
struct Options {
    bool excellenceLimit = false;  // "優等限制：" 是
    bool creditSystem = true;      // "學分制：" 是
    ProbationMode probation = ProbationMode::None;
    bool yearConductLikeMoral = true;  // "德行比照德育計算"
    bool percent = false;              // "百分制算法" (s_pcent)
    double yearPassLimit = 55;         // "[學年平均及格限制]" (s_a2u_lim)
};

// The counts of one row as numbers.
struct Counts {
    std::array<double, 8> abs{};  // ds_abs1..8
    std::array<double, 3> aw{};   // ds_aw1..3
    std::array<double, 3> pu{};   // ds_pu1..3
};

// One worksheet row as the computation reads it.
struct RowValues {
    double base = 0;      // ds_bas
    double addition = 0;  // ds_add
    double other = 0;     // ds_other
    double fullAttendance = 0;  // ds_xabs
    double group = 0;     // ds_gp
    Counts counts;
    // Whether the row holds a record for the 優等 restriction (by the texts: any of
    // ds_pu1..3, ds_abs1..4, ds_abs7, ds_abs8 not blank).
    bool hasRecord = false;
};

// Reads a stored worksheet row.
RowValues rowValues(const engine::RecordView& row);

// The first-semester scores the second semester averages with.
struct FirstSemester {
    double moral = 0;    // F
    double conduct = 0;  // FD
};

struct Result {
    double moral = 0;    // ds_sco, unrounded
    double conduct = 0;  // ds_dsco
    // Second semester only.
    std::optional<double> yearMoral;    // ds_scot
    std::optional<double> yearConduct;  // ds_dscot
};

// A = the rewards less the punishments, by the points of each weight.
double rewardPoints(const Counts& c, const Weights& w);
// B = the attendance deduction: the eight counts over their weights, added, then
// rounded once.
double attendanceDeduction(const Counts& c, const Weights& w);
// The band bonus of a group score: +7 for 95-100 down to -7 above 0 and below 40; 0 for
// 0, negative, above 100 and fractions between two bands.
double groupBonus(double group);
// The semester 德行 from a stored 德育 and the group score (學分制 是).
double semesterConduct(double moral, double group, const Options& o, const Weights& w);

// The computation of one row. `onProbation`: the remark marks probation (and it was not
// reformed). `afterProbation`: with ConditionalEntry and on probation, the counts of what
// happened after the probation (rewards and punishments from the reward record,
// attendance from the attendance table). `first`: second semester only, the first
// semester's scores, or nothing when no source has them (the year scores are then this
// semester's).
Result computeRow(const RowValues& row, bool secondSemester, bool onProbation,
                  const std::optional<Counts>& afterProbation,
                  const std::optional<FirstSemester>& first, const Options& o,
                  const Weights& w);

// Whole-number rounding with halves up, as the year averages and the deduction round.
double roundHalfUp(double v);

}  // namespace lumhold::conduct
