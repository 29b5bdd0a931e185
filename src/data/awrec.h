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
#include "text/result.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace lumhold::engine {
class Cursor;
}

namespace lumhold::data::awrec {

inline constexpr char kTable[] = "awrec";
// The tags. Only `a_no` is sought; the others give listing orders.
inline constexpr char kTagSheet[] = "a_no";
inline constexpr char kTagSheetClassSeat[] = "a_nonano";
inline constexpr char kTagClassSheet[] = "a_clnanono";
inline constexpr char kTagStudentSheet[] = "awrec";
inline constexpr char kTagDate[] = "a_date";
inline constexpr char kTagStudentDate[] = "date";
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
// Whether a sheet number belongs to the terms a typed term text names: the text, blanks
// around it removed, is the beginning of the sheet number ("91" takes both semesters
// of year 91, "911" its first one). An empty text, or one longer than the term key,
// takes nothing. The text is compared as data, never read as an expression.
bool matchesTermText(QByteArrayView sheet, QByteArrayView termText);
// A row with a reform date (a_cancel) set.
bool isReformed(const QDate& cancel);
// An open probation: status "1" and no reform date, in any term.
bool isOpenProbation(QByteArrayView lsch, const QDate& cancel);
// The same on a stored row (a damaged reform date reads as none).
bool isOpenProbation(const engine::RecordView& row);
QDate cancelDate(const engine::RecordView& row);

// --- sheet numbers ---
//
// A sheet number is the term key `yrul` and a sequence "001" to "999"; a term has at most
// 999 sheets. New numbers are reserved under the table's whole-table lock by appending
// the sheet's first row, so two workstations never open one number.

inline constexpr int kSequenceWidth = 3;
inline constexpr int kLastSequence = 999;

// The number of sequence `seq` in the term; nothing outside 1 to 999.
std::optional<QByteArray> sheetNumber(QByteArrayView yrul, int seq);
// The sequence of a sheet number (its last three characters as a number); 0 when they
// are not three digits (a blank number).
int sequenceOf(QByteArrayView sheet);
// The number after `from` as the entry form counts on: the current term's first sheet
// when `from`'s term key is lower, as text, than `yrul` (a blank number is); otherwise
// the same term key with the sequence plus one. Nothing past "999".
std::optional<QByteArray> followingSheet(QByteArrayView from, QByteArrayView yrul);
// The number before `sheet`: the same term key, the sequence minus one; nothing from
// "001" or a number without a sequence.
std::optional<QByteArray> precedingSheet(QByteArrayView sheet);

// The highest sheet number among the live rows the cursor lets through (in every term
// when it has no filter), blank-trimmed; empty when there is none. The cursor does not
// move.
text::Result<QByteArray> highestSheet(engine::Cursor& awrec);

// What opening a new sheet gave.
struct NewSheet {
    QByteArray number;      // the reserved number (empty when refused)
    bool refused = false;   // the term's sequence would pass 999; nothing was written
};
// "開新單": under the whole-table lock, the number after the highest sheet of the table
// (followingSheet() of it, so a later term's numbering goes on), reserved by appending
// its first row with `a_no` and the entry date `today`; that row is current. The
// cursor's filter is not applied to the search: every live row of every term counts.
text::Result<NewSheet> reserveNewSheet(engine::Cursor& awrec, QByteArrayView yrul,
                                       const QDate& today);
// A sheet shown by number that may not exist yet ("下一筆"): when no live row has the
// number, its first row is made (a_no and a_ddate `today`) under the lock, so two
// workstations moving on at once make one row. True when the row was made now.
text::Result<bool> ensureSheet(engine::Cursor& awrec, QByteArrayView number, const QDate& today);

// --- dates in the lists ---

// A date of the spreadsheet lists: the full ROC year, month and day, "115/03/05"; an
// empty date gives the empty date form "   /  /  ".
QString listDate(const QDate& date);

}  // namespace lumhold::data::awrec

// The work table of the reward totals list (`awtattmp`): a free table of the data folder,
// one record per listed student, held exclusively by the list that fills it.
//   a_clna C8  class name        a_stno C8  student number    a_clno C2  seat
//   p_name C10 name              a_itema1 .. a_itema3 N2  totals of 大功, 小功, 嘉獎
//   a_itemb1 .. a_itemb3 N2  totals of 大過, 小過, 警告   a_clnano C8  the class's cl_no
namespace lumhold::data::awtattmp {

inline constexpr char kTable[] = "awtattmp";

std::vector<engine::FieldDef> fields();
engine::TableDef table();

}  // namespace lumhold::data::awtattmp
