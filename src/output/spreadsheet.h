// The spreadsheet output that the prints fill cell by cell: one interface with the
// operations a print calls, in this order:
//
//     start(); show(); addWorkbook(templatePath);
//     for each unit n: selectSheet(unitSheetName(n)); renameSheet(name);
//                      writeCell(...) ...; fitColumns("c:c"); writeSumFormula(...);
//     show();
//
// The blank-workbook print calls addWorkbook(std::nullopt) and shows only at the end.
// Two implementations: RecordingSpreadsheet (tests) and OoxmlSpreadsheet (fills a copy
// of an .xltx/.xlsx template and hands the finished file to the desktop's spreadsheet
// program).
//
// Every operation returns a Status. A failure never leaves a partly written file: the
// workbook reaches the disk only on the last show(), and show() refuses to publish a
// workbook one of whose writes failed.
#pragma once

#include "output/cellref.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace lumhold::output {

// What a print writes into a cell: text or a number.
using CellValue = std::variant<QString, double>;

// The name of the sheet the n-th unit of a print goes to: "sheet1", "sheet2" ...
QString unitSheetName(int n);

class Spreadsheet {
  public:
    virtual ~Spreadsheet() = default;

    // Makes the output ready for a workbook (the real output refuses nothing here: a
    // machine without a spreadsheet program still gets the file).
    virtual Status start() = 0;
    // Makes the result visible. Before a workbook was added it only marks the program
    // shown; with a workbook it publishes it to the person (OoxmlSpreadsheet: saves the
    // filled copy under a new name and opens it in the spreadsheet program).
    virtual Status show() = 0;
    // Makes the workbook from the template file, or a blank one for std::nullopt; it
    // becomes the active workbook, its active sheet the one the template opens with.
    // A template that cannot be read gives an error naming it.
    virtual Status addWorkbook(const std::optional<QString>& templatePath) = 0;
    // Makes the sheet of that name active, the name matched without regard to case;
    // NotFound when the workbook has no such sheet.
    virtual Status selectSheet(const QString& name) = 0;
    // Renames the active sheet; Exists when another sheet has that name (without regard
    // to case), InvalidArgument for a name a sheet cannot have.
    virtual Status renameSheet(const QString& newName) = 0;
    // Puts the value into the cell of the active sheet (keeping the cell's format).
    virtual Status writeCell(int row, int column, const CellValue& value) = 0;
    // Puts sumFormulaR1C1(rows) into the cell of the active sheet: the sum of the `rows`
    // cells above it in its column. InvalidArgument when that reaches above row 1.
    virtual Status writeSumFormula(int row, int column, int rows) = 0;
    // Puts sumOfCellsR1C1(cells, row, column) into the cell of the active sheet: the sum
    // of the listed cells, each an A1 name ("Q27") or an R1C1 reference ("R27C17").
    // InvalidArgument for an empty list or a cell that is neither.
    virtual Status writeSumOfCells(int row, int column, const QStringList& cells) = 0;
    // Copies rows firstRow to lastRow of the active sheet to the rows from toRow on, a
    // later position on the same sheet: values, formats, row heights, merged cells and
    // page breaks within the rows, and formulas whose relative references move with
    // them. What the target rows held is replaced. InvalidArgument when toRow is not
    // below lastRow or the copy would leave the sheet.
    virtual Status copyRows(int firstRow, int lastRow, int toRow) = 0;
    // Gives every cell of the active sheet the font and size (other font attributes
    // such as bold stay).
    virtual Status setFont(const QString& fontName, double size) = 0;
    // Fits the width of the columns ("c:c", "a:g") of the active sheet to their contents.
    virtual Status fitColumns(const QString& columnLetters) = 0;

    // The cell given by its name ("B3").
    Status writeCell(const QString& cell, const CellValue& value);
};

// --- sheet names, as a spreadsheet program checks them ---

// The index of the sheet whose name equals `name` without regard to case, or -1.
int findSheet(const QStringList& sheets, const QString& name);

// Why `newName` cannot be the name of sheet `index` among `sheets`: InvalidArgument for
// an empty name, one longer than 31 characters, one with : \ / ? * [ ] or starting or
// ending with an apostrophe; Exists when another sheet has it. Ok otherwise (also when
// it is the sheet's own name in another case).
Status checkSheetName(const QStringList& sheets, int index, const QString& newName);

}  // namespace lumhold::output
