/*
 * Writes dates as ROC or Gregorian text and reads typed ROC dates back. The writers share
 * hasRocForm() and fall back to their blank form when it is false. parseDate() trims and checks
 * the three parts as text before QDate judges whether the day exists.
 */
#include "text/rocdate.h"

namespace lumhold::text {

namespace {

// The validity test also catches null dates; 1911-12-31 is valid but gives ROC year 0, so it
// fails.
bool hasRocForm(const QDate& date) {
    return date.isValid() && rocYear(date.year()) >= 1;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The digits of one part of a typed date, blanks around it removed; empty when the
// part holds anything but 1..maxDigits digits.
QStringView digitsOf(QStringView part, qsizetype maxDigits) {
    while (!part.isEmpty() && part.front() == u' ') {
        part = part.sliced(1);
    }
    while (!part.isEmpty() && part.back() == u' ') {
        part.chop(1);
    }
    if (part.isEmpty() || part.size() > maxDigits) {
        return {};
    }
    for (QChar c : part) {
        // Compares with ASCII digits because QChar::isDigit() would also accept digits of other
        // scripts.
        if (c < u'0' || c > u'9') {
            return {};
        }
    }
    return part;
}

bool allBlank(QStringView text) {
    for (QChar c : text) {
        if (c != u' ' && c != u'/') {
            return false;
        }
    }
    return true;
}

}  // namespace

QString yearKey(int rocYear) {
    const std::array<char, 2> d = yearKeyDigits(rocYear);
    return QString::fromLatin1(d.data(), 2);
}

QString dateKeyText(const QDate& date) {
    if (!hasRocForm(date)) {
        return QString::fromUtf16(kBlankDateKeyText);
    }
    // The century is lost here: ROC 15 and ROC 115 both give "15", which parseDate() reads back as
    // 115.
    return yearKey(rocYear(date.year())) + u'/' + twoDigits(date.month()) + u'/' +
           twoDigits(date.day());
}

QString dateDisplayText(const QDate& date) {
    if (!hasRocForm(date)) {
        return {};
    }
    return QString::number(rocYear(date.year())) + u'/' + twoDigits(date.month()) + u'/' +
           twoDigits(date.day());
}

QString dateDigits(const QDate& date) {
    if (!hasRocForm(date)) {
        return QString(8, u' ');
    }
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(date.month()), twoDigits(date.day()));
}

Result<QDate> parseDate(QStringView text) {
    // allBlank() ignores slashes, so their number is limited here: "//" is a blank date, "///"
    // goes on and fails as four parts.
    if (allBlank(text) && text.count(u'/') <= 2) {
        return QDate();
    }
    const auto badForm = [&] {
        return Status::invalidArgument(
            QStringLiteral("日期「%1」的寫法不對，請以 年/月/日 輸入").arg(text.toString()));
    };
    const QList<QStringView> parts = text.split(u'/');
    if (parts.size() != 3) {
        return badForm();
    }
    const QStringView y = digitsOf(parts[0], 3);
    const QStringView m = digitsOf(parts[1], 2);
    const QStringView d = digitsOf(parts[2], 2);
    if (y.isEmpty() || m.isEmpty() || d.isEmpty()) {
        return badForm();
    }
    // The length decides, not the value: "15" becomes 115 (2026) but "015" stays 15 (1926); "00"
    // becomes 100 while "000" stays 0 and is refused below.
    const int year = y.size() == 3 ? y.toInt() : fullRocYear(y.toInt());
    const QDate date(gregorianYear(year), m.toInt(), d.toInt());
    // QDate refuses 2000-02-30 and the like itself; year 0 of the ROC has no dates.
    if (year < 1 || !date.isValid()) {
        return Status::invalidArgument(
            QStringLiteral("日期「%1」不存在").arg(text.trimmed().toString()));
    }
    return date;
}

int weekdayDigit(const QDate& date) {
    // dayOfWeek() gives 0 for an invalid date, which would pass for Sunday.
    if (!date.isValid()) {
        return -1;
    }
    return date.dayOfWeek() % 7;  // Qt counts Monday 1 .. Sunday 7
}

}  // namespace lumhold::text
