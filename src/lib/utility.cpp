// Numerals, attendance code words and reward sentences (see utility.h).
#include "lib/utility.h"

#include "text/big5.h"

#include <QChar>

#include <cstdint>

namespace lumhold::lib {

namespace {

// The digit words start at 1, so digit d is at index d - 1 and a zero must be skipped before the
// look-up.
struct NumeralWords {
    const char16_t* digits;  // the words of 1 to 9
    QChar tens;
};

constexpr NumeralWords kOrdinary{u"一二三四五六七八九", u'十'};
constexpr NumeralWords kFormal{u"壹貳參肆伍陸柒捌玖", u'拾'};

constexpr QChar kIdeographicSpace = u'\u3000';

// 0 to 9999 place by place: a zero writes nothing, a tens digit 1 is the unit alone.
QString fourPlaces(int n, const NumeralWords& w) {
    // Indexed by place; entry 0 is a filler, since the ones place has no unit and is not appended
    // below.
    const QChar units[4] = {QChar(), w.tens, u'佰', u'仟'};
    QString out;
    for (int place = 3, scale = 1000; place >= 0; --place, scale /= 10) {
        const int digit = (n / scale) % 10;
        if (digit == 0) {
            continue;
        }
        // For 2015 the digits 2, 0, 1, 5 give 二仟, nothing, 十 and 五, so the result is 二仟十五.
        if (!(place == 1 && digit == 1)) {
            out += QChar(w.digits[digit - 1]);
        }
        if (place > 0) {
            out += units[place];
        }
    }
    return out;
}

// Splits off the highest group, words it by recursion and appends its unit. 120345 is 12 and 345:
// 十二, 萬, then 三佰四十五.
QString numeral(std::int64_t n, const NumeralWords& w) {
    // The callers pass an int, so the 64-bit parameter lets even the smallest int be negated
    // without overflow.
    if (n < 0) {
        return QStringLiteral("負") + numeral(-n, w);
    }
    constexpr std::int64_t kWan = 10000;
    constexpr std::int64_t kYi = kWan * kWan;
    // This test must come before the one for 萬, which relies on n being below 億. A zero remainder
    // adds nothing: 200000000 is 二億.
    if (n >= kYi) {
        return numeral(n / kYi, w) + u'億' + numeral(n % kYi, w);
    }
    // Here n / kWan is at most 9999, so both halves fit the four places that fourPlaces handles.
    if (n >= kWan) {
        return numeral(n / kWan, w) + u'萬' + fourPlaces(static_cast<int>(n % kWan), w);
    }
    return fourPlaces(static_cast<int>(n), w);
}

// Field text for wording only: the stored bytes as text, with any byte that is not a
// whole Big5 character shown as '?', so a damaged field still gives a printable word.
QString wordText(QByteArrayView bytes) {
    if (auto decoded = text::decodeBig5(bytes)) {
        return *decoded;
    }
    QString out;
    for (char c : bytes) {
        // One character is written for each byte, so a damaged two-byte code keeps its length of
        // two, which the code look-ups depend on.
        out += static_cast<unsigned char>(c) < 0x80 ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return out;
}

// The comparison covers both characters, trailing blank included, so callers must pass the field
// untrimmed. extraSlot changes the word for "A " and "B " alone.
QString codeWord(QStringView code, bool extraSlot) {
    if (code == u"A ") {
        return extraSlot ? QStringLiteral("缺") : QStringLiteral("曠");
    }
    if (code == u"B ") {
        return extraSlot ? QStringLiteral("缺") : QStringLiteral("遲");
    }
    if (code == u"AC")
        return QStringLiteral("病");
    if (code == u"AD")
        return QStringLiteral("事");
    if (code == u"AE")
        return QStringLiteral("喪");
    if (code == u"AF")
        return QStringLiteral("公");
    if (code == u"AG")
        return QStringLiteral("其");
    return {};
}

// The value of a count: its digit, 0 for anything else.
int countValue(const QString& count) {
    const QString t = text::trimBlanks(count);
    // The length test comes first, so an empty text is not indexed, and the result stays within 0
    // to 9.
    return t.size() == 1 && t[0] >= u'0' && t[0] <= u'9' ? t[0].unicode() - u'0' : 0;
}

bool isBlank(const QString& count) {
    return text::trimBlanks(count).isEmpty();
}

// Both tables follow the element order of the arrays in AwPuCounts, because itemsText pairs word
// and count by index.
constexpr const char16_t* kRewardWords[3] = {u"大功", u"小功", u"嘉獎"};
constexpr const char16_t* kPunishmentWords[3] = {u"大過", u"小過", u"警告"};

// One kind's text, each given item worded by `countWords`.
template <typename CountWords>
QString itemsText(const std::array<QString, 3>& counts, const char16_t* const (&words)[3],
                  CountWords countWords) {
    QString out;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The test is for blank, not for zero, so a stored "0" still writes its item.
        if (!isBlank(counts[i])) {
            out += QString::fromUtf16(words[i]) + countWords(counts[i]);
        }
    }
    return out;
}

template <typename CountWords>
QString sentence(const AwPuCounts& counts, CountWords countWords) {
    const QString rewards = itemsText(counts.rewards, kRewardWords, countWords);
    // Each given item adds at least its word, so an empty rewards text proves that no reward was
    // given and the punishments may be used.
    return !rewards.isEmpty() ? rewards
                              : itemsText(counts.punishments, kPunishmentWords, countWords);
}

}  // namespace

QString NTCONVERT1(int number) {
    QString out = numeral(number, kOrdinary);
    // The test counts characters of the finished text, so 11 (十一) and -1 (負一) are already wide
    // enough.
    if (out.size() < 2) {
        out.prepend(kIdeographicSpace);
    }
    return out;
}

QString NTCONVERT2(int number) {
    return numeral(number, kOrdinary);
}

QString NtConvert(int number) {
    return numeral(number, kFormal);
}

QString ABdsp1(QStringView code) {
    return codeWord(code, false);
}

QString ABdsp1(QByteArrayView code) {
    return codeWord(wordText(code), false);
}

QString ABdsp2(QStringView code) {
    return codeWord(code, true);
}

QString ABdsp2(QByteArrayView code) {
    return codeWord(wordText(code), true);
}

QString absenceSlotField(int slot) {
    if (slot >= kFirstAbsenceSlot && slot <= kLastPeriodSlot) {
        return QStringLiteral("ab_seg%1").arg(slot);
    }
    if (slot > kLastPeriodSlot && slot <= kLastAbsenceSlot) {
        // Slot 10 gives offset 0 and so 'a'; slot 13 gives offset 3 and so 'd'.
        return QStringLiteral("ab_seg") + QChar(u'a' + (slot - kLastPeriodSlot - 1));
    }
    return {};
}

QString ABdspWord(int slot, QByteArrayView value) {
    if (slot < kFirstAbsenceSlot || slot > kLastAbsenceSlot) {
        return {};
    }
    QString v = wordText(value);
    // Blanks go from every position, so "A " and " A" both become the single character A, and the
    // length left decides which switch applies.
    v.remove(u' ');
    if (v.isEmpty()) {
        return QStringLiteral("  ");
    }
    if (v.size() == 1) {
        switch (v[0].unicode()) {
            case u'A':
                return slot <= kLastPeriodSlot ? QStringLiteral("曠") : QStringLiteral("×");
            case u'B':
                return QStringLiteral("遲");
            case u'C':
                return QStringLiteral("早");
            default:
                return v;
        }
    }
    // The first character is not looked at, so "BC" gives 病 just as "AC" does, unlike codeWord,
    // which knows "AC" alone. The empty and one-character cases have returned by now, so index 1
    // exists.
    switch (v[1].unicode()) {
        case u'C':
            return QStringLiteral("病");
        case u'D':
            return QStringLiteral("事");
        case u'E':
            return QStringLiteral("喪");
        case u'F':
            return QStringLiteral("公");
        case u'G':
            return QStringLiteral("其");
        default:
            return v;
    }
}

QString AwPuWD(const AwPuCounts& counts) {
    return sentence(counts, [](const QString& count) {
        const int value = countValue(count);
        // NtConvert(0) is an empty text, so zero needs its own word here; "2" gives 貳次.
        return (value == 0 ? QStringLiteral("零") : NtConvert(value)) + u'次';
    });
}

QString AwPuWD1(const AwPuCounts& counts) {
    return sentence(counts, [](const QString& count) { return text::trimBlanks(count); });
}

}  // namespace lumhold::lib
