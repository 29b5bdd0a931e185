// A workbook in Office Open XML form (.xlsx, or an .xltx template), held in memory and
// edited part by part: the sheet list of xl/workbook.xml, the cells of the worksheets,
// the fonts and cell formats of xl/styles.xml and the column widths. Everything the
// program does not write (formats, fixed texts, merged cells, print settings, defined
// names, pictures) is kept as the template has it.
//
// What the program writes:
//   - text as an inline string (t="inlineStr"), numbers as <v>, sum formulas as <f> in
//     A1 form with their value computed, and fullCalcOnLoad so programs recompute;
//   - a new cell takes the format of its row or column, as it does when typed;
//   - a renamed sheet is renamed in the defined names (print area and print titles)
//     and in the formulas of every sheet too;
//   - the saved file is a workbook (.xlsx), also when read from a template (.xltx);
//     the calculation chain is dropped, programs rebuild it.
//
// Not handled: shared and array formulas overwritten in their first cell, formulas
// kept in charts or pivot tables that name a renamed sheet, strict-form OOXML.
#pragma once

#include "output/cellref.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lumhold::output {

class OoxmlWorkbook {
  public:
    ~OoxmlWorkbook();
    OoxmlWorkbook(const OoxmlWorkbook&) = delete;
    OoxmlWorkbook& operator=(const OoxmlWorkbook&) = delete;

    // Reads the template or workbook file. NotFound when it is not there, Corruption
    // when it is not a workbook this program can fill; the message names the file.
    static Result<std::unique_ptr<OoxmlWorkbook>> load(const QString& path);
    // A new workbook with one empty sheet "Sheet1".
    static std::unique_ptr<OoxmlWorkbook> blank();

    QStringList sheetNames() const;
    int activeSheet() const;
    // The extension the saved file must have: "xlsx", or "xlsm" for a workbook with macros.
    QString fileSuffix() const;

    Status selectSheet(const QString& name);
    Status renameSheet(const QString& newName);
    Status writeText(int row, int column, const QString& text);
    Status writeNumber(int row, int column, double value);
    // A formula in R1C1 form (such as sumFormulaR1C1(3)) for the cell at row, column.
    Status writeFormulaR1C1(int row, int column, const QString& formula);
    // Copies rows first to last of the active sheet to the rows from `to` on (below
    // `last`), as a spreadsheet program pastes whole rows: the cells with their values
    // and formats, the rows' heights and formats, the merged cells and page breaks that
    // lie within the rows, and the formulas with their relative row references moved
    // by to - first. What the target rows held before is replaced.
    Status copyRows(int first, int last, int to);
    Status setFont(const QString& fontName, double size);
    Status fitColumns(ColumnRange columns);

    // Writes the workbook as a new file in `folder`: "<stem>.<suffix>", or, when that
    // name is taken, "<stem>-2.<suffix>", "<stem>-3.<suffix>" ... An existing file is
    // never replaced. The file is written under a temporary name and renamed, so no
    // half-written file is left behind on failure. Returns the path written.
    Result<QString> saveNew(const QString& folder, const QString& stem);

  private:
    struct Impl;
    explicit OoxmlWorkbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

}  // namespace lumhold::output
