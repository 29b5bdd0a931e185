#include "awards/sheetgrid_widget.h"

#include "lib/browse.h"
#include "lib/inputmask.h"
#include "text/big5.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace lumhold::awards {

namespace {

std::vector<lib::GridColumn> gridColumns(const std::vector<SheetColumn>& columns) {
    std::vector<lib::GridColumn> out;
    for (const SheetColumn& c : columns) {
        out.push_back({c.field, c.heading, lib::GridColumn::Text, !c.readOnly});
    }
    return out;
}

}  // namespace

// The cells' editors: the column's input mask, Enter and Tab ending the entry, and the
// check of the left cell run once the editor has closed.
class SheetDelegate : public lib::BrowseDelegate {
  public:
    SheetDelegate(SheetGrid* grid, std::vector<QString> masks)
        : lib::BrowseDelegate(grid), grid_(grid), masks_(std::move(masks)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = lib::BrowseDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString& mask = masks_[size_t(index.column())];
            if (!mask.isEmpty()) {
                line->setValidator(nullptr);
                line->setInputMask(lib::qtInputMask(mask, lib::MaskPositions::Optional));
            }
            line->installEventFilter(const_cast<SheetDelegate*>(this));
        }
        return editor;
    }

    // The cell's text without the field's trailing blanks: a masked cell takes what is
    // typed over it, another one goes on after its text.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        lib::BrowseDelegate::setEditorData(editor, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text::trimBlanks(line->text(), text::TrimSide::Right));
            if (line->inputMask().isEmpty()) {
                line->end(false);
            } else {
                line->selectAll();
            }
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        lib::BrowseDelegate::setModelData(editor, model, index);
        const auto* m = static_cast<const lib::CursorModel*>(model);
        const engine::RecNo rec = m->cache().recordAt(index.row());
        const int column = index.column();
        const bool byEnter = byEnter_;
        byEnter_ = false;
        QPointer<SheetGrid> grid(grid_);
        QTimer::singleShot(0, grid_, [grid, rec, column, byEnter] {
            if (grid) {
                grid->leftRecord(rec, column, byEnter);
            }
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                byEnter_ = true;
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        if (editor && event->type() == QEvent::MouseButtonDblClick && grid_->onDoubleClick) {
            grid_->onDoubleClick(grid_->currentIndex().column());
            return true;
        }
        return lib::BrowseDelegate::eventFilter(watched, event);
    }

  private:
    SheetGrid* grid_;
    std::vector<QString> masks_;
    mutable bool byEnter_ = false;
};

SheetGrid::SheetGrid(engine::Workspace& ws, const std::vector<SheetColumn>& columns,
                     QWidget* parent)
    : lib::CursorGrid(ws, QStringLiteral("awrec"), gridColumns(columns), parent),
      columns_(columns) {
    std::vector<QString> masks;
    for (const SheetColumn& c : columns) {
        masks.push_back(c.mask);
    }
    setItemDelegate(new SheetDelegate(this, std::move(masks)));
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setEditable(false);
}

void SheetGrid::setEditable(bool on) {
    editable_ = on;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        model()->setColumnEnabled(int(c), on && !columns_[c].readOnly);
    }
}

void SheetGrid::moveOn(int row, int column) {
    const bool down = enterDown && enterDown();
    int r = row;
    int c = column;
    if (down) {
        r = std::min(row + 1, model()->rowCount() - 1);
    } else if (column + 1 < model()->columnCount()) {
        c = column + 1;
    } else if (row + 1 < model()->rowCount()) {
        r = row + 1;
        c = 0;
    }
    if (r >= 0) {
        setCurrentIndex(model()->index(r, c));
    }
}

void SheetGrid::reenter(int row, int column) {
    const QModelIndex at = model()->index(row, column);
    setFocus();
    setCurrentIndex(at);
    if (state() != QAbstractItemView::EditingState) {
        edit(at);
    }
}

void SheetGrid::leftRecord(engine::RecNo rec, int column, bool byEnter) {
    // The check runs on the row that was left, whatever row a click has moved to since.
    const int row = model()->cache().rowOf(rec);
    const QModelIndex now = currentIndex();
    if (row < 0 || model()->cursor() == nullptr) {
        return;
    }
    (void)model()->cursor()->goTo(rec);
    const bool ok = onLeft ? onLeft(column) : true;
    (void)model()->reload();
    viewport()->update();
    const int after = model()->cache().rowOf(rec);
    if (!ok && after >= 0) {
        reenter(after, column);
        return;
    }
    if (byEnter && after >= 0) {
        moveOn(after, column);
    } else if (now.isValid()) {
        model()->moveCursorTo(now.row());
    }
}

void SheetGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid() && onDoubleClick) {
        onDoubleClick(at.column());
        return;
    }
    lib::CursorGrid::mouseDoubleClickEvent(e);
}

}  // namespace lumhold::awards
