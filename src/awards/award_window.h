// The window of the activity award entry form `award`: the sheet form window (the number
// box, the award grid, the command buttons, the navigation group over sheets and the
// search box) bound to AwardEntry. Every control hands what the person did to the logic
// and shows the logic's state again; the dialogs it opens (the query dialog, the filtered
// award window, the personal competition print) are shown from here, and the sheet is
// shown again when each returns.
#pragma once

#include "awards/award.h"
#include "awards/sheetform_window.h"

#include <memory>

namespace lumhold::awards {

class AwardWindow : public SheetFormWindow {
    Q_OBJECT
  public:
    // Opens the form on the program's shared tables and services; null (after a stop
    // box naming the failure) when a table cannot be opened or made.
    static std::unique_ptr<QWidget> create();
    AwardWindow(engine::Workspace& ws, std::unique_ptr<AwardEntry> logic);
    ~AwardWindow() override;

    AwardEntry& logic() const { return static_cast<AwardEntry&>(form()); }

    QSize sizeHint() const override { return {1180, 600}; }

  private:
    void build();
};

}  // namespace lumhold::awards
