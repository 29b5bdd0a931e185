#include "data/seat.h"

#include "text/big5.h"

namespace lumhold::data {

SeatTables seatTablesFor(QStringView semester) {
    if (isFirstSemester(semester)) {
        return {QStringLiteral("scou"), QStringLiteral("scou_view")};
    }
    return {QStringLiteral("scol"), QStringLiteral("scol_view")};
}

QString seatTableFor(QStringView semester) {
    return seatTablesFor(semester).table;
}

bool isFirstSemester(QStringView semester) {
    return semester == u"1";
}

QString seatKey(QStringView typed) {
    QString seat = text::trimBlanks(typed);
    if (seat.size() == 1) {
        seat.prepend(u'0');
    }
    if (text::byteLength(seat) > kSeatWidth) {
        return seat;
    }
    return text::fitText(seat, kSeatWidth);
}

QString seatOfNumber(int seat) {
    if (seat < 1 || seat > 999) {
        return QString(kSeatWidth, u' ');
    }
    return text::fitText(QStringLiteral("%1").arg(seat, 2, 10, QLatin1Char('0')), kSeatWidth);
}

bool seatBeginsWith(QStringView storedSeat, QStringView sought) {
    return storedSeat.startsWith(sought);
}

QByteArray scoulKey(QByteArrayView clNo, QByteArrayView studentNumber) {
    return text::fitBytes(clNo, 8) + text::fitBytes(studentNumber, kStudentNumberWidth);
}

std::optional<QByteArray> seatOfClassKey(QByteArrayView clNo, QStringView typedSeat) {
    const QString seat = seatKey(typedSeat);
    if (text::byteLength(seat) > kSeatWidth) {
        return std::nullopt;
    }
    text::Result<QByteArray> bytes = text::encodeBig5(seat);
    if (!bytes) {
        return std::nullopt;
    }
    return text::fitBytes(clNo, 8) + *bytes;
}

}  // namespace lumhold::data
