// ROC date texts: the key form, the shown form, export digits, reading typed dates
// with the two-digit pivot, and the weekday digit.
#include "text/rocdate.h"

#include <gtest/gtest.h>

using namespace lumhold::text;

namespace {
// Gives UTF-8, so results compare directly with the char literals in the tables and print readably
// when a check fails.
std::string S(const QString& s) {
    return s.toStdString();
}
}  // namespace

// One date and its three expected texts: the key keeps two year digits, the shown form has the
// whole ROC year, and the digits use the Gregorian year.
struct FormatCase {
    const char* name;
    QDate date;
    const char* key;
    const char* shown;
    const char* digits;
};

TEST(RocDate, FormatsKeyShownAndExportTexts) {
    // The ROC year is the Gregorian year less 1911: 2026 gives 115, shown whole and keyed as 15,
    // while 2011 gives 100 and keys as 00.
    const FormatCase cases[] = {
        {"today's year", QDate(2026, 12, 26), "15/12/26", "115/12/26", "20261226"},
        {"year 89 is 2000", QDate(2000, 7, 10), "89/07/10", "89/07/10", "20000710"},
        {"last year below 100", QDate(2010, 12, 31), "99/12/31", "99/12/31", "20101231"},
        {"ROC 100 keys as 00", QDate(2011, 1, 1), "00/01/01", "100/01/01", "20110101"},
        {"ROC 105 keys with a leading zero", QDate(2016, 3, 1), "05/03/01", "105/03/01",
         "20160301"},
        {"ROC 1", QDate(1912, 1, 1), "01/01/01", "1/01/01", "19120101"},
        {"blank date", QDate(), "  /  /  ", "", "        "},
        {"before ROC 1 is blank", QDate(1911, 12, 31), "  /  /  ", "", "        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S(dateKeyText(c.date)), c.key);
        // The key has a fixed width, for the blank date too: its slashes stay and blanks stand in
        // for the digits.
        EXPECT_EQ(dateKeyText(c.date).size(), 8);
        EXPECT_EQ(S(dateDisplayText(c.date)), c.shown);
        EXPECT_EQ(S(dateDigits(c.date)), c.digits);
    }
    // The constant must equal the text made for a null date, or comparing a key with it would miss
    // blank dates.
    EXPECT_EQ(QString::fromUtf16(kBlankDateKeyText), dateKeyText(QDate()));
}

TEST(RocDate, YearKeysAndPivot) {
    const struct {
        int roc;
        const char* key;
    } keys[] = {{115, "15"}, {89, "89"}, {9, "09"}, {100, "00"}, {105, "05"}, {199, "99"}};
    for (const auto& c : keys) {
        SCOPED_TRACE(c.roc);
        EXPECT_EQ(S(yearKey(c.roc)), c.key);
    }
    // 0 to 49 gain 100 and 50 to 99 stay, so two digits cover ROC 50 to 149.
    const struct {
        int twoDigits;
        int full;
    } pivots[] = {{15, 115}, {0, 100}, {49, 149}, {50, 50}, {89, 89}, {99, 99}};
    for (const auto& c : pivots) {
        SCOPED_TRACE(c.twoDigits);
        EXPECT_EQ(fullRocYear(c.twoDigits), c.full);
    }
    EXPECT_EQ(rocYear(2026), 115);
    EXPECT_EQ(gregorianYear(89), 2000);
}

struct ParseCase {
    const char* name;
    const char16_t* text;
    QDate expected;  // null: the blank date
};

TEST(RocDate, ParsesTypedAndKeyTexts) {
    const ParseCase cases[] = {
        {"full year", u"115/12/26", QDate(2026, 12, 26)},
        {"key form after 100", u"15/12/26", QDate(2026, 12, 26)},
        {"key form before 100", u"89/07/10", QDate(2000, 7, 10)},
        {"pivot 50 stays", u"50/01/01", QDate(1961, 1, 1)},
        {"pivot 49 gains 100", u"49/01/01", QDate(2060, 1, 1)},
        {"00 is 100", u"00/01/01", QDate(2011, 1, 1)},
        {"three-digit year below 100", u"089/07/10", QDate(2000, 7, 10)},
        {"one-digit parts", u"89/7/1", QDate(2000, 7, 1)},
        {"blank-led year", u" 9/01/01", QDate(2020, 1, 1)},
        {"blanks around", u"  115/01/02 ", QDate(2026, 1, 2)},
        {"leap day 2000", u"89/02/29", QDate(2000, 2, 29)},
        {"leap day 2024", u"113/02/29", QDate(2024, 2, 29)},
        {"empty is blank", u"", QDate()},
        {"blank key text is blank", u"  /  /  ", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QDate> r = parseDate(c.text);
        // The status is streamed only when the check fails; stopping here also keeps the next line
        // from reading a missing value.
        ASSERT_TRUE(r.ok()) << S(r.status().toString());
        // Two null dates compare equal, so blank input has to succeed with a null date rather than
        // fail.
        EXPECT_EQ(*r, c.expected);
    }
}

TEST(RocDate, RefusesImpossibleDatesInsteadOfRollingOver) {
    // Some rows hang on the leap year: ROC 89 is 2000, whose February ends on the 29th, and ROC 90
    // is 2001, which has no 29 February. Others break the form: a part too long, missing or extra,
    // a sign, or a full-width digit.
    const char16_t* cases[] = {
        u"89/02/30",   u"90/02/29",  u"115/13/01", u"115/00/10", u"115/12/32", u"115/04/31",
        u"000/01/01",  u"115/12/00", u"abc",       u"89-07-10",  u"89/07",     u"89/07/10/1",
        u"1150/01/01", u"89/ /10",   u"89/07/1a",  u"８9/07/10", u"+89/07/10", u"89/007/10",
    };
    for (const char16_t* text : cases) {
        SCOPED_TRACE(S(QString::fromUtf16(text)));
        const Result<QDate> r = parseDate(text);
        // The message operand runs only if the parse wrongly succeeded, which is the one case
        // where r has a value to show.
        ASSERT_FALSE(r.ok()) << S(r->toString(Qt::ISODate));
        EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
        // The refusal must quote the text it was given, so that a user can find the bad entry.
        EXPECT_TRUE(r.status().message().contains(QString::fromUtf16(text).trimmed()))
            << S(r.status().message());
    }
}

TEST(RocDate, KeyTextReadsBackToTheSameDate) {
    // The range is ROC 50 to 149, the hundred years a two-digit key can tell apart. 1 January 2061
    // would be ROC 150, key as 50 and read back as 1961. Steps of 13 days vary the day and month
    // without trying every date.
    for (QDate d(1961, 1, 1); d < QDate(2061, 1, 1); d = d.addDays(13)) {
        ASSERT_EQ(parseDate(dateKeyText(d)).value(), d) << S(dateKeyText(d));
        ASSERT_EQ(parseDate(dateDisplayText(d)).value(), d) << S(dateDisplayText(d));
    }
}

// yearKey wrote ROC 100 to 109 as " 0" to " 9" while date keys wrote "00" to "09", so a
// term's key and the year of its dates' keys disagreed from ROC 100 on.
TEST(RocDate, YearKeyOfRoc100To109HadABlankWhereDateKeysHadAZero) {
    for (int roc = 1; roc <= 199; ++roc) {
        SCOPED_TRACE(roc);
        const QString key = yearKey(roc);
        // The size is asserted first because the next line indexes both characters.
        ASSERT_EQ(key.size(), 2);
        EXPECT_TRUE(key[0].isDigit() && key[1].isDigit()) << S(key);
        // Any day of the year would do, as only the first two characters are compared.
        EXPECT_EQ(key, dateKeyText(QDate(gregorianYear(roc), 3, 1)).left(2));
        EXPECT_EQ(key.toInt(), roc % 100);
    }
}

// A tab or an ideographic space inside a date was taken for a blank ("115/12/\t26" read
// as 26 December): a date text holds digits, "/" and blanks only.
TEST(RocDate, DateWithATabOrIdeographicSpaceInsideWasRead) {
    // QString::trimmed() counts the tab, the newline, U+00A0 and U+3000 as white space, so a
    // parser that trims with it would accept the rows with one at either end.
    const char16_t* cases[] = {
        u"115/12/\t26", u"115/12/26\t", u"\t115/12/26", u"115/12/\u300026", u"\u3000115/12/26",
        u"115/\u300012/26", u"115/12/26\u3000", u"115/12/\n26", u"115/12/\u00a026",
    };
    for (const char16_t* text : cases) {
        SCOPED_TRACE(S(QString::fromUtf16(text)));
        const Result<QDate> r = parseDate(text);
        ASSERT_FALSE(r.ok()) << S(r->toString(Qt::ISODate));
        EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
    }
    // Blanks around the parts stay allowed.
    EXPECT_EQ(parseDate(u" 115/ 12 /26 ").value(), QDate(2026, 12, 26));
}

// Qt's dayOfWeek() runs from Monday 1 to Sunday 7, so Sunday has to become 0 here. A null date
// needs -1, since 0 already means Sunday.
TEST(RocDate, WeekdayDigitCountsFromSunday) {
    const struct {
        QDate date;
        int digit;
    } cases[] = {
        {QDate(2026, 12, 27), 0},  // Sunday
        {QDate(2026, 12, 28), 1},
        {QDate(2000, 7, 10), 1},
        {QDate(2024, 2, 29), 4},
        {QDate(2026, 12, 26), 6},  // Saturday
        {QDate(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.date.toString(Qt::ISODate)));
        EXPECT_EQ(weekdayDigit(c.date), c.digit);
    }
}
