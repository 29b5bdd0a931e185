// The one grid widget of the forms: a table view over the one table model (CursorModel,
// cursor_model.h), whose current row is the cursor's current record. Every grid form
// builds on it and configures what it needs:
//
//     using lib::GridColumn;
//     auto* grid = new lib::Grid(ws, QStringLiteral("award"), {
//         {u"aw_mark"_s, u"記"_s, GridColumn::Text, true, u"!"_s},
//         {u"aw_stno"_s, u"學號"_s, GridColumn::Text, true, u"99!99999"_s},
//         {u"aw_name"_s, u"姓名"_s, GridColumn::Text, false}});  // shown only
//     grid->setCellCheck([&logic](int row, int column, const QString& typed) {
//         return logic.lookUp(row, column, typed);  // false keeps the focus in the cell
//     });
//     grid->setEnterMove(lib::EnterMove::Right);                      // or Down
//     grid->setFootRow([&logic] { return logic.appendBlankRow(); });  // Down past the last row
//     grid->setSeveralRows(true);                                     // selectedRecords()
//     grid->model()->setBackground([](const engine::RecordView& r, int) { return QColor(); });
//     connect(grid, &lib::Grid::cellDoubleClicked, form, [](int row, int column) {});
//     connect(grid, &lib::Grid::cellRightClicked, form, [](int row, int column, QPoint at) {});
//
// What each piece does:
// - a cell check runs when the person leaves a cell whose box was open (Enter, Tab, an
//   arrow, a click elsewhere, the focus going to another control): false keeps the box
//   open with the focus in it and the grid on that cell, and nothing is stored; the check
//   says why itself (a stop box). True lets the typed value be stored as usual. A check
//   may fill other cells of the row, but not read the rows again (that closes the box).
// - a column's mask (GridColumn::mask) is set on its cell box through qtInputMask
//   (BrowseDelegate, the grid's cell boxes).
// - the Enter direction: with Right, Enter or Tab accepting a cell goes on to the next
//   cell of the row that takes input (the first of the next row after the last); with
//   Down, to the same column of the next row. None (the default) leaves Enter and Tab to
//   the view. Arrow keys always move as arrows do.
// - the foot row: Down on the last row (or in an empty grid), and Enter moving past the
//   last row, ask the form for a new record and show it as the last row, current.
// - a double-click and a right-click on a cell are reported with its row and column; a
//   right-click does not move the grid.
// - several rows: the selection takes whole rows, several at once (Ctrl, Shift).
// - row colours: CursorModel::setBackground / setForeground.
// - a form's own cells: a model derived from CursorModel (data, setData, reload
//   overridden) handed to Grid(model, parent), as the class set-up grid does.
// Nothing here reads or writes a table but through the model.
#pragma once

#include "lib/browse.h"
#include "lib/cursor_model.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTableView>

#include <functional>
#include <vector>

namespace lumhold::lib {

// Where Enter (and Tab) takes the person after a cell is accepted.
enum class EnterMove {
    None,   // as the view does: the cell is stored and the grid stays on it
    Right,  // the next cell of the row that takes input
    Down,   // the same column of the next row
};

class Grid : public QTableView {
    Q_OBJECT
  public:
    // The check of a cell being left with `typed` in its box; false keeps the focus in
    // it (the check has said why).
    using CellCheck = std::function<bool(int row, int column, const QString& typed)>;
    // A new record for the foot of the grid (appended and current); the engine's error
    // when none could be added (shown in a stop box).
    using FootRow = std::function<text::Result<engine::RecNo>()>;

    // A grid over the cursor open under `alias` (its own model).
    Grid(engine::Workspace& workspace, const QString& alias, std::vector<GridColumn> columns = {},
         QWidget* parent = nullptr);
    // A grid over a model of the form's (a CursorModel subclass); the grid takes it as
    // its child when it has no parent.
    explicit Grid(CursorModel* model, QWidget* parent = nullptr);

    CursorModel* model() const { return model_; }
    using QTableView::edit;  // opens a cell's box
    // Whether a cell's box is open.
    bool editing() const { return state() == EditingState; }

    // Reads the rows again and picks the cursor's current record.
    void syncToCursor();

    void setCellCheck(CellCheck check) { check_ = std::move(check); }
    void setEnterMove(EnterMove move) { enterMove_ = move; }
    EnterMove enterMove() const { return enterMove_; }
    void setFootRow(FootRow add) { footRow_ = std::move(add); }
    // Adds a row at the foot through the form's FootRow and makes it current in
    // `column`; its row, or -1 (no FootRow, or the form could not add one).
    int addFootRow(int column);

    // Whole rows selected, several at once; off: one cell or row at a time as set up.
    void setSeveralRows(bool on);
    // The rows selected, top to bottom, and their records.
    std::vector<int> selectedRows() const;
    std::vector<engine::RecNo> selectedRecords() const;

  signals:
    // The person picked another row (the cursor has moved to it).
    void rowPicked();
    void cellDoubleClicked(int row, int column);
    void cellRightClicked(int row, int column, const QPoint& globalPos);

  protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void setUp();
    void pickCursorRow();
    // Runs the check on the open box; true when it may be left.
    bool checkEditor(QWidget* editor);
    // Where Enter goes from `from`; invalid when it stays (or a foot row is to come).
    QModelIndex enterTarget(const QModelIndex& from, bool& pastLast) const;
    void moveOnEnter(const QModelIndex& from);
    bool takesInput(const QModelIndex& index) const;

    CursorModel* model_;
    CellCheck check_;
    FootRow footRow_;
    EnterMove enterMove_ = EnterMove::None;
    QPersistentModelIndex editing_;  // the cell whose box is open
    QPersistentModelIndex passed_;   // the open cell that passed its check as it is
    QString passedText_;
    bool checking_ = false;  // a check is running (its stop box takes the focus)
    bool held_ = false;      // the check refused: the box stays open
    bool syncing_ = false;
};

}  // namespace lumhold::lib
