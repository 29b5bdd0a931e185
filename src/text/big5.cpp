/*
 * Converts between code page 950 bytes and QString, and measures, cuts, pads, trims and searches
 * text by its width in those bytes. Conversion takes a short way for pure ASCII, then a strict
 * codec pass, and only after a failure walks the characters to name the one at fault. The cutting
 * functions come in pairs, one for bytes and one for QString, that share window() and replace a
 * character cut in half by spaces, so widths stay exact. Byte functions walk from the start of the
 * text, because a byte taken alone does not tell whether it begins a character or ends one.
 */
#include "text/big5.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace lumhold::text {

namespace {

// ICU's windows-950 table. "CP950" names IBM-950 there, which has no euro sign.
constexpr const char* kCodec = "windows-950";

// In bytes this is A1 40, the pair trimBlankBytes() looks for; the two must stay in step.
constexpr char16_t kIdeographicSpace = 0x3000;

QString hexBytes(QByteArrayView bytes) {
    QString out;
    for (char c : bytes) {
        if (!out.isEmpty()) {
            out += u' ';
        }
        // Plain char may be signed; without the cast, byte A4 would be formatted as a negative
        // number.
        out += QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
    return out.toUpper();
}

// Decodes one character's bytes alone; false when they have no character.
bool decodesCleanly(QByteArrayView unit) {
    // Stateless makes an incomplete character at the end an error instead of something kept for a
    // next call. ConvertInitialBom keeps a leading byte order mark as a character instead of
    // dropping it silently.
    QStringDecoder decoder(
        kCodec, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString s = decoder.decode(unit);
    return !decoder.hasError() && !s.contains(QChar::ReplacementCharacter);
}

// Encodes strictly: false when the codec reports an error or the bytes do not decode
// back to the text. The second test matters: ICU drops characters such as U+FEFF and
// U+200B that it treats as ignorable, without reporting an error.
bool encodeStrict(QStringView text, QByteArray& out) {
    QStringEncoder encoder(
        kCodec, QStringEncoder::Flag::Stateless | QStringEncoder::Flag::ConvertInitialBom);
    // `out` is overwritten even when the result is false, so its bytes count only after true.
    out = encoder.encode(text);
    if (encoder.hasError()) {
        return false;
    }
    QStringDecoder decoder(
        kCodec, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString back = decoder.decode(out);
    return !decoder.hasError() && back == text;
}

// The UTF-16 length of the code point starting at text[i] (2 for a surrogate pair).
qsizetype unitLength(QStringView text, qsizetype i) {
    // A surrogate without its partner counts as one unit, so a walk by this length still advances
    // and never reads past the end.
    if (QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
        return 2;
    }
    return 1;
}

char32_t codePointAt(QStringView text, qsizetype i, qsizetype len) {
    if (len == 2) {
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    return text[i].unicode();
}

// Clamps a (pos, n) byte window to [begin, end) over a run `total` bytes wide.
void window(qsizetype total, qsizetype pos, qsizetype n, qsizetype& begin, qsizetype& end) {
    begin = std::max<qsizetype>(pos, 0);
    // A negative `n` means up to the end. A huge `n` is caught before the sum, so it cannot
    // overflow. With 10 bytes, pos 8 and n 5 give 8 to 10; pos 12 and n 3 give begin 12 and end
    // 10, which callers must treat as empty.
    end = (n < 0 || n > total) ? total : std::min(total, begin + n);
}

// True when every byte is ASCII: code page 950 maps those bytes to themselves, so the
// text needs no codec (seat numbers, class codes, dates, most keys).
bool allAscii(QByteArrayView bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool allAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

Result<QString> decodeBig5(QByteArrayView bytes) {
    if (allAscii(bytes)) {
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(
        kCodec, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError() && !text.contains(QChar::ReplacementCharacter)) {
        return text;
    }
    // Find the first character at fault, walking the byte structure.
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype len = isLeadByte(bytes[i]) ? 2 : 1;
        // A lead byte at the very end lacks its second half. For 41 A4 the walk passes 41, then
        // finds 1 + 2 > 2 and reports byte 2, counted from one.
        if (i + len > bytes.size()) {
            return Status::invalidArgument(
                QStringLiteral("第 %1 位元組的 Big5 位元組 %2 只有半個字")
                    .arg(i + 1)
                    .arg(hexBytes(bytes.sliced(i))));
        }
        if (!decodesCleanly(bytes.sliced(i, len))) {
            return Status::invalidArgument(
                QStringLiteral("第 %1 位元組的 Big5 位元組 %2 沒有對應的字")
                    .arg(i + 1)
                    .arg(hexBytes(bytes.sliced(i, len))));
        }
        i += len;
    }
    // Reached when each character decodes alone although the whole did not.
    return Status::invalidArgument(QStringLiteral("Big5 文字無法轉換"));
}

qsizetype firstUnencodable(QStringView text) {
    if (allAscii(text)) {
        return -1;
    }
    QByteArray bytes;
    if (encodeStrict(text, bytes)) {
        return -1;
    }
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = unitLength(text, i);
        // Each character is encoded alone, with `bytes` as scratch space. ASCII is skipped, as it
        // cannot be at fault.
        if (text[i].unicode() >= 0x80 && !encodeStrict(text.sliced(i, len), bytes)) {
            return i;
        }
        i += len;
    }
    // -1 also comes back when the whole text fails but no single character does; encodeBig5() has
    // a general message for that case.
    return -1;
}

Result<QByteArray> encodeBig5(QStringView text) {
    if (allAscii(text)) {
        return text.toLatin1();
    }
    QByteArray bytes;
    if (encodeStrict(text, bytes)) {
        return bytes;
    }
    const qsizetype at = firstUnencodable(text);
    if (at < 0) {
        return Status::invalidArgument(QStringLiteral("文字無法以 Big5 儲存"));
    }
    const qsizetype len = unitLength(text, at);
    const char32_t cp = codePointAt(text, at, len);
    qsizetype position = 1;  // in characters as a person counts them
    // Stepping by unitLength() counts a surrogate pair once: after one such pair the next
    // character is at index 2 but is reported as number 2, not 3.
    for (qsizetype i = 0; i < at; i += unitLength(text, i)) {
        ++position;
    }
    // Control characters and lone surrogates are shown as "?", leaving the U+ code to identify
    // them.
    const bool printable = QChar::isPrint(cp) && !QChar::isSurrogate(cp);
    return Status::invalidArgument(
        QStringLiteral("第 %1 字「%2」(U+%3) 無法以 Big5 儲存")
            .arg(position)
            .arg(printable ? text.sliced(at, len).toString() : QStringLiteral("?"))
            .arg(QStringLiteral("%1")
                     .arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0'))
                     .toUpper()));
}

int big5Width(char32_t ch) {
    // The only characters above ASCII with one-byte codes in code page 950.
    if (ch < 0x80 || ch == 0x80 || ch == 0xF8F8) {
        return 1;
    }
    // Characters that code page 950 lacks count as two as well, so byteLength() gives a width even
    // for text that encodeBig5() refuses.
    return 2;
}

qsizetype byteLength(QStringView text) {
    qsizetype total = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = unitLength(text, i);
        total += big5Width(codePointAt(text, i, len));
        i += len;
    }
    return total;
}

QByteArray midBytes(QByteArrayView big5, qsizetype pos, qsizetype n) {
    qsizetype begin = 0;
    qsizetype end = 0;
    window(big5.size(), pos, n, begin, end);
    QByteArray out;
    if (begin >= end) {
        return out;
    }
    out.reserve(end - begin);
    // The walk starts at 0, not at `begin`, which may fall on a second byte. For A4 40 A4 41 with
    // pos 1 and n 2, the window 1 to 3 takes half of each character, and the result is two spaces.
    for (qsizetype i = 0; i < end;) {
        const qsizetype len = isLeadByte(big5[i]) ? 2 : 1;
        const qsizetype from = std::max(i, begin);
        const qsizetype to = std::min(i + len, end);
        if (from < to) {
            if (from == i && to == i + len && i + len <= big5.size()) {
                out.append(big5.sliced(i, len));
            } else {
                out.append(to - from, ' ');  // half a character
            }
        }
        i += len;
    }
    return out;
}

QByteArray leftBytes(QByteArrayView big5, qsizetype n) {
    // midBytes() reads a negative count as "to the end", so it must be caught here to mean
    // nothing.
    return n <= 0 ? QByteArray() : midBytes(big5, 0, n);
}

QByteArray fitBytes(QByteArrayView big5, qsizetype width) {
    if (width <= 0) {
        return {};
    }
    QByteArray out = leftBytes(big5, width);
    // leftBytes() gives at most `width` bytes, so the count is never negative. A4 40 A4 41 fitted
    // to 3 becomes A4 40 and a space, the half character already blanked.
    out.append(width - out.size(), ' ');
    return out;
}

QString midText(QStringView text, qsizetype pos, qsizetype n) {
    qsizetype begin = 0;
    qsizetype end = 0;
    window(byteLength(text), pos, n, begin, end);
    QString out;
    if (begin >= end) {
        return out;
    }
    qsizetype at = 0;  // byte position of character i
    // `i` counts UTF-16 units while `at` counts bytes. In "A中B" the characters cover bytes 0, 1 to
    // 2 and 3; pos 2 and n 2 take the second half of 中 and all of B, giving " B".
    for (qsizetype i = 0; i < text.size() && at < end;) {
        const qsizetype len = unitLength(text, i);
        const int width = big5Width(codePointAt(text, i, len));
        const qsizetype from = std::max(at, begin);
        const qsizetype to = std::min(at + width, end);
        if (from < to) {
            if (from == at && to == at + width) {
                out.append(text.sliced(i, len));
            } else {
                out.append(QString(to - from, u' '));
            }
        }
        at += width;
        i += len;
    }
    return out;
}

QString leftText(QStringView text, qsizetype n) {
    return n <= 0 ? QString() : midText(text, 0, n);
}

QString fitText(QStringView text, qsizetype width) {
    if (width <= 0) {
        return {};
    }
    QString out = leftText(text, width);
    // The padding is reckoned in bytes, not in characters: "中" fitted to 5 gets three spaces.
    out.append(QString(width - byteLength(out), u' '));
    return out;
}

QString trimBlanks(QStringView text, TrimSide side, Blanks blanks) {
    // Both blanks are single UTF-16 units, so the ends can be tested unit by unit without
    // splitting a pair. Tabs and line breaks are not blanks here.
    const auto blank = [blanks](QChar c) {
        return c == u' ' || (blanks == Blanks::AsciiAndIdeographic && c == kIdeographicSpace);
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (side != TrimSide::Right) {
        while (begin < end && blank(text[begin])) {
            ++begin;
        }
    }
    if (side != TrimSide::Left) {
        while (end > begin && blank(text[end - 1])) {
            --end;
        }
    }
    return text.sliced(begin, end - begin).toString();
}

QByteArray trimBlankBytes(QByteArrayView big5, TrimSide side, Blanks blanks) {
    const auto blankAt = [&](qsizetype i, qsizetype len) {
        if (len == 1) {
            return big5[i] == ' ';
        }
        return blanks == Blanks::AsciiAndIdeographic && i + 1 < big5.size() &&
               static_cast<unsigned char>(big5[i]) == 0xA1 && big5[i + 1] == 0x40;
    };
    qsizetype begin = 0;
    qsizetype i = 0;
    if (side != TrimSide::Right) {
        while (i < big5.size()) {
            const qsizetype len = isLeadByte(big5[i]) ? 2 : 1;
            if (!blankAt(i, len)) {
                break;
            }
            i += len;
        }
        begin = i;
    }
    qsizetype end = big5.size();
    if (side != TrimSide::Left) {
        // The right end is found by walking forward and moving `end` behind each character that is
        // not blank. Looking back from the end would misread A4 A1 40: its last two bytes look
        // like an ideographic space but are a second byte and "@". Blanks all through leave `end`
        // at `begin`, an empty result.
        end = begin;
        while (i < big5.size()) {
            const qsizetype len = isLeadByte(big5[i]) ? 2 : 1;
            if (!blankAt(i, len)) {
                // A lone lead byte at the end counts as two bytes long, so the sum is held to the
                // real size.
                end = std::min(i + len, big5.size());
            }
            i += len;
        }
    }
    return big5.sliced(begin, end - begin).toByteArray();
}

qsizetype indexOfBig5(QByteArrayView big5, QByteArrayView what, qsizetype from) {
    if (from > big5.size()) {
        return -1;
    }
    // Matches are tried only where a character starts: "@" (40) in A4 40 40 is found at 2, not at
    // 1. If `from` falls inside a character, the search begins with the next one, and a negative
    // `from` acts like 0.
    qsizetype i = 0;
    for (; i < big5.size(); i += isLeadByte(big5[i]) ? 2 : 1) {
        if (i >= from && big5.size() - i >= what.size() &&
            std::memcmp(big5.data() + i, what.data(), static_cast<std::size_t>(what.size())) == 0) {
            return i;
        }
    }
    // Only an empty text is found at the very end.
    return what.isEmpty() ? std::min(i, big5.size()) : -1;
}

}  // namespace lumhold::text
