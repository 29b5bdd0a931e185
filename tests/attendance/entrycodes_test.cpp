// The code checks of the roster grid and the personal editor: which typed cells pass the
// save (only codes of AbCode: A, B or D with a leave letter, "A ", "B ", blank), which the
// cell check warns about, and what the whole-day buttons make of a cell.
#include "attendance/entrycodes.h"

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

TEST(EntryCodes, TheSaveTakesOnlyCodesOfTheVocabulary) {
    struct Case {
        const char* cell;
        bool savable;
        bool buttonCode;
    };
    const Case cases[] = {
        {"", true, false},    {"  ", true, false},  {"A", true, true},    {"A ", true, true},
        {"B", true, true},    {"AC", true, true},   {"AG", true, true},   {"BC", true, false},
        {"BG", true, false},  {"DC", true, false},  {"DG", true, false},  {"D", false, false},
        {"D ", false, false}, {"ZC", false, false}, {"1E", false, false}, {" A", false, true},
        {"AB", false, false}, {"AH", false, false}, {"X", false, false},  {"C", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(isSavablePeriodCode(QString::fromLatin1(c.cell)), c.savable);
        EXPECT_EQ(isButtonCode(QString::fromLatin1(c.cell)), c.buttonCode);
    }
    EXPECT_FALSE(isSavablePeriodCode(QStringLiteral("甲C")));
}

TEST(EntryCodes, CellsAndStoredCodes) {
    EXPECT_EQ(typedCell(QStringLiteral("acx")), QStringLiteral("AC"));
    EXPECT_EQ(storedCode(QStringLiteral("A")), QByteArray("A "));
    EXPECT_EQ(storedCode(QString()), QByteArray("  "));
    EXPECT_EQ(cellOf("  "), QString());
    EXPECT_EQ(cellOf("BC"), QStringLiteral("BC"));
    for (int c = 0; c < kDayCells; ++c) {
        const int p = periodOfCell(c);
        if (p > 0) {
            EXPECT_EQ(cellOfPeriod(p), c);
        } else {
            EXPECT_EQ(cellOfSlot(slotOfCell(c)), c);
        }
    }
    EXPECT_EQ(fieldOfCell(0), QStringLiteral("ab_sega"));
    EXPECT_EQ(fieldOfCell(6), QStringLiteral("ab_segc"));
    EXPECT_EQ(fieldOfCell(10), QStringLiteral("ab_seg8"));
}

TEST(EntryCodes, WholeDayButtonsOnOneCell) {
    struct Case {
        WholeDay action;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {WholeDay::Absent, "", "A "},        {WholeDay::Absent, "BC", "A "},
        {WholeDay::Late, "", "B "},          {WholeDay::Sick, "", ""},
        {WholeDay::Sick, "B ", "AC"},        {WholeDay::Personal, "A ", "AD"},
        {WholeDay::Bereavement, "D ", "AE"}, {WholeDay::Official, "AC", "AF"},
        {WholeDay::Other, "", ""},           {WholeDay::Clear, "AC", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        EXPECT_EQ(wholeDayCell(c.action, QString::fromLatin1(c.before)),
                  QString::fromLatin1(c.after));
    }
}

}  // namespace
}  // namespace lumhold::attendance
