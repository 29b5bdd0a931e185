// Cell addresses of the spreadsheet output: column letters, A1 cell names, the column
// ranges the prints fit ("c:c", "a:g"), and the relative R1C1 sum formula the prints
// write, turned into the A1 form that an .xlsx file stores.
//
// Rows and columns count from 1 (column 1 is A). The sheet is the size of an .xlsx
// sheet: 1,048,576 rows and 16,384 columns (A to XFD).
#pragma once

#include "text/result.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lumhold::output {

using text::Result;
using text::Status;

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellRef {
    int row = 0;
    int column = 0;
    bool operator==(const CellRef&) const = default;
    auto operator<=>(const CellRef&) const = default;
};

struct ColumnRange {
    int first = 0;
    int last = 0;
    bool operator==(const ColumnRange&) const = default;
};

// "A" for 1, "Z" for 26, "AA" for 27 ... "XFD" for 16384; empty outside 1..16384.
QString columnLetters(int column);
// 1 for "A" or "a" ... 16384 for "XFD"; 0 for anything else.
int columnNumber(QStringView letters);

// "B3" for row 3, column 2; empty when the cell is outside the sheet.
QString cellName(int row, int column);
inline QString cellName(CellRef c) {
    return cellName(c.row, c.column);
}
// The cell of a name such as "B3", "b3" or "$B$3"; InvalidArgument for anything else.
Result<CellRef> parseCellName(QStringView name);

// The columns of "c:c", "a:g", "A:C" or a single "c"; InvalidArgument otherwise
// (also when the first letter is right of the last).
Result<ColumnRange> parseColumnRange(QStringView letters);

// True when the cell lies on the sheet.
bool onSheet(int row, int column);

// The sum formula the prints write for the n rows above a cell, in relative R1C1
// notation: "=SUM(R[-n]C:R[-1]C)".
QString sumFormulaR1C1(int rows);

// A formula in R1C1 notation written into the cell at (row, column), in the A1 form of
// an .xlsx file: without the leading "=", every R1C1 reference (R[-3]C, RC[2], R5C1,
// R[-2]C[-1]:R[-1]C ...) turned into its A1 name. Text in double quotes is kept as it
// is. InvalidArgument when a reference falls outside the sheet, naming the formula.
Result<QString> r1c1ToA1(QStringView formula, int row, int column);

// The sum formula over scattered cells written into the cell at (row, column), in R1C1
// notation: "=SUM(R[-33]C,R[-4]C)". Each cell is given by an A1 name ("Q27", a
// reference relative to the formula's cell; "$Q$27", a fixed one) or an R1C1 reference
// ("R27C17", "R[-3]C"). More than 255 cells are summed in groups of 255, the most a
// function takes. InvalidArgument for an empty list or a cell that is neither, naming it.
Result<QString> sumOfCellsR1C1(const QStringList& cells, int row, int column);

// An A1 formula as stored in an .xlsx file, moved down `offset` rows as a spreadsheet
// program moves a copied formula: every row number without a "$" grows by offset
// (Q27 -> Q56, $Q27 -> $Q56, Q$27 stays). Text in quotes, function names (LOG10) and
// whole-column references are kept. InvalidArgument when a reference leaves the sheet.
Result<QString> moveA1Rows(QStringView formula, int offset);

}  // namespace lumhold::output
