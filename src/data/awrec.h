// The reward and punishment table `awrec` (獎懲紀錄檔): one row per student on a
// numbered reward and punishment sheet (獎懲單), for every term. A sheet has no record of
// its own: it is the rows that share a sheet number `a_no`, whose first three
// characters are the term key `yrul`.
//
// This file holds the table's definition for the catalog and the meanings every reader
// relies on: the six item counts (`AwPuItem`) with their punishment weights, the special
// status (`LschCode`) with the words its two writers store, and the row classes (this
// term, open probation, reformed, reward row, punishment row).
//
// Widths this system chose where the table's users leave them open (Big5 bytes):
//   a_memo  10  the longest status words, "審核不通過", take 10
//   a_beca 120  a typed reason with phrases appended after "，"; the prints take 40
// Tag keys other than `a_no`, chosen to give the orders their users describe:
//   a_nonano    a_no + a_clnano + a_clno      a sheet's rows by class and seat (notices)
//   a_clnanono  a_clnano + a_no + a_clno      one class's rows together, sheet by sheet
//   awrec       a_stno + a_no                 one student's rows together
//   a_date      a_date + a_no                 by fact date (totals list)
//   date        a_stno + a_date               one student's rows by fact date (summary)
// Date parts key as yy/mm/dd with the two-digit ROC year (the engine's date key).
#pragma once

#include "engine/record.h"
#include "engine/tabledef.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

namespace lumhold::data::awrec {

inline constexpr char kTable[] = "awrec";
// The title of the table in the shared database.
inline constexpr char16_t kTitle[] = u"獎懲紀錄檔";

// Widths in Big5 bytes.
inline constexpr int kSheetWidth = 6;           // a_no: yrul (3) + sequence "001".."999"
inline constexpr int kTermWidth = 3;            // the yrul at the start of a_no
inline constexpr int kMemoWidth = 10;           // a_memo
inline constexpr int kReasonWidth = 120;        // a_beca
inline constexpr int kPrintedReasonWidth = 40;  // what the prints carry of a_beca

// The fields in table order.
std::vector<engine::FieldDef> fields();
// The table for the catalog: the fields and the tags above.
engine::TableDef table();

// --- AwPuItem: the six item counts ---

enum class Kind { Reward, Punishment };

struct Item {
    const char* field;     // a_itema1 .. a_itemb3
    const char16_t* word;  // 大功 .. 警告
    Kind kind;
    int punishmentWeight;  // 0 for the rewards
};

// 大功, 小功, 嘉獎, then 大過, 小過, 警告, with the weights 9, 3, 1 of the punishments (one
// 大過 weighs as three 小過, one 小過 as three 警告).
const std::array<Item, 6>& items();
// The two count fields nothing writes (read as blank).
inline constexpr char kUnusedRewardField[] = "a_itema4";
inline constexpr char kUnusedPunishmentField[] = "a_itemb4";

// A count is one digit or blank (blank: none). Its value is the digit; blank and any
// character that is not a digit (the filtered window stores what is typed) are 0.
int countValue(QByteArrayView count);
// Whether a count was given: anything but blank, "0" included. The wording and the mark
// sorter go by this; totals go by countValue().
bool countGiven(QByteArrayView count);

// The six counts of a stored row, as stored.
struct Counts {
    std::array<QByteArray, 3> rewards;      // a_itema1 .. a_itema3
    std::array<QByteArray, 3> punishments;  // a_itemb1 .. a_itemb3
};
Counts counts(const engine::RecordView& row);

// 9 × 大過 + 3 × 小過 + 1 × 警告 of a row.
int punishmentWeight(const Counts& c);

// A row with a given reward count is a reward row (even with punishments too);
// otherwise a row with a given punishment count is a punishment row.
bool isRewardRow(const Counts& c);
bool isPunishmentRow(const Counts& c);

// --- LschCode: the special status a_lsch ---

struct SpecialStatus {
    char code;                    // '1' .. '7'
    const char16_t* entryWords;   // stored in a_memo by the sheet entry form
    const char16_t* windowWords;  // stored by the filtered window
    const char16_t* shortWord;    // the short word of the spreadsheet lists
};

// The seven codes with words; blank, "8", "9", "0" and every other code have none.
// The two writers differ for "3", "4" and "6" (應予 / 勒令); "2" is 退, four blanks, 學.
const std::array<SpecialStatus, 7>& statuses();
inline constexpr char kProbation = '1';

// The words each writer stores in a_memo for a status code; empty for a code without.
QString entryWords(QByteArrayView lsch);
QString windowWords(QByteArrayView lsch);
QString shortWord(QByteArrayView lsch);

// --- rows and terms ---

// Whether a sheet number belongs to the term: its first three characters are `yrul`.
bool isOfTerm(QByteArrayView sheet, QByteArrayView yrul);
// A row with a reform date (a_cancel) set.
bool isReformed(const QDate& cancel);
// An open probation: status "1" and no reform date, in any term.
bool isOpenProbation(QByteArrayView lsch, const QDate& cancel);

}  // namespace lumhold::data::awrec
