// Seat lists: the semester rule that picks `scou` or `scol`, and the shape of a seat.
//
// There are two seat tables of one layout, `scou` for semester 1 and `scol` for
// semester 2, each with its seat view. Which one a function uses follows `gvarul` at
// the moment of use: "1" gives `scou`, every other value `scol`. Nothing keeps the
// choice, so a term changed during the run reaches the next call.
//
// A seat (`sc_clno`, three characters) is digits, left-aligned, at least two of them,
// blank-filled: seat 5 is "05 ", seat 105 is "105".
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace lumhold::data {

inline constexpr int kSeatWidth = 3;
inline constexpr int kStudentNumberWidth = 8;

// The tags of both seat lists (seatTableFor() names the table).
namespace seats {
inline constexpr char kTagClassStudent[] = "scoul";   // sc_no + sc_stno
inline constexpr char kTagClassSeat[] = "sc_noclno";  // sc_no + sc_clno
inline constexpr char kTagStudent[] = "sc_stno";      // sc_stno
}  // namespace seats

// The seat list and seat view of a semester.
struct SeatTables {
    QString table;  // "scou" or "scol"
    QString view;   // "scou_view" or "scol_view"
};

// `scou` and `scou_view` when the semester is "1", `scol` and `scol_view` otherwise.
SeatTables seatTablesFor(QStringView semester);
// The seat table alone.
QString seatTableFor(QStringView semester);
// True for the first semester ("1"); every other value is the second.
bool isFirstSemester(QStringView semester);

// A typed seat in the key form: surrounding blanks removed, a single character given a
// leading "0", then blanks to three characters. "7" and " 7 " give "07 ", "07" gives
// "07 ", "105" stays "105", nothing gives three blanks. A text longer than three
// characters is returned trimmed and uncut: it is no seat, and a search with it finds
// nothing rather than some other seat.
QString seatKey(QStringView typed);

// The seat of a number, 1 to 999: 5 gives "05 ", 105 gives "105". Outside that range,
// three blanks.
QString seatOfNumber(int seat);

// The leading-part match by which a search finds a seat: the stored seat begins with
// the sought text ("05" finds "05 "; "0" finds every seat from "01 " to "09 "). An empty
// search text matches every seat.
bool seatBeginsWith(QStringView storedSeat, QStringView sought);

// --- keys of the seat tables' tags, as the look-ups search with them ---

// `scoul`: the class code and the student number, each fitted to eight bytes. Finds
// the seat row of a seat-view row, to write it.
QByteArray scoulKey(QByteArrayView clNo, QByteArrayView studentNumber);

// `sc_noclno`: the class code (fitted to eight bytes) and a typed seat in the key form,
// to find the student at a seat of a class. Nothing for a typed text that is no seat
// (longer than three characters, or not Big5): a search cut to the tag's key would find
// some other seat ("1050" would find "105").
std::optional<QByteArray> seatOfClassKey(QByteArrayView clNo, QStringView typedSeat);

}  // namespace lumhold::data
