// What the windows of the two numbered-sheet entry forms share (the reward sheets'
// SheetEntryWindow and the award sheets' AwardWindow): the grid form of the shared
// classes with the "單號：" box and the Enter direction above the grid, the command
// buttons below it, the navigation group over sheets, the search box by number, the
// action group and the switch between browse and edit mode, over the form's SheetForm.
// Each window adds its own grid, buttons and dialogs.
#pragma once

#include "awards/sheetform.h"
#include "awards/sheetgrid_window.h"
#include "lib/mirel_widgets.h"

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lumhold::awards {

class SheetFormWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    ~SheetFormWindow() override;

    SheetGrid* grid() const { return grid_; }
    QLineEdit* numberBox() const { return number_; }
    QToolButton* directionButton() const { return direction_; }
    // A command button by its caption; null when there is none.
    QPushButton* button(const QString& caption) const;

    // Shows the logic's state: the number box, the grid from the cursor's row.
    void refreshForm() override;
    // Shows the sheet again after a dialog returned.
    void reshow();

  protected:
    SheetFormWindow(engine::Workspace& ws, const QString& alias, std::unique_ptr<SheetForm> form);
    SheetForm& form() const { return *form_; }

    // The row above the grid: the number box, then what `extras` adds, then the Enter
    // direction button and its arrow.
    void addNumberRow(const std::function<void(QHBoxLayout*)>& extras = {});
    // The grid, its cell check handed to `onLeft`, its columns `widths` characters wide.
    void addGrid(SheetGrid* grid, const std::vector<int>& widths);
    // A command button in the grid of buttons below the grid.
    QPushButton* addCommand(const QString& caption, const QString& tip, int row, int column,
                            std::function<void()> action);
    // Lays out the command buttons (after the last addCommand).
    void endCommands();
    // The navigation group over sheets (第一筆 .. 最後一筆) and the search box by number,
    // whose "開始" calls `find` (true closes the box).
    void addMoves(const QString& name, std::function<bool(const QString&)> find);
    // The action group: 新增 (the row made by `addRow`, the cursor into its column
    // `firstColumn`), the mode switch, 刪除 (`deleteRow`), 查詢 (the search box), 列印.
    void addActions(std::function<void()> addRow, int firstColumn, std::function<void()> deleteRow,
                    std::function<void()> print);

    // Browse and edit mode: the cells take entry in edit mode only; the command buttons
    // act in both.
    virtual void toggleMode();
    void showDirection();

  private:
    std::unique_ptr<SheetForm> form_;
    SheetGrid* grid_ = nullptr;
    QLineEdit* number_ = nullptr;
    QToolButton* direction_ = nullptr;
    QToolButton* arrow_ = nullptr;
    QGridLayout* commands_ = nullptr;
    lib::QryFuncBox* search_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

}  // namespace lumhold::awards
