// The rows a report layout runs over: a print's work cursor or table in its row order,
// with its fields by name. A report reads a row's fields only when it draws the row,
// so a long run opens its first page without reading every row.
#pragma once

#include "engine/cursor.h"
#include "engine/record.h"
#include "text/result.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace lumhold::output {

struct ReportField {
    QString name;
    engine::FieldType type = engine::FieldType::Char;
    int decimals = 0;
};

class ReportSource {
  public:
    virtual ~ReportSource() = default;

    virtual const std::vector<ReportField>& fields() const = 0;
    virtual int rowCount() const = 0;
    // The text the layout prints for field `field` of row `row` (0-based): text without
    // trailing blanks, numbers as stored without blanks around them, dates as
    // 115/03/04 (empty when blank), logicals T or F, memo text. Corruption naming the
    // field and row for bytes that are no Big5 text or no number or date.
    virtual text::Result<QString> text(int row, int field) const = 0;
    // The field as a number (blank 0), for sums; Corruption when it is none.
    virtual text::Result<double> number(int row, int field) const = 0;

    // The field's index by name without regard to case, or -1.
    int fieldIndex(QStringView name) const;
};

// The visible rows of a cursor, in its order and under its filter as they are now
// (the record numbers are taken at once; the records are read when drawn, so the
// cursor's table must stay open while the report runs). The cursor is not moved.
text::Result<std::shared_ptr<const ReportSource>> cursorRows(engine::Cursor& cursor);

// The given records of a table, in the given order (deleted ones included as given).
// The table must outlive the source.
std::shared_ptr<const ReportSource> tableRows(const engine::Table& table,
                                              std::vector<engine::RecNo> rows);

}  // namespace lumhold::output
