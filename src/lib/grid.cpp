/*
 * Keeps a table view's current row and a database cursor's record in step, and decides when an
 * open cell box may be left. Picking a row moves the cursor, while a reload or model reset picks
 * the cursor's row again; syncing_ keeps the two directions from setting each other off. Leaving a
 * box runs commitData and then closeEditor: the first asks the form's check and notes a refusal in
 * held_, the second keeps the box open or closes it and moves on as enterMove_ says. editing_ ties
 * these steps to the cell that edit opened.
 */
#include "lib/grid.h"

#include "lib/templates.h"
#include "lib/ui.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>

#include <algorithm>

namespace lumhold::lib {

using text::Status;

namespace {

// The text in an open cell box: its user property (a line's text, a drop-down's
// shown item).
QString editorText(const QWidget* editor) {
    // A widget class without a user property yields an empty string, which is then what the cell
    // check sees.
    const QMetaProperty p = editor->metaObject()->userProperty();
    return p.isValid() ? p.read(editor).toString() : QString();
}

}  // namespace

// --- Grid -----------------------------------------------------------------------------

Grid::Grid(engine::Workspace& workspace, const QString& alias, std::vector<GridColumn> columns,
           QWidget* parent)
    : QTableView(parent), model_(new CursorModel(workspace, alias, std::move(columns), this)) {
    setUp();
}

Grid::Grid(CursorModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    // A model the form has already given a parent keeps that owner. The call is qualified because
    // item models have a parent(index) of their own that hides QObject's.
    if (model_->QObject::parent() == nullptr) {
        model_->setParent(this);
    }
    setUp();
}

void Grid::setUp() {
    // Has to come before the connection to selectionModel() below, since setModel installs a new
    // selection model.
    setModel(model_);
    setItemDelegate(new BrowseDelegate(this));  // the field's bytes, the column's mask
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // With syncing_ set, the row was taken from the cursor, so there is nothing to
                // move or report. An invalid index, as after clearing the current one, leaves the
                // cursor where it is.
                if (syncing_ || !now.isValid()) {
                    return;
                }
                model_->moveCursorTo(now.row());
                emit rowPicked();
            });
    // A reset (rows read again) loses the current index: pick the cursor's row again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { pickCursorRow(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (at.isValid()) {
            emit cellDoubleClicked(at.row(), at.column());
        }
    });
    syncToCursor();
}

// syncing_ is held across the reload so that a reset or row change it causes neither picks a row
// too early nor moves the cursor. It is cleared before pickCursorRow, which returns at once while
// the flag is set.
void Grid::syncToCursor() {
    if (syncing_) {
        return;
    }
    syncing_ = true;
    // A reload that fails when the model has no cursor is passed over without a box.
    if (Status s = model_->reload(); !s.ok() && model_->cursor() != nullptr) {
        showFailure(s);
    }
    syncing_ = false;
    pickCursorRow();
}

// Stays in the current column while there is a current index and otherwise takes column 0. A
// negative row from the model means no row to show, so the current index is cleared.
void Grid::pickCursorRow() {
    if (syncing_) {
        return;
    }
    syncing_ = true;
    const int row = model_->currentRow();
    if (row >= 0) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(model_->index(row, col));
    } else {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = false;
}

int Grid::addFootRow(int column) {
    if (!footRow_) {
        return -1;
    }
    text::Result<engine::RecNo> n = footRow_();
    if (!n) {
        showFailure(n.status());
        return -1;
    }
    // A negative row leaves the current index alone and goes back to the caller. Otherwise
    // setCurrentIndex runs without syncing_ being set here, so the row handler moves the cursor to
    // the new row and emits rowPicked.
    const int row = model_->appendRow(*n);
    if (row >= 0) {
        setCurrentIndex(model_->index(row, column));
    }
    return row;
}

void Grid::setSeveralRows(bool on) {
    if (on) {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        setSelectionMode(QAbstractItemView::SingleSelection);
    }
}

std::vector<int> Grid::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        rows.push_back(i.row());
    }
    // Qt promises no order for selectedRows(), so the rows are sorted here; selectedRecords relies
    // on it for its top-to-bottom order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<engine::RecNo> Grid::selectedRecords() const {
    std::vector<engine::RecNo> out;
    for (int row : selectedRows()) {
        out.push_back(model_->cache().recordAt(row));
    }
    return out;
}

// A check-box cell counts as taking input even if it has no text to edit; a hidden column does
// not, so Enter skips it.
bool Grid::takesInput(const QModelIndex& index) const {
    return index.isValid() && !isColumnHidden(index.column()) &&
           (model_->flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) != 0;
}

// --- leaving a cell -------------------------------------------------------------------

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A refused box stays the only one open.
    if (held_ && editing_.isValid() && index != editing_) {
        return false;
    }
    if (!QTableView::edit(index, trigger, event)) {
        return false;
    }
    // The base can also return true when the delegate dealt with the event itself, such as a
    // toggled check box, with no box opened; hence the test of the state. A newly opened cell
    // drops the approval and the refusal left from the one before.
    if (state() == EditingState && editing_ != index) {
        editing_ = index;
        passed_ = QPersistentModelIndex();
        held_ = false;
    }
    return true;
}

// Remembers the cell and text that passed, so a click that checks in mousePressEvent does not run
// the form's check again in commitData. Text changed since then, say "12" to "123", is checked
// anew.
bool Grid::checkEditor(QWidget* editor) {
    if (!check_ || !editing_.isValid()) {
        return true;
    }
    const QString typed = editorText(editor);
    if (passed_.isValid() && passed_ == editing_ && passedText_ == typed) {
        return true;  // checked on the way out already
    }
    checking_ = true;
    const bool ok = check_(editing_.row(), editing_.column(), typed);
    checking_ = false;
    if (ok) {
        passed_ = editing_;
        passedText_ = typed;
    }
    return ok;
}

void Grid::commitData(QWidget* editor) {
    if (checking_) {
        return;  // the check's own box took the focus: no leaving
    }
    // Skipping the base call is what keeps a refused value out of the model; held_ carries the
    // refusal to closeEditor, which the delegate asks for next.
    held_ = !checkEditor(editor);
    if (!held_) {
        QTableView::commitData(editor);
    }
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (checking_) {
        return;
    }
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        held_ = false;  // Esc gives the typing up: nothing stored, nothing to check
    }
    if (held_ && editing_.isValid()) {
        // Refused: the box stays open with the focus, the grid on its cell.
        if (currentIndex() != editing_) {
            // The row handler must run here so that the cursor returns to the held cell's row with
            // the grid; the flag is then put back in case a sync was under way.
            const bool was = syncing_;
            syncing_ = false;
            setCurrentIndex(editing_);
            syncing_ = was;
        }
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Taken before editing_ is reset below, as moveOnEnter still needs the cell.
    const QModelIndex from = editing_;
    // Enter arrives as SubmitModelCache and Tab as EditNextItem; a lost focus brings NoHint and
    // moves nothing. For Enter the closed cell must still be current, otherwise the grid has
    // already gone elsewhere and stays there.
    const bool onward =
        enterMove_ != EnterMove::None && from.isValid() &&
        ((hint == QAbstractItemDelegate::SubmitModelCache && currentIndex() == from) ||
         hint == QAbstractItemDelegate::EditNextItem);
    editing_ = QPersistentModelIndex();
    passed_ = QPersistentModelIndex();
    // NoHint stops the view from making its own move to the next item on top of moveOnEnter's.
    QTableView::closeEditor(editor, onward ? QAbstractItemDelegate::NoHint : hint);
    if (onward) {
        moveOnEnter(from);
    }
}

// With four rows and input taken in columns 1 and 3, Right goes from (2,1) to (2,3), from (2,3) to
// (3,1), and from (3,3) sets pastLast. An invalid result without pastLast means the next row has
// no cell that takes input, and the grid stays.
QModelIndex Grid::enterTarget(const QModelIndex& from, bool& pastLast) const {
    pastLast = false;
    const int rows = model_->rowCount();
    if (enterMove_ == EnterMove::Down) {
        if (from.row() + 1 < rows) {
            return model_->index(from.row() + 1, from.column());
        }
        pastLast = true;
        return {};
    }
    for (int c = from.column() + 1; c < model_->columnCount(); ++c) {
        if (takesInput(model_->index(from.row(), c))) {
            return model_->index(from.row(), c);
        }
    }
    if (from.row() + 1 >= rows) {
        pastLast = true;
        return {};
    }
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (takesInput(model_->index(from.row() + 1, c))) {
            return model_->index(from.row() + 1, c);
        }
    }
    return {};
}

void Grid::moveOnEnter(const QModelIndex& from) {
    bool pastLast = false;
    const QModelIndex to = enterTarget(from, pastLast);
    if (to.isValid()) {
        setCurrentIndex(to);
        return;
    }
    if (pastLast && footRow_) {
        int column = from.column();
        // Moving right starts the new row at its first visible column, whether or not that takes
        // input; moving down keeps the column.
        if (enterMove_ == EnterMove::Right) {
            column = 0;
            while (column < model_->columnCount() && isColumnHidden(column)) {
                ++column;
            }
        }
        addFootRow(column);
    }
}

void Grid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier, which is removed so that it counts as a
    // plain Enter.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Down && event->modifiers() == Qt::NoModifier && footRow_) {
        const bool onLast = currentIndex().row() == model_->rowCount() - 1;
        if (onLast || model_->rowCount() == 0) {
            addFootRow(currentIndex().isValid() ? currentIndex().column() : 0);
            event->accept();
            return;
        }
    }
    // Covers Enter on a cell with no box open; with one open, the move is made by closeEditor
    // after the check.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier &&
        enterMove_ != EnterMove::None && state() != EditingState && currentIndex().isValid()) {
        moveOnEnter(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::mousePressEvent(QMouseEvent* event) {
    // A click elsewhere leaves the open box: its check first, so a refusal keeps the
    // grid where it is.
    if (state() == EditingState && editing_.isValid() &&
        indexAt(event->position().toPoint()) != editing_) {
        if (QWidget* editor = indexWidget(editing_); editor && !checkEditor(editor)) {
            // commitData has not run on this path, so the refusal is noted here. Swallowing the
            // click keeps the view from changing the current cell.
            held_ = true;
            editor->setFocus(Qt::OtherFocusReason);
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void Grid::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at = indexAt(event->pos());  // viewport coordinates
    if (at.isValid()) {
        emit cellRightClicked(at.row(), at.column(), event->globalPos());
        event->accept();
        return;
    }
    QTableView::contextMenuEvent(event);
}

}  // namespace lumhold::lib
