// The attendance table `absence`: one record per student and school day on which the
// student has at least one mark, with a two-character code (`AbCode`) for each period
// and for each of the day's four extra slots (早修, 升旗, 午修, 降旗).
//
// This file holds the table's definition for the catalog, the keys every form finds a
// record by, the code vocabulary every reader and writer of the table relies on, and
// the rule that ties the extra slots to periods (早升午降).
//
// Fields (text unless named otherwise; widths in bytes):
//   ab_date   date  the school day
//   ab_clno   5     the class's `class5` (no school year, no semester)
//   ab_no     3     the seat as the seat list stores it ("05 ", "105")
//   ab_stno   8     the student number, copied from the seat list at creation
//   ab_seg1 .. ab_seg9   2  the code of periods 1 to 9
//   ab_sega .. ab_segd   2  the code of 早修, 升旗, 午修, 降旗
// Tags (the date part keys as yy/mm/dd with the two-digit ROC year):
//   dateclnono  date + ab_clno + ab_no     16  a class-day's records by seat
//   absence     ab_stno + date             16  one student's records by day
//   dateclnost  date + ab_clno + ab_stno   21  a student's record of a class-day
//
// Rule of one record per key: at most one record per date + class + seat. Writers
// make records with recordKey() through the engine's find-or-create, so two
// workstations storing one class-day at once still make one record.
#pragma once

#include "engine/record.h"
#include "engine/tabledef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <vector>

namespace lumhold::data::absence {

inline constexpr char kTable[] = "absence";
inline constexpr char kTagDateClassSeat[] = "dateclnono";
inline constexpr char kTagStudentDate[] = "absence";
inline constexpr char kTagDateClassStudent[] = "dateclnost";

inline constexpr int kCodeWidth = 2;
inline constexpr int kDateKeyWidth = 8;
inline constexpr int kDayKeyWidth = 13;     // date text + class5
inline constexpr int kRecordKeyWidth = 16;  // date text + class5 + seat
inline constexpr int kPeriodCount = 9;      // ab_seg1 .. ab_seg9
inline constexpr int kExtraSlotCount = 4;   // ab_sega .. ab_segd

// The fields in table order.
std::vector<engine::FieldDef> fields();
// The table for the catalog: the fields and the three tags above.
engine::TableDef table();

// The field of period 1 to 9 ("ab_seg1" .. "ab_seg9"); empty outside that range.
QString periodField(int period);

// The extra slots, in the order of their field letters a to d.
enum class ExtraSlot { EarlyStudy, FlagRaising, NoonStudy, FlagLowering };
inline constexpr std::array<ExtraSlot, kExtraSlotCount> kExtraSlots = {
    ExtraSlot::EarlyStudy, ExtraSlot::FlagRaising, ExtraSlot::NoonStudy, ExtraSlot::FlagLowering};
// "ab_sega" .. "ab_segd".
QString extraSlotField(ExtraSlot slot);
// 早修, 升旗, 午修, 降旗.
QString extraSlotWord(ExtraSlot slot);

// --- keys ---

// The key of a class-day: the date text yy/mm/dd and the `class5` (fitted to five
// bytes). A prefix of the dateclnono and dateclnost keys.
QByteArray dayKey(const QDate& date, QByteArrayView class5);
// The dateclnono key of one record: dayKey() and the seat (fitted to three bytes).
QByteArray recordKey(const QDate& date, QByteArrayView class5, QByteArrayView seat);

// --- AbCode: the two-character codes ---
//
//   "  "   present                    "A "  absent (曠課)       "B "  late (遲到)
//   "AC" .. "AG"  absent on leave: C 病 sick, D 事 personal, E 喪 bereavement,
//                 F 公 official, G 其 other
//   "BC" .. "BG"  late, with the leave kind of the second character
//   "D" + any second character   an entry written in error (誤記)
//
// The first character is the kind of mark, the second the leave kind or a blank.
// Writers that change a mark keep the stored second character (withKind()).

enum class Mark { None, Absent, Late, WrittenInError, Unknown };
enum class Leave { None, Sick, Personal, Bereavement, Official, Other, Unknown };

inline constexpr char kAbsentLetter = 'A';
inline constexpr char kLateLetter = 'B';
inline constexpr char kWrittenInErrorLetter = 'D';

// The kind of mark of a code: by its first character; two blanks (or an empty code)
// are None, a first character other than A, B, D or a blank is Unknown.
Mark markOf(QByteArrayView code);
// The leave kind of a code: by its second character; a blank is None, C to G the kinds,
// anything else Unknown.
Leave leaveOf(QByteArrayView code);
// The leave kind's letter (C .. G; a blank for None and Unknown) and its word (病 事
// 喪 公 其; empty for None and Unknown).
char leaveLetter(Leave leave);
QString leaveWord(Leave leave);

// True when the code holds nothing but blanks (or is empty).
bool isBlank(QByteArrayView code);
// Absence without leave (曠課): exactly "A ".
bool countsAsAbsence(QByteArrayView code);
// Lateness without leave (遲到): exactly "B ".
bool countsAsLateness(QByteArrayView code);
// Leave: an absence or a late arrival (A or B) with a leave kind C to G. Entries
// written in error (D) count as nothing, whatever their second character.
bool countsAsLeave(QByteArrayView code);

// The code `letter` followed by the second character of `former` (a blank when
// `former` has none): what a writer stores when it changes only the kind of mark.
QByteArray withKind(char letter, QByteArrayView former);

// --- the 早升午降 rule ---

// The periods an extra slot is linked to: 早修 and 升旗 period 1, 午修 periods 4 and
// 5, 降旗 periods 7 and 8 unless a form links it to others (`flagLowering`).
inline constexpr std::array<int, 2> kFlagLoweringPeriods = {7, 8};
std::vector<int> linkedPeriods(ExtraSlot slot,
                               std::array<int, 2> flagLowering = kFlagLoweringPeriods);

// What a writer decides counts as a mark in a linked period.
using MarkTest = std::function<bool(QByteArrayView periodCode)>;
// The seat grid's test: every code that is not blank.
bool anyCode(QByteArrayView periodCode);

// The code to store when a writer marks the extra slot `slot` of a record: blanks when
// one of the slot's linked periods holds a code that `isMark` counts, otherwise "A"
// followed by the second character of the slot's stored code `storedSlot`.
// `periodCode(p)` gives the record's code of period p as it stands, after the
// periods of the same save were written.
QByteArray extraSlotCode(ExtraSlot slot, QByteArrayView storedSlot,
                         const std::function<QByteArray(int period)>& periodCode,
                         const MarkTest& isMark,
                         std::array<int, 2> flagLowering = kFlagLoweringPeriods);

}  // namespace lumhold::data::absence
