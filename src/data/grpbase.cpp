// The club table (see grpbase.h).
#include "data/grpbase.h"

namespace lumhold::data::grpbase {

namespace {

using engine::FieldDef;

FieldDef c(const char* name, int width) {
    return FieldDef::text(QString::fromLatin1(name), width);
}

}  // namespace

std::vector<FieldDef> fields() {
    return {
        c("gp_yrul", kTermWidth), c("gp_no", kNumberWidth), c("gp_name", kNameWidth),
        c("gp_room", kRoomWidth), c("gp_sir", 10),          c("gp_lead", 10),
        c("gp_num", kCountWidth), c("gp_memo", kMemoWidth), c("gp_mark", 1),
    };
}

namespace {

// Blanks, then digits: both single bytes in Big5, so bytes and text read alike.
// `unit(i)` gives the i-th code unit.
template <typename Unit>
int leadingNumber(qsizetype size, Unit unit) {
    qsizetype i = 0;
    while (i < size && unit(i) == ' ') {
        ++i;
    }
    int value = 0;
    for (; i < size && unit(i) >= '0' && unit(i) <= '9'; ++i) {
        if (value > 100000) {
            break;  // far beyond any club; keeps the value from overflowing
        }
        value = value * 10 + (unit(i) - '0');
    }
    return value;
}

}  // namespace

engine::TableDef table() {
    return {QString::fromLatin1(kTable),
            fields(),
            {
                engine::TagDef::on(QString::fromLatin1(kTag),
                                   {QStringLiteral("gp_yrul"), QStringLiteral("gp_no")}),
                engine::TagDef::on(QString::fromLatin1(kTagNumber), {QStringLiteral("gp_no")}),
            }};
}

int capacity(QStringView memo) {
    return leadingNumber(memo.size(), [&](qsizetype i) { return int(memo[i].unicode()); });
}

int capacity(QByteArrayView memo) {
    return leadingNumber(memo.size(),
                         [&](qsizetype i) { return int(static_cast<unsigned char>(memo[i])); });
}

QByteArray memberCountText(int count) {
    if (count < 0 || count > 999) {
        return QByteArray(kCountWidth, '*');
    }
    return QByteArray::number(count).rightJustified(kCountWidth, ' ');
}

}  // namespace lumhold::data::grpbase
