// Seat keys, the leading-part match and the semester rule that picks `scou` or `scol`.
#include "data/seat.h"

#include <gtest/gtest.h>

namespace lumhold::data {
namespace {

QString S(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// The key is three characters wide: blanks around the typed text are dropped, a single digit gets
// a leading zero, and the rest is filled on the right. So " 5 " becomes "5", then "05", then "05
// ". Empty or blank input gives three blanks.
TEST(SeatTest, TypedSeatInKeyForm) {
    struct Case {
        const char* typed;
        const char* key;
    } const cases[] = {
        {"7", "07 "},  {" 5 ", "05 "}, {"05", "05 "},  {"105", "105"},   {" 7", "07 "},
        {"12", "12 "}, {"", "   "},    {"   ", "   "}, {"1234", "1234"},  // no seat: a search with
                                                                          // it finds nothing rather
                                                                          // than seat 123
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(seatKey(S(c.typed)), QLatin1String(c.key));
    }
}

// Numbers take the same form as typed seats, but 0 and 1000 fall outside what a seat can be and
// give the blank key, whereas a typed "1234" is kept whole by seatKey.
TEST(SeatTest, SeatOfNumber) {
    EXPECT_EQ(seatOfNumber(5), QStringLiteral("05 "));
    EXPECT_EQ(seatOfNumber(42), QStringLiteral("42 "));
    EXPECT_EQ(seatOfNumber(105), QStringLiteral("105"));
    EXPECT_EQ(seatOfNumber(0), QStringLiteral("   "));
    EXPECT_EQ(seatOfNumber(1000), QStringLiteral("   "));
}

// The sought text must be a prefix of the stored key, character by character. "7" misses "07 "
// because the stored key starts with "0", and "105" misses "10 " at the third character. An empty
// search matches.
TEST(SeatTest, LeadingPartMatch) {
    struct Case {
        const char* stored;
        const char* sought;
        bool found;
    } const cases[] = {
        {"07 ", "07 ", true}, {"07 ", "07", true},   {"07 ", "7", false}, {"05 ", "0", true},
        {"105", "10", true},  {"10 ", "105", false}, {"05 ", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << "|" << c.sought);
        EXPECT_EQ(seatBeginsWith(S(c.stored), S(c.sought)), c.found);
    }
    // A seat typed "7" is found by its key form.
    EXPECT_TRUE(seatBeginsWith(u"07 ", seatKey(u"7")));
}

// Only the exact text "1" picks `scou`. The value is not trimmed, so " 1" goes to `scol`, as do an
// empty semester and "3".
TEST(SeatTest, SemesterRuleAtEachUse) {
    struct Case {
        const char* semester;
        const char* table;
        const char* view;
    } const cases[] = {
        {"1", "scou", "scou_view"}, {"2", "scol", "scol_view"},  {"3", "scol", "scol_view"},
        {"", "scol", "scol_view"},  {" 1", "scol", "scol_view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.semester);
        const SeatTables t = seatTablesFor(S(c.semester));
        EXPECT_EQ(t.table, QLatin1String(c.table));
        EXPECT_EQ(t.view, QLatin1String(c.view));
        // The function that returns just the table name must agree with the pair, or callers of
        // the two would read different tables.
        EXPECT_EQ(seatTableFor(S(c.semester)), QLatin1String(c.table));
    }
}

}  // namespace
}  // namespace lumhold::data
