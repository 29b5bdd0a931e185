/*
 * Backs a table grid with the records of a cursor. A row cache holds the record numbers as last
 * read, and a list parallel to the columns holds each column's field index, so a cell is found by
 * record and field without moving the cursor. Cell values are not cached: they are read from the
 * table each time a view asks. An edit runs from setData() through write() and writeField() to
 * browseWrite(), and the changed cell is announced only after that succeeds. The set of rows
 * changes only through reload() and appendRow().
 */
#include "lib/cursor_model.h"

#include "lib/browse.h"
#include "lib/ui.h"

namespace lumhold::lib {

using engine::Cursor;
using engine::FieldType;
using engine::RecNo;
using text::Result;
using text::Status;

// The workspace may be null, as for a model made over a given cursor; then the write through the
// cursor is all that happens.
Status writeField(engine::Workspace* workspace, Cursor& cursor, RecNo n, int field,
                  const QString& typed, const QString& caption) {
    if (Status s = browseWrite(cursor, n, field, typed, caption); !s.ok()) {
        return s;
    }
    // A view passes the change to its source table: that one reaches the disk too.
    return workspace ? workspace->flush() : Status();
}

// --- RowCache -------------------------------------------------------------------------

Result<bool> RowCache::reload(Cursor& cursor) {
    Result<std::vector<RecNo>> rows = cursor.rows();
    if (!rows) {
        return rows.status();
    }
    // An unchanged list reports false and leaves the index alone, which lets the model keep the
    // view's state instead of resetting it.
    if (*rows == rows_) {
        return false;
    }
    rows_ = std::move(*rows);
    index_.clear();
    index_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        index_.emplace(rows_[i], int(i));
    }
    return true;
}

// Refuses record 0, which stands for "no record", and a record already held, so each record keeps
// one row.
bool RowCache::append(RecNo n) {
    if (n == 0 || index_.count(n) > 0) {
        return false;
    }
    // The position is taken before the push: with three rows held, the new record gets row 3.
    index_.emplace(n, count());
    rows_.push_back(n);
    return true;
}

void RowCache::clear() {
    rows_.clear();
    index_.clear();
}

RecNo RowCache::recordAt(int i) const {
    return i >= 0 && i < count() ? rows_[size_t(i)] : 0;
}

int RowCache::rowOf(RecNo n) const {
    const auto it = index_.find(n);
    return it == index_.end() ? -1 : it->second;
}

// --- CursorModel ----------------------------------------------------------------------

CursorModel::CursorModel(engine::Workspace& workspace, QString alias,
                         std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      workspace_(&workspace),
      alias_(std::move(alias)),
      columns_(std::move(columns)) {
    // While the alias is not open, every column binds to -1; reload() binds again once there is a
    // cursor.
    bindColumns();
    (void)reload();  // a table not open yet shows no rows
}

CursorModel::CursorModel(Cursor& cursor, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      fixed_(&cursor),
      alias_(cursor.alias()),
      columns_(std::move(columns)) {
    bindColumns();
    (void)reload();  // rows that cannot be read: none shown
}

// Headers stay empty, so headerData() falls back to the field name in lower case. The caller picks
// how logical fields appear, whereas bindColumns() makes them check boxes.
std::vector<GridColumn> CursorModel::fieldColumns(const engine::Layout& layout,
                                                  GridColumn::Kind logicalKind) {
    std::vector<GridColumn> out;
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const engine::FieldDef& def = layout.field(i).def;
        if (def.type != FieldType::NullFlags) {
            out.push_back(
                {def.name, {}, def.type == FieldType::Logical ? logicalKind : GridColumn::Text});
        }
    }
    return out;
}

// Columns are made from the layout only when none were given. The field list is rebuilt from
// scratch each time, in column order, so calling this again is harmless.
void CursorModel::bindColumns() {
    const Cursor* c = cursor();
    if (columns_.empty() && c != nullptr) {
        const engine::Layout& layout = c->layout();
        for (int i = 0; i < layout.fieldCount(); ++i) {
            const engine::FieldDef& def = layout.field(i).def;
            if (def.type == FieldType::NullFlags) {
                continue;
            }
            columns_.push_back(
                {def.name,
                 {},
                 def.type == FieldType::Logical ? GridColumn::Check : GridColumn::Text});
        }
    }
    fields_.clear();
    for (const GridColumn& col : columns_) {
        fields_.push_back(c ? c->fieldIndex(col.field) : -1);
    }
}

// The column must exist; it is not checked here. The signal makes views ask for the flags again,
// and is skipped without rows because there would be no last cell to name.
void CursorModel::setColumnEnabled(int c, bool on) {
    columns_[size_t(c)].enabled = on;
    if (rowCount() > 0) {
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
    }
}

void CursorModel::setTextCellsEnabled(bool on) {
    for (int c = 0; c < columnCount(); ++c) {
        if (columns_[size_t(c)].kind == GridColumn::Text) {
            setColumnEnabled(c, on);
        }
    }
}

void CursorModel::setAllEnabled(bool on) {
    for (int c = 0; c < columnCount(); ++c) {
        setColumnEnabled(c, on);
    }
}

Status CursorModel::reload() {
    Cursor* c = cursor();
    if (c == nullptr) {
        if (cache_.count() > 0) {
            beginResetModel();
            cache_.clear();
            endResetModel();
        }
        return Status::notFound(QStringLiteral("%1：資料表未開啟").arg(alias_));
    }
    if (fields_.empty() || (fields_.front() < 0 && !columns_.empty())) {
        bindColumns();  // the alias was opened after the model was made
    }
    // Read first, so a failure leaves the rows shown as they were.
    RowCache fresh = cache_;
    // The copy starts with the rows now shown, so the result tells whether the list differs from
    // what the view has.
    Result<bool> changed = fresh.reload(*c);
    if (!changed) {
        return changed.status();
    }
    // A reset makes views drop their selection and current cell, so it is kept for a list that
    // really changed.
    if (*changed) {
        beginResetModel();
        cache_ = std::move(fresh);
        endResetModel();
    } else if (rowCount() > 0 && columnCount() > 0) {
        // The same rows; their values may have changed.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    return Status();
}

// Gives -1 at end of file, and also when the cursor's record is not among the cached rows.
int CursorModel::currentRow() const {
    const Cursor* c = cursor();
    return c == nullptr || c->eof() ? -1 : cache_.rowOf(c->recno());
}

void CursorModel::moveCursorTo(int row) {
    Cursor* c = cursor();
    const RecNo n = cache_.recordAt(row);
    if (c == nullptr || n == 0 || c->recno() == n) {
        return;
    }
    if (Status s = c->goTo(n); !s.ok()) {
        showFailure(s);
    }
}

// The row goes last whatever the cursor's order; the next reload() puts it in its place. A record
// already shown must return before beginInsertRows(), or views would be told of a row that the
// cache then refuses.
int CursorModel::appendRow(RecNo n) {
    if (n == 0) {
        return -1;
    }
    if (const int at = cache_.rowOf(n); at >= 0) {
        return at;
    }
    const int row = rowCount();
    beginInsertRows({}, row, row);
    cache_.append(n);
    endInsertRows();
    return row;
}

void CursorModel::setBackground(CellColour colour) {
    background_ = std::move(colour);
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void CursorModel::setForeground(CellColour colour) {
    foreground_ = std::move(colour);
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int CursorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cache_.count();
}

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
    const Cursor* c = cursor();
    if (!index.isValid() || c == nullptr) {
        return {};
    }
    const RecNo n = cache_.recordAt(index.row());
    // A cached record can lie past the end if the table has shrunk since the last reload().
    if (n == 0 || n > c->table().recordCount()) {
        return {};
    }
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        const CellColour& colour = role == Qt::BackgroundRole ? background_ : foreground_;
        if (!colour) {
            return {};
        }
        // Colours are settled before the field lookup, so a column bound to no field can still be
        // coloured. An invalid colour leaves the view's default.
        const QColor shown = colour(c->table().record(n), index.column());
        return shown.isValid() ? QVariant(shown) : QVariant();
    }
    const int field = fieldOf(index.column());
    if (field < 0) {
        return {};
    }
    if (column(index.column()).kind == GridColumn::Check) {
        if (role == Qt::CheckStateRole) {
            return c->table().record(n).logical(field) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    return browseText(c->table(), n, field);
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    const GridColumn& col = column(section);
    return col.header.isEmpty() ? col.field.toLower() : col.header;
}

// A disabled column only loses editing or checking; its cells stay selectable and are not greyed.
Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const Cursor* c = cursor();
    if (!index.isValid() || c == nullptr) {
        return f;
    }
    const GridColumn& col = column(index.column());
    const int field = fieldOf(index.column());
    if (!col.enabled || field < 0) {
        return f;
    }
    if (col.kind == GridColumn::Check) {
        f |= Qt::ItemIsUserCheckable;
    } else if (browseEditable(c->table(), field)) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool CursorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    QString typed;
    if (column(index.column()).kind == GridColumn::Check) {
        if (role != Qt::CheckStateRole) {
            return false;
        }
        // Only the full check state counts as true: 2 gives "T", while 0 and the partial state 1
        // give "F".
        typed = value.toInt() == Qt::Checked ? QStringLiteral("T") : QStringLiteral("F");
    } else {
        if (role != Qt::EditRole) {
            return false;
        }
        typed = value.toString();
        const Cursor* c = cursor();
        const RecNo n = cache_.recordAt(index.row());
        if (c && n != 0 && typed == browseText(c->table(), n, fieldOf(index.column()))) {
            return true;  // left without a change: nothing to write
        }
    }
    if (Status s = write(index.row(), index.column(), typed); !s.ok()) {
        showFailure(s);
        return false;
    }
    return true;
}

// Returns a failure to the caller, where setData() shows it in a box. The column's enabled state
// is not consulted here; only flags() applies it.
Status CursorModel::write(int row, int c, const QString& typed) {
    Cursor* cur = cursor();
    const RecNo n = cache_.recordAt(row);
    const int field = c >= 0 && c < columnCount() ? fieldOf(c) : -1;
    if (cur == nullptr || n == 0 || field < 0) {
        // The message counts from one: row 0, column 2 is reported as row 1, column 3.
        return Status::invalidArgument(
            QStringLiteral("%1：沒有第 %2 列第 %3 欄").arg(alias_).arg(row + 1).arg(c + 1));
    }
    // A grid names a cell by its column's heading (the browse window's are the names).
    const GridColumn& col = columns_[static_cast<std::size_t>(c)];
    if (Status s = writeField(workspace_, *cur, n, field, typed, col.header); !s.ok()) {
        return s;
    }
    const QModelIndex at = index(row, c);
    emit dataChanged(at, at);
    emit written(row, c);
    return Status();
}

}  // namespace lumhold::lib
