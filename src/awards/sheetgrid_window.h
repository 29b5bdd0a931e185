// The grid of the reward forms: the one grid widget (lib/grid.h) over `awrec` with the
// columns of sheetgrid.h (or over `award` with the award columns) and their input masks. A cell is stored by the form's own check
// when it is left (which also runs the look-ups and may keep the cursor in the cell), so
// the grid's model writes no text cell itself; Enter goes right or down by the form's
// setting; a double-click is reported per cell. Nothing here reads or writes a table but
// through the form's logic and the shared grid model.
#pragma once

#include "awards/sheetgrid.h"
#include "lib/grid.h"

#include <functional>

namespace lumhold::awards {

class SheetGrid : public lib::Grid {
    Q_OBJECT
  public:
    SheetGrid(engine::Workspace& ws, const std::vector<SheetColumn>& columns, QWidget* parent);
    // The same grid over another table's alias (the activity award forms): the columns
    // given, those not enabled read only.
    SheetGrid(engine::Workspace& ws, const QString& alias, std::vector<lib::GridColumn> columns,
              QWidget* parent);

    // The form's store and check of a left cell of the current row: true lets the cursor
    // go on, false keeps it in the cell.
    std::function<bool(int column, const QString& typed)> onLeft;
    // A double-click on a cell.
    std::function<void(int column)> onDoubleClick;

    // The cells that take entry in edit mode (all but the read-only columns), or none.
    void setEditable(bool on);
    bool editable() const { return editable_; }
    // Enter and Tab go down instead of right.
    void setEnterDown(bool down);

    // Goes into a cell and opens its box.
    void reenter(int row, int column);

  private:
    std::vector<bool> readOnly_;
    bool editable_ = false;
};

}  // namespace lumhold::awards
