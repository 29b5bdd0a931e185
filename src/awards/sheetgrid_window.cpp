#include "awards/sheetgrid_window.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>

namespace lumhold::awards {

namespace {

std::vector<lib::GridColumn> gridColumns(const std::vector<SheetColumn>& columns) {
    std::vector<lib::GridColumn> out;
    for (const SheetColumn& c : columns) {
        out.push_back({c.field, c.heading, lib::GridColumn::Text, !c.readOnly, c.mask});
    }
    return out;
}

// The model of the reward grids: the form's check has stored a text cell by the time
// the grid would, so the grid writes none itself (it would put back the typed "5" over
// the "05" the seat look-up stored).
class SheetModel : public lib::CursorModel {
  public:
    using lib::CursorModel::CursorModel;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (index.isValid() && role == Qt::EditRole && column(index.column()).kind == lib::GridColumn::Text) {
            return true;
        }
        return lib::CursorModel::setData(index, value, role);
    }
};

}  // namespace

SheetGrid::SheetGrid(engine::Workspace& ws, const std::vector<SheetColumn>& columns,
                     QWidget* parent)
    : SheetGrid(ws, QStringLiteral("awrec"), gridColumns(columns), parent) {}

SheetGrid::SheetGrid(engine::Workspace& ws, const QString& alias,
                     std::vector<lib::GridColumn> columns, QWidget* parent)
    : lib::Grid(new SheetModel(ws, alias, columns), parent) {
    for (const lib::GridColumn& c : columns) {
        readOnly_.push_back(!c.enabled);
    }
    // A double-click opens the filtered window, not the cell's box.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEnterMove(lib::EnterMove::Right);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setCellCheck([this](int row, int column, const QString& typed) {
        // The focus went to another window (the check's own stop box has just closed and
        // the window is not active again yet): the cell stays as it is, unchecked, until
        // the person leaves it.
        if (!window()->isActiveWindow()) {
            return false;
        }
        model()->moveCursorTo(row);
        const bool ok = onLeft ? onLeft(column, typed) : true;
        viewport()->update();
        if (!ok) {
            // Back in the refused box, its text selected: what is typed now takes its
            // place (a full mask would take no key).
            QTimer::singleShot(0, this, [this] {
                if (auto* box = qobject_cast<QLineEdit*>(indexWidget(currentIndex()))) {
                    box->selectAll();
                }
            });
        }
        return ok;
    });
    connect(this, &lib::Grid::cellDoubleClicked, this, [this](int, int column) {
        if (onDoubleClick) {
            onDoubleClick(column);
        }
    });
    setEditable(false);
}

void SheetGrid::setEditable(bool on) {
    editable_ = on;
    for (std::size_t c = 0; c < readOnly_.size(); ++c) {
        model()->setColumnEnabled(int(c), on && !readOnly_[c]);
    }
}

void SheetGrid::setEnterDown(bool down) {
    setEnterMove(down ? lib::EnterMove::Down : lib::EnterMove::Right);
}

void SheetGrid::reenter(int row, int column) {
    const QModelIndex at = model()->index(row, column);
    setFocus();
    setCurrentIndex(at);
    if (!editing()) {
        edit(at);
    }
}

}  // namespace lumhold::awards
