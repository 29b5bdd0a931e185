// The exam disqualification list's numbers: the ratio box as typed, the weekly periods
// as stored, the limit's rounding, and the weekday by period grid with the timetable's
// lesson slots.
#include "attendreports/abs_over.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::attendreports;

namespace {

TEST(AbsOverRatio, ReadsDecimalsAndFractionsAndRefusesTheRest) {
    struct Case {
        const char* typed;
        std::optional<Fraction> ratio;
    };
    const Case cases[] = {
        {"1/3", Fraction{1, 3}},     {" 1 / 3 ", Fraction{1, 3}}, {"2/6", Fraction{2, 6}},
        {"0.5", Fraction{5, 10}},    {".5", Fraction{5, 10}},     {"1", Fraction{1, 1}},
        {"1.", Fraction{1, 1}},      {"0.35", Fraction{35, 100}},
        // refused: not a number, an expression, a zero or negative ratio, no denominator
        {"", std::nullopt},          {"abc", std::nullopt},       {"1/0", std::nullopt},
        {"0", std::nullopt},         {"0/3", std::nullopt},       {"-1/3", std::nullopt},
        {"1/3+1", std::nullopt},     {"1/-3", std::nullopt},      {"0.5/2", std::nullopt},
        {"1//3", std::nullopt},      {".", std::nullopt},         {"1e2", std::nullopt},
        {"2*3", std::nullopt},       {"1/3/2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const text::Result<Fraction> r = parseRatio(QString::fromUtf8(c.typed));
        if (c.ratio) {
            ASSERT_TRUE(r.ok()) << r.status().toString().toStdString();
            EXPECT_EQ(*r, *c.ratio);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.status().message(), absOverText::kBadRatio);
        }
    }
}

TEST(AbsOverLimit, IsWeeklyPeriodsTimesWeeksTimesRatioRoundedHalfAway) {
    struct Case {
        const char* weekly;
        int weeks;
        const char* ratio;
        long long limit;
    };
    const Case cases[] = {
        {"3", 18, "1/3", 18},   // exact
        {"1", 17, "1/2", 9},    // 8.5 goes up
        {"2", 17, "1/3", 11},   // 11.33 goes down
        {"1", 17, "0.5", 9},    // the same as a decimal
        {"5", 18, "0.35", 32},  // 31.5 exactly, no binary fraction error
        {"2.5", 18, "1/3", 15}, // weekly periods with a fraction
        {" 4", 18, "1/3", 24},  // blanks before the stored number
        {"4節", 18, "1/3", 24}, // text after it
        {"1", 1, "1/3", 0},     // below a half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weekly) + " x " + std::to_string(c.weeks) + " x " + c.ratio);
        const text::Result<Fraction> ratio = parseRatio(QString::fromUtf8(c.ratio));
        ASSERT_TRUE(ratio.ok());
        EXPECT_EQ(courseLimit(weeklyPeriods(QByteArray(c.weekly)), c.weeks, *ratio), c.limit);
    }
}

TEST(AbsOverLimit, WeeklyPeriodsThatAreNoNumberAreNone) {
    for (const char* stored : {"", "  ", "x", "-"}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(weeklyPeriods(QByteArray(stored)).num, 0);
    }
}

TEST(AbsOverGrid, WeekdaysAreMondayToFridayOnly) {
    EXPECT_EQ(gridWeekday(QDate(2026, 10, 5)), 1);   // Monday
    EXPECT_EQ(gridWeekday(QDate(2026, 10, 9)), 5);   // Friday
    EXPECT_EQ(gridWeekday(QDate(2026, 10, 10)), std::nullopt);  // Saturday
    EXPECT_EQ(gridWeekday(QDate(2026, 10, 11)), std::nullopt);  // Sunday
    EXPECT_EQ(gridWeekday(QDate()), std::nullopt);
}

TEST(AbsOverGrid, SlotsAddTheirCellsAndOnlyCellsOfTheGrid) {
    WeekGrid g;
    g.add(1, 3);
    g.add(1, 3);
    g.add(5, 8);
    g.add(6, 1);  // Saturday: no cell
    g.add(1, 9);  // period 9: no cell
    g.add(0, 1);
    EXPECT_EQ(g.at(1, 3), 2);
    EXPECT_EQ(g.at(5, 8), 1);
    EXPECT_EQ(g.at(6, 1), 0);
    struct Case {
        std::vector<QByteArray> lessonSlots;
        long long sum;
    };
    const Case cases[] = {
        {{"13"}, 2},
        {{"13", "58"}, 3},
        {{"13", "13"}, 4},           // a cell named twice counts twice
        {{"  ", "", "13"}, 2},       // empty slots add nothing
        {{"61", "19", "03", "10"}, 0},  // Saturday, period 9, no weekday, period 0
        {{"1"}, 0},
        {{"x3"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.sumOfSlots(c.lessonSlots), c.sum) << c.lessonSlots.front().toStdString();
    }
}

TEST(AbsOverGrid, ARecordTakesPartWhenAPeriodHoldsAnAbsenceOfAnyKind) {
    using P = std::array<QByteArray, 8>;
    EXPECT_TRUE(hasAbsenceInPeriods(P{"  ", "A "}));
    EXPECT_TRUE(hasAbsenceInPeriods(P{"", "", "", "", "", "", "", "AG"}));
    EXPECT_FALSE(hasAbsenceInPeriods(P{"B ", "BC", "BD", "BE", "BF", "BG"}));  // late only
    EXPECT_FALSE(hasAbsenceInPeriods(P{}));
}

}  // namespace
