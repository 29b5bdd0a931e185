// The window of the seat-number grid forms `absence1`, `absence9` and `absence5`: the
// controls bound to SeatGrid, laid out by the form's SeatGridShape (a row of 40 boxes
// takes two lines of 20).
// Every control hands what the person did to the logic and shows the logic's state
// again afterwards; nothing here reads or writes a table.
//
// A grid box is checked when it loses the focus (the duplicate check), not when its edit
// finishes, and Enter moves on to the next box as Tab does. The class list and the date
// spinners take the focus only by a click, so Tab runs through the boxes and buttons.
// The window has no close box: the person closes it only by "離開(X)". When the program
// closes it (the reorganisation does), it saves first as "離開(X)" does.
#pragma once

#include "attendance/daynav.h"
#include "attendance/seatgrid.h"

#include <vector>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lumhold::attendance {

class SeatGridWindow : public DayEntryWindow {
    Q_OBJECT

  public:
    explicit SeatGridWindow(std::unique_ptr<SeatGrid> logic, QWidget* parent = nullptr);
    ~SeatGridWindow() override;

    // Opens the form on the program's shared tables and services; null (after a stop box
    // naming the failure) when a table cannot be opened.
    static std::unique_ptr<QWidget> create();
    static std::unique_ptr<QWidget> create(const SeatGridShape& shape);

    SeatGrid& logic() { return *logic_; }

    QCheckBox* autoLoadBox() const { return autoLoad_; }
    QCheckBox* autoSaveBox() const { return autoSave_; }
    QLineEdit* gridBox(int row, int box) const;
    // The period buttons "一" ..: k 1 .. periodRows.
    QPushButton* periodButton(int k) const;
    QPushButton* allSameButton() const { return allSame_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* cleanupButton() const { return cleanup_; }
    QPushButton* exitButton() const { return exit_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    text::Status exitForm() override;

  private:
    void build();
    void refresh(const text::Status& = {});

    std::unique_ptr<SeatGrid> logic_;
    QCheckBox* autoLoad_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    std::vector<std::vector<QLineEdit*>> boxes_;
    std::vector<QPushButton*> periodButtons_;
    QPushButton* allSame_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* cleanup_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace lumhold::attendance
