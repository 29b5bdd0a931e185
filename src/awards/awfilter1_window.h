// The window of the filtered award window `awfilter1`: the sheet box of the current row,
// the grid of twelve columns over the condition's rows, the browse window, the search
// box by sheet number and the action group, bound to AwardFilter. Opened modal by
// runAwardFilter, which returns when it has closed.
#pragma once

#include "awards/awfilter1.h"
#include "awards/sheetgrid_window.h"
#include "lib/mirel_widgets.h"

#include <memory>

class QLineEdit;

namespace lumhold::awards {

// The filtered award window over the rows `query` takes; returns when it closes, leaving
// `award` limited to its rows (the opener restricts it again).
void runAwardFilter(engine::Workspace& ws, const AwardQuery& query);
// "個人記錄": the student query dialog, then, when it returns a number, the filtered
// window of the rows whose student number contains it.
void runPersonalAwards(engine::Workspace& ws);

class AwardFilterWindow : public lib::BasForm1 {
    Q_OBJECT
  public:
    AwardFilterWindow(engine::Workspace& ws, std::unique_ptr<AwardFilter> logic);
    ~AwardFilterWindow() override;
    AwardFilter& logic() { return *logic_; }
    SheetGrid* grid() const { return grid_; }
    QLineEdit* sheetBox() const { return sheet_; }
    void refreshForm() override;
    QSize sizeHint() const override { return {1100, 560}; }

  private:
    void setMode(bool edit);
    std::unique_ptr<AwardFilter> logic_;
    SheetGrid* grid_ = nullptr;
    QLineEdit* sheet_ = nullptr;
};

}  // namespace lumhold::awards
