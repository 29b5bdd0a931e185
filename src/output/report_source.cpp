/*
 * Serves table records as report rows. A source holds a list of record numbers, not the data: each
 * request for a cell looks up its record in the table at that moment, so the table may have
 * changed since the list was made. Cells come as display text or as a number, and a cell that
 * cannot be read comes back as a status. The list is taken either from a cursor or directly from
 * the caller.
 */
#include "output/report_source.h"

#include "engine/table.h"
#include "text/big5.h"
#include "text/rocdate.h"

namespace lumhold::output {

using text::Result;
using text::Status;

// The first match wins; -1 means that there is no such field.
int ReportSource::fieldIndex(QStringView name) const {
    const auto& fs = fields();
    for (size_t i = 0; i < fs.size(); ++i) {
        if (fs[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

class TableSource : public ReportSource {
  public:
    TableSource(const engine::Table& table, std::vector<engine::RecNo> rows)
        : table_(table), rows_(std::move(rows)) {
        const engine::Layout& l = table.layout();
        // Kept in the table's own field order, so a field index works alike in fields_, the
        // table's layout and the record.
        for (int i = 0; i < l.fieldCount(); ++i) {
            const auto& d = l.field(i).def;
            fields_.push_back({d.name.toLower(), d.type, d.decimals});
        }
    }

    const std::vector<ReportField>& fields() const override { return fields_; }
    int rowCount() const override { return static_cast<int>(rows_.size()); }

    Result<QString> text(int row, int field) const override {
        const engine::RecNo n = rows_[static_cast<size_t>(row)];
        // Record numbers start at 1. If the list holds record 8 and the table has shrunk to 6
        // records, the row is reported as gone instead of being read.
        if (n < 1 || n > table_.recordCount()) {
            return gone(row);
        }
        const engine::RecordView r = table_.record(n);
        const auto& f = table_.layout().field(field);
        using engine::FieldType;
        switch (f.def.type) {
            case FieldType::Char: {
                auto t = text::decodeBig5(r.field(field));
                if (!t) {
                    return fault(row, field, t.status());
                }
                QString s = std::move(*t);
                qsizetype end = s.size();
                // Strips trailing blanks only: "  A1  " becomes "  A1", and an all-blank field
                // becomes empty.
                while (end > 0 && s[end - 1] == u' ') {
                    --end;
                }
                s.truncate(end);
                return s;
            }
            case FieldType::Numeric:
            case FieldType::Float:
                // The stored digits are used without a detour through double, so "  12.50" prints
                // as "12.50" and keeps its last zero.
                return QString::fromLatin1(r.field(field).toByteArray()).trimmed();
            case FieldType::Date: {
                auto d = r.date(field);
                if (!d) {
                    return fault(row, field, d.status());
                }
                return text::dateDisplayText(*d);
            }
            case FieldType::Logical:
                return r.logical(field) ? QStringLiteral("T") : QStringLiteral("F");
            case FieldType::Memo: {
                auto m = table_.memo(n, field);
                if (!m) {
                    // Passed on as it is, without the row and field that fault adds.
                    return m.status();
                }
                auto t = text::decodeBig5(*m);
                if (!t) {
                    return fault(row, field, t.status());
                }
                return std::move(*t);
            }
            default:
                return QString();
        }
    }

    Result<double> number(int row, int field) const override {
        const engine::RecNo n = rows_[static_cast<size_t>(row)];
        if (n < 1 || n > table_.recordCount()) {
            return gone(row);
        }
        const engine::RecordView r = table_.record(n);
        auto v = r.number(field);
        if (!v) {
            return fault(row, field, v.status());
        }
        return *v;
    }

  private:
    // A record number past the table's end: the table was packed or emptied meanwhile.
    Status gone(int row) const {
        return Status::corruption(QStringLiteral("報表資料第 %1 筆已不在資料表中").arg(row + 1));
    }
    // The row is shown counting from 1. Name and reason go into one arg call, so a "%3" inside the
    // name is not taken for a placeholder.
    Status fault(int row, int field, const Status& why) const {
        return Status::corruption(
            QStringLiteral("報表資料第 %1 筆的欄位 %2 無法讀取：%3")
                .arg(row + 1)
                .arg(fields_[static_cast<size_t>(field)].name, why.message()));
    }

    // Only a reference: the table must outlive the source, however long its shared_ptr is held.
    const engine::Table& table_;
    std::vector<engine::RecNo> rows_;
    std::vector<ReportField> fields_;
};

}  // namespace

Result<std::shared_ptr<const ReportSource>> cursorRows(engine::Cursor& cursor) {
    const engine::Cursor::Position at = cursor.position();
    auto rows = cursor.rows();
    // Restored before the result is checked, so the cursor is put back after a failure too.
    cursor.restore(at);
    if (!rows) {
        return rows.status();
    }
    return std::shared_ptr<const ReportSource>(
        std::make_shared<TableSource>(cursor.table(), std::move(*rows)));
}

// Order and duplicates in the list are kept, and the numbers are checked only when a cell is read.
std::shared_ptr<const ReportSource> tableRows(const engine::Table& table,
                                              std::vector<engine::RecNo> rows) {
    return std::make_shared<TableSource>(table, std::move(rows));
}

}  // namespace lumhold::output
