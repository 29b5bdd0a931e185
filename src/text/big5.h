// Big5 text: the conversion between the bytes the tables hold and Unicode, and the
// byte-width arithmetic that field widths and cuts are measured in.
//
// Big5 here is Windows code page 950 exactly (euro A3 E1, the ETEN extensions, the
// user-defined area FA 40.. mapped to the private-use area). Bytes 0x81..0xFE start a
// two-byte character; every other byte is one character. Conversions are strict: a
// byte sequence with no character, or a character with no code, is a failure naming
// it and its position, never a '?' or U+FFFD stored in its place.
//
// Cuts never split a two-byte character: where a cut would leave half of one, that
// half is replaced by a blank, so a cut to n bytes is still n bytes wide.
#pragma once

#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lumhold::text {

// --- conversion ---

// The text of the Big5 bytes. Fails (InvalidArgument) on a byte pair or byte with no
// character, naming its bytes and its byte position (counted from 1 in the message);
// a lead byte at the very end (half a character) is such a failure too.
Result<QString> decodeBig5(QByteArrayView bytes);

// The Big5 bytes of the text. Fails (InvalidArgument) on the first character Big5 has
// no code for, naming it, its code point and its position (counted from 1 in the
// message, as a person counts the characters of a box).
Result<QByteArray> encodeBig5(QStringView text);

// 0-based index (in UTF-16 units) of the first character of the text that Big5 has no
// code for, or -1 when the whole text can be encoded. Forms use it to put the cursor
// on the character they refuse.
qsizetype firstUnencodable(QStringView text);

// --- widths ---

// True for the bytes that start a two-byte character (0x81..0xFE).
constexpr bool isLeadByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0x81 && b <= 0xFE;
}

// The bytes one character takes: 1 for ASCII and the two one-byte codes above ASCII
// (U+0080, U+F8F8), 2 for every other character, also one Big5 cannot hold (it is
// measured as the two bytes it would take on screen; storing it fails at encoding).
int big5Width(char32_t ch);

// The bytes the text takes in Big5, counted as big5Width() of each character.
qsizetype byteLength(QStringView text);

// --- cuts on Big5 bytes ---

// The first n bytes. When byte n-1 is the first half of a two-byte character, the
// cut stops before that character and pads with one blank, so the result is exactly
// n bytes whenever the input has at least n. A shorter input is returned whole (a
// lone lead byte at its end becomes a blank). n <= 0 gives empty.
QByteArray leftBytes(QByteArrayView big5, qsizetype n);

// The n bytes from 0-based byte position pos (n < 0: to the end), with the same rule
// at both ends: a start on the second half of a character gives a blank for that half,
// an end on the first half gives a blank for it. Byte positions therefore stay where
// they were. pos past the end gives empty.
QByteArray midBytes(QByteArrayView big5, qsizetype pos, qsizetype n = -1);

// Exactly width bytes: cut as leftBytes(), then padded with blanks.
QByteArray fitBytes(QByteArrayView big5, qsizetype width);

// --- the same cuts on Unicode text, measured in Big5 bytes ---

QString leftText(QStringView text, qsizetype n);
QString midText(QStringView text, qsizetype pos, qsizetype n = -1);
QString fitText(QStringView text, qsizetype width);

// --- blanks ---

// Which characters trimming removes. A blank is the ASCII space (0x20) only: the
// ideographic space U+3000 (Big5 A1 40) is text unless the caller asks for it to go
// too. (QString::trimmed() removes U+3000 and tabs: do not use it for field text.)
enum class Blanks { Ascii, AsciiAndIdeographic };
enum class TrimSide { Both, Left, Right };

QString trimBlanks(QStringView text, TrimSide side = TrimSide::Both, Blanks blanks = Blanks::Ascii);

// The same on Big5 bytes; an A1 40 pair counts only where it is a whole character.
QByteArray trimBlankBytes(QByteArrayView big5, TrimSide side = TrimSide::Both,
                          Blanks blanks = Blanks::Ascii);

// --- search on Big5 bytes ---

// The byte position of the first occurrence of `what` in `big5` that begins on a
// character's first byte, at or after byte `from`; -1 when there is none. A match that
// would begin on the second byte of a two-byte character does not count, so the
// backslash 0x5C is not found inside 珮 (AC 5C) and 市 is not found across the halves
// of two other characters. An empty `what` is found at the first character start at or
// after `from`.
qsizetype indexOfBig5(QByteArrayView big5, QByteArrayView what, qsizetype from = 0);
// Whether `what` occurs in `big5` as whole characters (indexOfBig5() >= 0).
inline bool containsBig5(QByteArrayView big5, QByteArrayView what) {
    return indexOfBig5(big5, what) >= 0;
}

}  // namespace lumhold::text
