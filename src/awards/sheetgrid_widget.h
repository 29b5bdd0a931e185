// The grid of the reward forms: the shared grid over `awrec` with the columns of
// sheetgrid.h, their input masks, the check a form runs when a cell is left (which may
// keep the cursor in the cell), Enter moving right or down by the form's setting, and a
// double-click reported per cell. Nothing here reads or writes a table but through the
// shared grid model.
#pragma once

#include "awards/sheetgrid.h"
#include "lib/mirel_widgets.h"

#include <functional>

namespace lumhold::awards {

class SheetGrid : public lib::CursorGrid {
    Q_OBJECT
  public:
    SheetGrid(engine::Workspace& ws, const std::vector<SheetColumn>& columns, QWidget* parent);

    // The form's check of a left cell: true lets the cursor go on, false keeps it there.
    std::function<bool(int column)> onLeft;
    // A double-click on a cell.
    std::function<void(int column)> onDoubleClick;
    // Enter goes down instead of right.
    std::function<bool()> enterDown;

    // The cells that take entry in edit mode (all but the read-only columns), or none.
    void setEditable(bool on);
    bool editable() const { return editable_; }

    // Moves to the cell after (row, column): right, or down in the same column.
    void moveOn(int row, int column);
    // Goes back into a cell and opens its editor.
    void reenter(int row, int column);
    // A cell of record `rec` was left (by Enter or Tab when `byEnter`): the form's check
    // on that row, then the cursor back into the cell or on to the next one.
    void leftRecord(engine::RecNo rec, int column, bool byEnter);

  protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    std::vector<SheetColumn> columns_;
    bool editable_ = false;
};

}  // namespace lumhold::awards
