// The export of a table's rows into a file other programs read, in one of the three
// kinds the export dialog offers: a dBASE III table (memo fields in a .dbt beside it),
// an Excel 5.0 workbook, or fixed-width text. The rows are given as record numbers in
// the order the person sees them (a cursor's filter and order already applied), so the
// file holds exactly those rows in that order.
//
//     Status s = exportRows(*table, rows, ExportKind::Excel, "/srv/qorin/DATA1.xls");
//
// Every kind is written whole under a temporary name and renamed into place: a failed
// export leaves the file of that name as it was, or none, never half a file. An
// existing file is replaced without a question.
#pragma once

#include "engine/table.h"
#include "output/biff5.h"

#include <QString>

#include <vector>

namespace lumhold::output {

// The kinds in the order of the dialog's options (option 1 is Dbase).
enum class ExportKind { Dbase = 1, Excel = 2, Text = 3 };

// ".dbf", ".xls", ".txt".
QString exportExtension(ExportKind kind);

// The rows of `table` as the workbook writer reads them. The columns are the table's
// fields in table order, named by their names in lower case; text fields give their
// Big5 bytes, memo fields their text (the writer cuts it to a cell's 255 bytes);
// number fields numbers (blanks read 0), date fields dates (blanks an empty cell),
// logical fields TRUE/FALSE. Picture and object fields keep their column but stay
// empty: their bytes mean nothing in a cell.
class TableRows : public RowSource {
  public:
    // `table` must outlive this object; deleted records among `rows` are passed over.
    TableRows(const engine::Table& table, std::vector<engine::RecNo> rows);

    std::vector<ExportColumn> columns() const override;
    text::Result<bool> next(std::vector<ExportValue>& row) override;

  private:
    const engine::Table& table_;
    std::vector<engine::RecNo> rows_;
    std::vector<int> fields_;  // the table's field of each column
    size_t at_ = 0;
};

// Writes `rows` of `table` to `path` (used as given: the caller adds the extension) in
// the kind asked. Errors name the file: InvalidArgument for a record number out of range
// or a memo dBASE III cannot hold (one holding the byte 0x1A, as pictures do);
// Unsupported beyond the workbook's limits (256 columns, 16,383 rows); Corruption for a
// damaged record or memo; IOError when the file cannot be written.
text::Status exportRows(const engine::Table& table, const std::vector<engine::RecNo>& rows,
                        ExportKind kind, const QString& path);

}  // namespace lumhold::output
