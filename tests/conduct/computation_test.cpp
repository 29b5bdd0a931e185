// The conduct score computation over one row: the deduction and reward points, the
// band bonus and percentages, the 優等 restriction, the cap, the probation modes and the
// second semester's year scores.
#include "conduct/computation.h"

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

Weights weights() {
    Weights w;
    w.awpu = {9, 3, 1};
    w.abs = {6, 2, 3, 3, 0, 0, 4, 4};
    w.cap = 98;
    return w;
}

RowValues base(double b = 80) {
    RowValues r;
    r.base = b;
    return r;
}

TEST(ConductComputationTest, DeductionAddsTheTermsBeforeRoundingOnce) {
    Weights w = weights();
    Counts c;
    c.abs[0] = 3;  // 曠 3 at 6 → 0.5
    c.abs[1] = 1;  // 遲 1 at 2 → 0.5
    EXPECT_DOUBLE_EQ(attendanceDeduction(c, w), 1);
    w.abs[0] = 3;
    w.abs[1] = 3;
    c.abs = {1, 1, 0, 0, 0, 0, 0, 0};  // 0.333 + 0.333 → 1, each alone would round to 0
    EXPECT_DOUBLE_EQ(attendanceDeduction(c, w), 1);
    // Three absences at six a point are half a point, rounded up.
    w = weights();
    c.abs = {3, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(attendanceDeduction(c, w), 1);
    c.abs = {0, 0, 0, 0, 0, 0, 1, 1};  // 0.25 + 0.25
    EXPECT_DOUBLE_EQ(attendanceDeduction(c, w), 1);
    c.abs = {0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_DOUBLE_EQ(attendanceDeduction(c, w), 0);
    // A weight of 0 costs practically nothing.
    c.abs = {0, 0, 0, 0, 40, 0, 0, 0};
    EXPECT_DOUBLE_EQ(attendanceDeduction(c, w), 0);
}

TEST(ConductComputationTest, SemesterMoralScore) {
    Weights w = weights();
    RowValues r = base();
    r.counts.aw[2] = 2;  // 嘉獎 2
    r.counts.pu[2] = 1;  // 警告 1
    r.counts.abs[0] = 3;
    r.counts.abs[1] = 1;
    r.hasRecord = true;
    Result out = computeRow(r, false, false, std::nullopt, std::nullopt, {}, w);
    EXPECT_DOUBLE_EQ(out.moral, 80);  // A 1, B 1

    r = base(85);
    r.addition = -3;
    r.other = 2;
    r.fullAttendance = 3;
    out = computeRow(r, false, false, std::nullopt, std::nullopt, {}, w);
    EXPECT_DOUBLE_EQ(out.moral, 87);
}

TEST(ConductComputationTest, GroupBandEdges) {
    struct Case {
        double g, bonus;
    } const cases[] = {
        {100, 7}, {95, 7}, {94, 5},  {90, 5},  {89, 3},   {85, 3},  {84, 1},  {80, 1},
        {79, 0},  {70, 0}, {69, -1}, {60, -1}, {59, -3},  {50, -3}, {49, -5}, {40, -5},
        {39, -7}, {1, -7}, {0.5, -7}, {0, 0},  {-5, 0},   {101, 0}, {94.5, 0}, {79.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        EXPECT_DOUBLE_EQ(groupBonus(c.g), c.bonus);
    }
}

TEST(ConductComputationTest, FirstSemesterConductByBandsOrPercent) {
    const Weights w = weights();
    struct Case {
        double moral, group;
        bool percent;
        double conduct;
    } const cases[] = {
        {80, 90, false, 85}, {80, 0, false, 80}, {85, 90, true, 86}, {85, 0, true, 68},
        {97, 96, false, 98},  // capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moral << "/" << c.group << "/" << c.percent);
        RowValues r = base(c.moral);
        r.group = c.group;
        Options o;
        o.percent = c.percent;
        const Result out = computeRow(r, false, false, std::nullopt, std::nullopt, o, w);
        EXPECT_DOUBLE_EQ(out.conduct, c.conduct);
        EXPECT_FALSE(out.yearMoral.has_value());
    }
    // 學分制 否: 德行 is 德育.
    RowValues r = base(83);
    r.group = 95;
    Options o;
    o.creditSystem = false;
    EXPECT_DOUBLE_EQ(computeRow(r, false, false, std::nullopt, std::nullopt, o, w).conduct, 83);
}

TEST(ConductComputationTest, ExcellenceRestrictionAndCap) {
    Weights w = weights();
    Options o;
    o.excellenceLimit = true;
    RowValues r = base(93);
    r.hasRecord = true;  // one 警告
    r.counts.pu[2] = 0;  // weighed elsewhere; only the record matters here
    EXPECT_DOUBLE_EQ(computeRow(r, false, false, std::nullopt, std::nullopt, o, w).moral, 89);
    r.hasRecord = false;  // only 喪 and 公
    EXPECT_DOUBLE_EQ(computeRow(r, false, false, std::nullopt, std::nullopt, o, w).moral, 93);
    // The restriction is off by default.
    r.hasRecord = true;
    EXPECT_DOUBLE_EQ(computeRow(r, false, false, std::nullopt, std::nullopt, {}, w).moral, 93);
    // The cap s_dhsco.
    w.cap = 90;
    EXPECT_DOUBLE_EQ(computeRow(base(95), false, false, std::nullopt, std::nullopt, {}, w).moral,
                     90);
}

TEST(ConductComputationTest, ProbationModes) {
    const Weights w = weights();
    RowValues r = base(70);
    r.counts.pu[0] = 1;  // 大過 1 before the probation: 9 points
    r.group = 90;
    Counts after;        // nothing since the probation
    after.aw[2] = 2;     // but two 嘉獎
    struct Case {
        ProbationMode mode;
        bool onProbation;
        double moral, conduct;
    } const cases[] = {
        {ProbationMode::None, true, 61, 66},
        {ProbationMode::Sixty, true, 60, 65},
        {ProbationMode::Sixty, false, 61, 66},
        {ProbationMode::ConditionalEntry, true, 72, 77},
        {ProbationMode::ConditionalEntry, false, 61, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << "/" << c.onProbation);
        Options o;
        o.probation = c.mode;
        const Result out = computeRow(r, false, c.onProbation, after, std::nullopt, o, w);
        EXPECT_DOUBLE_EQ(out.moral, c.moral);
        EXPECT_DOUBLE_EQ(out.conduct, c.conduct);
    }
}

TEST(ConductComputationTest, SecondSemesterYearScores) {
    const Weights w = weights();
    struct Case {
        const char* what;
        double first, firstConduct, moral;
        double limit;
        double yearMoral;
    } const cases[] = {
        {"average rounds half up", 55, 55, 62, 70, 59},
        {"raised with the limit", 55, 55, 62, 55, 60},
        {"first below the limit", 54, 54, 64, 55, 59},
        {"no first score", 0, 0, 73, 55, 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowValues r = base(c.moral);
        Options o;
        o.yearPassLimit = c.limit;
        o.creditSystem = false;
        const Result out =
            computeRow(r, true, false, std::nullopt, FirstSemester{c.first, c.firstConduct}, o, w);
        EXPECT_DOUBLE_EQ(out.moral, c.moral);
        ASSERT_TRUE(out.yearMoral.has_value());
        EXPECT_DOUBLE_EQ(*out.yearMoral, c.yearMoral);
        EXPECT_DOUBLE_EQ(*out.yearConduct, c.yearMoral);
    }
}

TEST(ConductComputationTest, SecondSemesterConductIsOnlyCapped) {
    const Weights w = weights();
    Options o;
    o.excellenceLimit = true;
    RowValues r = base(89);
    r.group = 95;  // +7 → 96 without restriction... and the cap keeps it
    r.hasRecord = true;
    const Result second = computeRow(r, true, false, std::nullopt, FirstSemester{90, 90}, o, w);
    EXPECT_DOUBLE_EQ(second.conduct, 96);
    // The year 德行 takes the restriction while it is likened to the year 德育.
    EXPECT_DOUBLE_EQ(*second.yearConduct, 89);
    o.yearConductLikeMoral = false;
    EXPECT_DOUBLE_EQ(
        *computeRow(r, true, false, std::nullopt, FirstSemester{90, 90}, o, w).yearConduct, 93);
    // The first semester restricts the same 德行.
    o.yearConductLikeMoral = true;
    EXPECT_DOUBLE_EQ(computeRow(r, false, false, std::nullopt, std::nullopt, o, w).conduct, 89);
}

TEST(ConductComputationTest, MissingFirstSemesterUsesThisSemester) {
    const Weights w = weights();
    RowValues r = base(84);
    r.group = 90;
    const Result out = computeRow(r, true, false, std::nullopt, std::nullopt, {}, w);
    EXPECT_DOUBLE_EQ(*out.yearMoral, 84);
    EXPECT_DOUBLE_EQ(out.conduct, 89);
    EXPECT_DOUBLE_EQ(*out.yearConduct, 89);
}

}  // namespace
}  // namespace lumhold::conduct
