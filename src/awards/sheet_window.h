// The window of the reward and punishment sheet entry form `awrec`: the grid form of the
// shared classes with the number box, the sheet grid, the command buttons, the
// navigation group over sheets and the search box, bound to SheetEntry. Every control
// hands what the person did to the logic and shows the logic's state again; the dialogs
// it opens (the filtered window, the query dialogs, the mark sorter, the phrase pickers)
// are shown from here, and the sheet is shown again when each returns.
#pragma once

#include "awards/sheet.h"
#include "awards/sheetform_window.h"

#include <memory>

class QCheckBox;

namespace lumhold::awards {

class SheetEntryWindow : public SheetFormWindow {
    Q_OBJECT
  public:
    // Opens the form on the program's shared tables and services; null (after a stop
    // box naming the failure) when a table cannot be opened.
    static std::unique_ptr<QWidget> create();
    SheetEntryWindow(engine::Workspace& ws, std::unique_ptr<SheetEntry> logic);
    ~SheetEntryWindow() override;

    SheetEntry& logic() const { return static_cast<SheetEntry&>(form()); }
    QCheckBox* probationBox() const { return probation_; }

    // The window's own size: the eighteen columns and the two rows of buttons.
    QSize sizeHint() const override { return {1180, 640}; }

  protected:
    void toggleMode() override;

  private:
    void build();
    void openFilter(const AwQuery& query);
    // A print form opened modal with the current sheet; the sheet shown again after it.
    void openPrint(std::unique_ptr<QWidget> form);
    void openMarkSorter();

    QCheckBox* probation_ = nullptr;
};

// The mark sorter `awmark`: a small window beside the entry form.
class MarkSorterWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MarkSorterWindow(engine::Workspace& ws, QWidget* parent = nullptr);
    MarkSorter& boxes() { return boxes_; }
    // "執行": the sheet the entry form shows now; the window closes.
    void run();
    // Called after a run, to show the marks.
    std::function<void()> onRun;

  private:
    engine::Workspace& ws_;
    MarkSorter boxes_;
};

}  // namespace lumhold::awards
