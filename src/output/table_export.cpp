/*
 * Writes chosen records of a table to a dBASE, Excel or text file. The dBASE and text kinds go
 * through the engine's own copy, with a table held in memory first put on disk by copyToDisk().
 * The Excel kind skips that step: the workbook writer pulls rows one at a time from a TableRows,
 * which reads the table directly. Both ways leave out the NullFlags field and keep a list that
 * leads from an output column back to the table's field.
 */
#include "output/table_export.h"

#include "engine/copy.h"
#include "text/big5.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace lumhold::output {

using engine::FieldType;
using engine::RecNo;
using text::Result;
using text::Status;

QString exportExtension(ExportKind kind) {
    switch (kind) {
        case ExportKind::Dbase:
            return QStringLiteral(".dbf");
        case ExportKind::Excel:
            return QStringLiteral(".xls");
        case ExportKind::Text:
            return QStringLiteral(".txt");
    }
    return {};
}

namespace {

// Types not named here become text columns, memo and picture fields among them; TableRows::next()
// decides what such a cell holds.
ColumnKind kindOf(FieldType type) {
    switch (type) {
        case FieldType::Numeric:
        case FieldType::Float:
            return ColumnKind::Number;
        case FieldType::Date:
            return ColumnKind::Date;
        case FieldType::Logical:
            return ColumnKind::Logical;
        default:
            return ColumnKind::Text;
    }
}

// The sheet takes the file's name, as the workbook is known by it; a name a sheet
// cannot have gives the program's default name.
QByteArray sheetNameFor(const QString& path) {
    // Only the last extension is taken off: "DATA.1.xls" gives "DATA.1".
    const QString stem = QFileInfo(path).completeBaseName();
    Result<QByteArray> big5 = text::encodeBig5(stem);
    // The limit counts Big5 bytes, two for a Chinese character: 15 of them make 30 bytes and fit,
    // 16 make 32 and give the default name.
    if (!big5 || big5->isEmpty() || big5->size() > 31 || stem.startsWith(u'\'') ||
        stem.endsWith(u'\'')) {
        return "Sheet1";
    }
    for (QChar c : stem) {
        if (QStringLiteral(":\\/?*[]").contains(c) || c.unicode() < 0x20) {
            return "Sheet1";
        }
    }
    return *big5;
}

// The engine writes a copy through the file system of its source, so the rows of a
// table held in memory (a result cursor, a view) are first put into a table on disk.
Status copyToDisk(const engine::Table& table, const std::vector<RecNo>& rows,
                  engine::CopyFormat format, const QString& path) {
    if (dynamic_cast<engine::MemEnv*>(table.env()) == nullptr) {
        return engine::copyRows(table, rows, format, path);
    }
    // The folder is declared before the table made in it, so the table is destroyed first and the
    // folder is then removed with its contents, on the error returns too.
    QTemporaryDir stage(QFileInfo(path).absolutePath() + QStringLiteral("/.export-XXXXXX"));
    if (!stage.isValid()) {
        return Status::ioError(QStringLiteral("%1: cannot make a folder beside it (%2)")
                                   .arg(path, stage.errorString()));
    }
    std::vector<engine::FieldDef> defs;
    std::vector<int> fields;
    for (int i = 0; i < table.layout().fieldCount(); ++i) {
        const engine::FieldDef& def = table.layout().field(i).def;
        // Once a field is left out, positions in the two tables differ, so fields[k] keeps the
        // source field of new field k. With NullFlags at 2 of four fields, `fields` is 0, 1, 3.
        if (def.type != FieldType::NullFlags) {
            defs.push_back(def);
            fields.push_back(i);
        }
    }
    Result<std::unique_ptr<engine::Table>> disk =
        engine::Table::create(stage.filePath(QStringLiteral("rows.dbf")), defs);
    if (!disk) {
        return disk.status();
    }
    std::vector<RecNo> copied;
    for (RecNo n : rows) {
        // Record numbers start at 1, so 0 is refused as well as a number past the end.
        if (n < 1 || n > table.recordCount()) {
            return Status::invalidArgument(
                QStringLiteral("%1: there is no record %2 to export").arg(table.path()).arg(n));
        }
        if (table.isDeleted(n)) {
            continue;
        }
        engine::Record r = (*disk)->blankRecord();
        for (size_t k = 0; k < fields.size(); ++k) {
            const int i = fields[k];
            Status set;
            // The record itself holds only a reference into the source's memo file, which means
            // nothing in the new table. The memo is therefore read and stored anew, while other
            // fields keep their bytes as they are.
            if (engine::isMemoType(defs[k].type)) {
                Result<QByteArray> memo = table.memo(n, i);
                if (!memo) {
                    return memo.status();
                }
                set = r.setMemo(int(k), *memo);
            } else {
                set = r.setRaw(int(k), table.record(n).field(i));
            }
            if (!set.ok()) {
                return set;
            }
        }
        Result<RecNo> added = (*disk)->append(r);
        if (!added) {
            return added.status();
        }
        // The copy below needs the numbers of the new table: source records 7 and 3 become 1 and
        // 2, still in the order asked for.
        copied.push_back(*added);
    }
    return engine::copyRows(**disk, copied, format, path);
}

}  // namespace

TableRows::TableRows(const engine::Table& table, std::vector<RecNo> rows)
    : table_(table), rows_(std::move(rows)) {
    const engine::Layout& layout = table_.layout();
    for (int i = 0; i < layout.fieldCount(); ++i) {
        if (layout.field(i).def.type != FieldType::NullFlags) {
            fields_.push_back(i);
        }
    }
}

std::vector<ExportColumn> TableRows::columns() const {
    std::vector<ExportColumn> out;
    for (int i : fields_) {
        const engine::FieldDef& def = table_.layout().field(i).def;
        // A memo field's width is that of its reference in the record and says nothing about the
        // length of its text, so 0 is given.
        const bool memo = engine::isMemoType(def.type);
        out.push_back({def.name.toLower().toLatin1(), kindOf(def.type), memo ? 0 : def.width});
    }
    return out;
}

// Gives the next row that is not deleted, or false when the list is used up. For records 5, 6 and
// 7 with 6 deleted, the first call gives 5, the second passes over 6 and gives 7, the third gives
// false. There is no way back: a second reading needs a new object.
Result<bool> TableRows::next(std::vector<ExportValue>& row) {
    while (at_ < rows_.size()) {
        // The position moves on before the tests, so a deleted or failing record is not met again
        // by a later call.
        const RecNo n = rows_[at_++];
        if (n < 1 || n > table_.recordCount()) {
            return Status::invalidArgument(
                QStringLiteral("%1: there is no record %2 to export").arg(table_.path()).arg(n));
        }
        const engine::RecordView r = table_.record(n);
        if (r.isDeleted()) {
            continue;
        }
        // The caller's vector is used again from row to row, so the old values must go. The new
        // ones follow `fields_`, the order columns() uses.
        row.clear();
        for (int i : fields_) {
            const FieldType type = table_.layout().field(i).def.type;
            switch (type) {
                case FieldType::Numeric:
                case FieldType::Float: {
                    Result<double> v = r.number(i);
                    if (!v) {
                        return v.status();
                    }
                    row.emplace_back(*v);
                    break;
                }
                case FieldType::Date: {
                    Result<QDate> v = r.date(i);
                    if (!v) {
                        return v.status();
                    }
                    row.emplace_back(*v);
                    break;
                }
                case FieldType::Logical:
                    row.emplace_back(r.logical(i));
                    break;
                case FieldType::Memo: {
                    Result<QByteArray> v = table_.memo(n, i);
                    if (!v) {
                        return v.status();
                    }
                    row.emplace_back(*v);
                    break;
                }
                case FieldType::General:
                case FieldType::Picture:
                case FieldType::Binary:
                    // An empty value still has to be added, or the values after it would slip one
                    // column to the left.
                    row.emplace_back(std::monostate());
                    break;
                default:
                    // Copies the bytes, so the value does not depend on the record view, which
                    // ends with this call.
                    row.emplace_back(r.field(i).toByteArray());
                    break;
            }
        }
        return true;
    }
    return false;
}

Status exportRows(const engine::Table& table, const std::vector<RecNo>& rows, ExportKind kind,
                  const QString& path) {
    switch (kind) {
        case ExportKind::Dbase:
            return copyToDisk(table, rows, engine::CopyFormat::Dbase3, path);
        case ExportKind::Text:
            return copyToDisk(table, rows, engine::CopyFormat::FixedText, path);
        case ExportKind::Excel: {
            TableRows source(table, rows);
            Biff5Options options;
            options.sheetName = sheetNameFor(path);
            Result<Biff5Summary> written = writeBiff5(path, source, options);
            if (!written) {
                // The path goes in front only when the message lacks it, so the file is not named
                // twice; the kind of the error stays the same.
                const Status& s = written.status();
                return s.message().contains(path)
                           ? s
                           : Status(s.kind(), QStringLiteral("%1: %2").arg(path, s.message()));
            }
            return {};
        }
    }
    // Reached only by a value outside the three kinds, such as a number cast from elsewhere.
    return Status::invalidArgument(QStringLiteral("unknown export kind"));
}

}  // namespace lumhold::output
