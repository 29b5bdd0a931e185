// The Excel 5.0 (BIFF5) workbook of the export: one sheet, the column names in its
// first row, then one row per row of the source, one column per field. Text is
// written as the Big5 bytes it is stored in (the workbook's code page is 950), numbers
// as numbers, dates as date numbers shown yyyy/mm/dd, logical values as TRUE/FALSE.
//
// The source is generic (column names, kinds and the values of each row), so any
// table or cursor can feed it.
//
// Limits of the format: 256 columns, 16,384 rows (the names and 16,383 rows) and 255
// bytes of text a cell. A longer text is cut at 255 bytes without splitting a
// character and counted in the summary; more columns or rows is an error and no file
// is written.
#pragma once

#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <variant>
#include <vector>

namespace lumhold::output {

enum class ColumnKind { Text, Number, Date, Logical };

struct ExportColumn {
    QByteArray name;  // Big5 bytes, such as a field name
    ColumnKind kind = ColumnKind::Text;
    int width = 0;  // the field's width in bytes, for the column width; 0: from the values
};

// One value: nothing (an empty cell), Big5 text, a number, a date (a null date is an
// empty cell) or a logical value.
using ExportValue = std::variant<std::monostate, QByteArray, double, QDate, bool>;

// The rows to export, read once from the first to the last.
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual std::vector<ExportColumn> columns() const = 0;
    // Puts the next row's values into `row` (one per column, in column order) and
    // returns true; returns false after the last row; a Status when the row cannot be
    // read.
    virtual text::Result<bool> next(std::vector<ExportValue>& row) = 0;
};

// A RowSource over rows held in memory.
class RowList : public RowSource {
  public:
    std::vector<ExportColumn> cols;
    std::vector<std::vector<ExportValue>> rows;

    std::vector<ExportColumn> columns() const override { return cols; }
    text::Result<bool> next(std::vector<ExportValue>& row) override;

  private:
    size_t at_ = 0;
};

struct Biff5Options {
    QByteArray sheetName = "Sheet1";  // Big5 bytes
    // Blanks that pad a text field on the right are left out, as they would only widen
    // the cell.
    bool trimTrailingBlanks = true;
};

struct Biff5Summary {
    int rows = 0;      // rows of the source written (the name row not counted)
    int cutTexts = 0;  // texts cut to 255 bytes
};

// The workbook as the bytes of its "Book" stream (without the compound-file
// container). InvalidArgument for a value that does not match its column's kind or a
// row with the wrong number of values; Unsupported beyond the limits of the format.
text::Result<QByteArray> biff5Stream(RowSource& rows, const Biff5Options& options = {},
                                     Biff5Summary* summary = nullptr);

// Writes the workbook file (an OLE2 compound file holding the stream) at `path`,
// replacing a file of that name. The file is written under a temporary name and
// renamed, so a failure leaves the old file, or none, and never half a file.
text::Result<Biff5Summary> writeBiff5(const QString& path, RowSource& rows,
                                      const Biff5Options& options = {});

}  // namespace lumhold::output
