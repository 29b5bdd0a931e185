// Dates in the Republic of China calendar (ROC year = Gregorian year - 1911), in the
// forms the program writes and reads them.
//
// Keys and codes hold the year in two characters: the ROC year modulo 100, so that
// the program goes on working from ROC 100 on (2026 is ROC 115, key "15"). A person
// sees and types the full ROC year (115/12/26). A typed two-digit year yy means ROC yy
// when yy >= 50 and ROC 100 + yy below 50.
//
// A blank date (a null QDate, the empty date field) has a blank text of the width of
// its form, so fixed-width keys keep their shape. Dates before ROC 1 (1912-01-01) have
// no ROC form and are written like a blank date.
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <array>

namespace lumhold::text {

inline constexpr int kRocOffset = 1911;  // ROC year 1 is 1912

// The full ROC years a year box offers: ROC 89 (2000) to 199.
inline constexpr int kFirstFullRocYear = 89;
inline constexpr int kLastFullRocYear = 199;

// The blank key text of a blank date: two blanks, "/", two blanks, "/", two blanks.
inline constexpr char16_t kBlankDateKeyText[] = u"  /  /  ";

constexpr int rocYear(int gregorianYear) {
    return gregorianYear - kRocOffset;
}
constexpr int gregorianYear(int rocYear) {
    return rocYear + kRocOffset;
}

// The full ROC year of a typed or stored two-digit year: 50..99 stay, 0..49 gain 100
// (15 gives 115, 89 gives 89). Values outside 0..99 are returned unchanged.
constexpr int fullRocYear(int twoDigitYear) {
    return (twoDigitYear >= 0 && twoDigitYear < 50) ? twoDigitYear + 100 : twoDigitYear;
}

// The two digits of the year of keys and codes, "00" to "99": the ROC year modulo 100
// with a leading zero. The one rule for every two-character year (the term key
// `gvaryear`, class codes, sheet numbers, the yy of date keys): 115 gives "15", 89 gives
// "89", 105 gives "05", 100 gives "00", 9 gives "09".
constexpr std::array<char, 2> yearKeyDigits(int rocYear) {
    const int yy = ((rocYear % 100) + 100) % 100;
    return {static_cast<char>('0' + yy / 10), static_cast<char>('0' + yy % 10)};
}
// The same as a text.
QString yearKey(int rocYear);

// The eight-character key text yy/mm/dd with the two-digit ROC year and leading
// zeros: 2026-12-26 gives "15/12/26", 2000-07-10 gives "89/07/10", 2016-03-01 gives
// "05/03/01". A blank date gives kBlankDateKeyText.
QString dateKeyText(const QDate& date);

// The text shown to a person: full ROC year, then /mm/dd: "115/12/26", "89/07/10".
// A blank date gives the empty text.
QString dateDisplayText(const QDate& date);

// The eight digits yyyymmdd of exports (Gregorian): "20261226". A blank date gives
// eight blanks.
QString dateDigits(const QDate& date);

// Reads a typed or key date: year/month/day separated by "/", the year in one to
// three digits (one or two digits by the pivot of fullRocYear(), three as the full ROC
// year), month and day in one or two digits; blanks (U+0020) around the whole text and
// around each part are allowed, and nothing else: a tab, an ideographic space or any
// other character makes the text no date. So "115/12/26", "15/12/26", "89/7/10" and " 9/01/01" are
// dates. Empty or all-blank text (also "  /  /  ") is the blank date: success with a
// null QDate. Fails (InvalidArgument) on any other text and on a date that does not
// exist ("89/02/30", "115/13/01"): it never rolls over to another date.
Result<QDate> parseDate(QStringView text);

// The weekday digit: Sunday 0, Monday 1 .. Saturday 6; -1 for a blank date.
int weekdayDigit(const QDate& date);

}  // namespace lumhold::text
