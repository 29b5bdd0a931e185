// The one table model of the grid forms: the rows of an engine cursor, as the cursor
// shows them (its order, its filter, deleted rows never), in columns bound to its
// fields. A cell is written into the table at once when the person leaves it, through
// the cursor (so the tags stay current and a view passes the change to its source),
// and put on the disk. The cells show and take values by the browse window's rules
// (browse.h).
//
//     CursorModel model(workspace, QStringLiteral("weekday"),
//                       {{QStringLiteral("wk_no"), QStringLiteral("週次")},
//                        {QStringLiteral("wk_hol"), QStringLiteral("假日"), GridColumn::Check}});
//     view->setModel(&model);
//     model.reload();  // after anything moved, filtered or changed the rows
//
// The rows are held in a RowCache: the record numbers in the order shown, read again by
// reload(), with the row of a record found without a walk. A row added at the foot
// (appendRow) stays the last row until the rows are read again, wherever the order would
// put it. The grid widget over the model, with its cell checks, masks, Enter direction,
// clicks, selection and foot row, is lib/grid.h.
#pragma once

#include "engine/workspace.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

namespace lumhold::lib {

// Stores typed text into field `field` of record n as a left cell or box does: by the
// browse window's rules (browseWrite), through the cursor, which is left on record n
// (the row the person is on), and put on the disk (`workspace`, when given, is
// flushed: a view's source table is written too). InvalidArgument, in words for the person, for a
// value the field cannot take, naming the box by `caption` (the field's name when empty);
// the engine's error when the write fails.
text::Status writeField(engine::Workspace* workspace, engine::Cursor& cursor, engine::RecNo n,
                        int field, const QString& typed, const QString& caption = {});

// The record numbers a grid shows, in order.
class RowCache {
  public:
    // Reads the visible rows of `cursor` again (it does not move). True when they differ
    // from those held; the engine's error when the rows cannot be read (the rows held
    // stay).
    text::Result<bool> reload(engine::Cursor& cursor);
    void clear();
    // Adds record n as the last row; false when it is shown already.
    bool append(engine::RecNo n);

    int count() const { return int(rows_.size()); }
    // The record of row i (0-based); 0 outside the rows.
    engine::RecNo recordAt(int i) const;
    // The row showing record n; -1 when it is not shown.
    int rowOf(engine::RecNo n) const;
    const std::vector<engine::RecNo>& rows() const { return rows_; }

  private:
    std::vector<engine::RecNo> rows_;
    std::unordered_map<engine::RecNo, int> index_;
};

// A column of a grid: the field it shows, its header and its cell control.
struct GridColumn {
    enum Kind {
        Text,   // a text box cell
        Check,  // a check box cell, for a logical field
    };
    QString field;
    QString header;  // empty: the field's name in lower case
    Kind kind = Text;
    // Whether the cell control takes input (a disabled column can still be scrolled
    // and its rows picked).
    bool enabled = true;
    // The input mask of the cell's text box in the forms' own picture language (see
    // inputmask.h), its positions optional; empty for none.
    QString mask = {};
};

// The colour of a cell of a grid from its record and column; an invalid colour leaves
// the grid's own.
using CellColour = std::function<QColor(const engine::RecordView& record, int column)>;

class CursorModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The grid over the cursor open under `alias`. Without columns, one text column per
    // field (logical fields as check boxes). A column naming no field of the table
    // shows nothing.
    CursorModel(engine::Workspace& workspace, QString alias, std::vector<GridColumn> columns = {},
                QObject* parent = nullptr);
    // The grid over one cursor, which must outlive the model (the browse window's).
    CursorModel(engine::Cursor& cursor, std::vector<GridColumn> columns, QObject* parent = nullptr);

    // One column per field of the layout, logical fields of the kind given.
    static std::vector<GridColumn> fieldColumns(const engine::Layout& layout,
                                                GridColumn::Kind logicalKind);

    const QString& alias() const { return alias_; }
    // The cursor, or null when the alias is not open (the grid then shows no rows).
    engine::Cursor* cursor() const { return fixed_ ? fixed_ : workspace_->cursor(alias_); }
    const RowCache& cache() const { return cache_; }

    const GridColumn& column(int c) const { return columns_[size_t(c)]; }
    // The table field of column c; -1 when it names none.
    int fieldOf(int c) const { return fields_[size_t(c)]; }
    void setColumnEnabled(int c, bool on);
    // The text-box cells of every Text column on or off (the check boxes keep theirs).
    void setTextCellsEnabled(bool on);
    void setAllEnabled(bool on);

    // Reads the rows again and shows them. The engine's error when it cannot catch up
    // with the file (the rows shown stay); NotFound when the alias is not open (no rows
    // shown then). A form's model may open or order its cursor first.
    virtual text::Status reload();
    // The row of the cursor's current record; -1 when it is not shown.
    int currentRow() const;
    // Makes the record of row i the cursor's current record (a move in the grid).
    void moveCursorTo(int row);
    // Shows record n as the last row, a row added at the foot (a record just appended),
    // until the rows are read again. Its row (the row it is on when shown already); -1
    // for no record.
    int appendRow(engine::RecNo n);

    // The background and text colours of the cells (row colours, a column marked), asked
    // each time a cell is drawn; none by default.
    void setBackground(CellColour colour);
    void setForeground(CellColour colour);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Stores typed text into the field of column c of row `row`, as leaving the cell
    // does: InvalidArgument, in words for the person, for a value the field cannot
    // take; the engine's error when the write fails. The cursor is left on the row.
    text::Status write(int row, int c, const QString& typed);

  signals:
    // A cell was written into the table.
    void written(int row, int column);

  private:
    void bindColumns();

    engine::Workspace* workspace_ = nullptr;
    engine::Cursor* fixed_ = nullptr;
    QString alias_;
    std::vector<GridColumn> columns_;
    std::vector<int> fields_;
    RowCache cache_;
    CellColour background_;
    CellColour foreground_;
};

}  // namespace lumhold::lib
