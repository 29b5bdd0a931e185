// The window of the activity award entry form `award`: the grid form of the shared
// classes with the number box, the award grid, the command buttons, the navigation
// group over sheets and the search box, bound to AwardEntry. Every control hands what
// the person did to the logic and shows the logic's state again.
#pragma once

#include "awards/award.h"
#include "awards/sheetgrid_window.h"
#include "lib/mirel_widgets.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace lumhold::awards {

class AwardWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    // Opens the form on the program's shared tables and services; null (after a stop
    // box naming the failure) when a table cannot be opened or made.
    static std::unique_ptr<QWidget> create();
    AwardWindow(engine::Workspace& ws, std::unique_ptr<AwardEntry> logic);
    ~AwardWindow() override;

    AwardEntry& logic() { return *logic_; }
    SheetGrid* grid() const { return grid_; }
    QLineEdit* numberBox() const { return number_; }
    QToolButton* directionButton() const { return direction_; }
    QPushButton* button(const QString& caption) const;

    void refreshForm() override;
    void reshow();
    QSize sizeHint() const override { return {1180, 600}; }

  private:
    void build();
    void toggleMode();
    void showDirection();

    std::unique_ptr<AwardEntry> logic_;
    SheetGrid* grid_ = nullptr;
    QLineEdit* number_ = nullptr;
    QToolButton* direction_ = nullptr;
    QToolButton* arrow_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

}  // namespace lumhold::awards
