// The shared procedures that need no table: Chinese numerals for titles and counts,
// the one-character words of attendance codes, and the wording of a reward or
// punishment row from its six counts. Prints call them while they fill their work
// tables, so each is a plain function of its arguments and never fails; an argument no
// caller passes (a slot number out of range, a negative number) gives a harmless text
// rather than an error.
//
// The procedures that read the shared open tables (the code-to-name look-ups, and the
// current-row forms of ABdsp and AwPuWD) are in utility_tables.h.
//
// The names are those the forms and layouts use, capitals included.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

namespace lumhold::lib {

// --- Chinese numerals ---
//
// A number is written place by place from the highest, each non-zero digit as its word
// and the unit of its place; a zero digit writes nothing (no 零 ever appears), and a 1 in
// the tens place is the unit alone (15 is 十五, 115 is 一佰十五). Numbers of five digits
// and more are written in groups of four under 萬 and 億 by the same rule (100000 is
// 十萬); a negative number is 負 followed by the numeral of its size.

// Ordinary numeral, tens 十, hundreds 佰, thousands 仟 (not 百, 千); a result shorter
// than two characters (0, 1 to 9, 10) gets the ideographic space U+3000 before it, so
// titles keep their width: 0 gives U+3000 alone, 1 gives U+3000 一.
QString NTCONVERT1(int number);
// Ordinary numeral without the widening: 0 gives an empty text.
QString NTCONVERT2(int number);
// Formal numeral (壹 貳 參 ..., tens 拾): the counts of reward and punishment sentences.
QString NtConvert(int number);

// --- attendance code words ---

// The word of a period's two-character code in the absence detail lists, comparing the
// whole code exactly: "A " 曠, "B " 遲, "AC" 病, "AD" 事, "AE" 喪, "AF" 公, "AG" 其;
// empty for every other code ("BC" to "BG", blank, "A" without its blank).
QString ABdsp1(QByteArrayView code);
QString ABdsp1(QStringView code);
// The same for the four extra-slot columns: "A " and "B " give 缺, the leave codes as
// ABdsp1, everything else empty.
QString ABdsp2(QByteArrayView code);
QString ABdsp2(QStringView code);

// Attendance slots as ABdsp numbers them: 1 to 9 the periods ab_seg1 to ab_seg9, 10 to
// 13 the extra slots ab_sega to ab_segd (早修, 升旗, 午修, 降旗).
inline constexpr int kFirstAbsenceSlot = 1;
inline constexpr int kLastPeriodSlot = 9;
inline constexpr int kLastAbsenceSlot = 13;
// The field of a slot ("ab_seg1" .. "ab_segd"); empty for a number out of range.
QString absenceSlotField(int slot);

// The word ABdsp gives for the stored value of a slot's field: of the value without
// blanks, one character A is 曠 in a period and × in an extra slot, B is 遲, C is 早 and
// any other is itself; two characters are worded by the second, C 病, D 事, E 喪, F 公,
// G 其, any other giving the two themselves; a blank value gives two blanks. A slot out
// of range gives an empty text.
QString ABdspWord(int slot, QByteArrayView value);

// --- reward and punishment sentences ---

// The six item counts of an awrec row, as stored: one character each, blank when the
// item was not given.
struct AwPuCounts {
    // 大功, 小功, 嘉獎 (a_itema1 .. a_itema3).
    std::array<QString, 3> rewards;
    // 大過, 小過, 警告 (a_itemb1 .. a_itemb3).
    std::array<QString, 3> punishments;
};

// The sentence of a row: each given reward item as its word, the formal numeral of its
// count and 次 (大功壹次嘉獎貳次), or, when the row gives no reward, the same of its
// punishment items (小過壹次警告參次); empty when it gives neither. A count is given when
// it is not blank; a count whose value is 0 ("0", or a character that is not a digit)
// is written 零 (大功零次), where the bare numeral would leave 大功次.
QString AwPuWD(const AwPuCounts& counts);
// The short form: the count text itself in place of the numeral and no 次 (大功1嘉獎2).
QString AwPuWD1(const AwPuCounts& counts);

}  // namespace lumhold::lib
