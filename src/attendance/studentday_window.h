// The window of the single-student day entry `absence`: the older class-mark selector's
// class list on the left, the class's students beside it, and the date, the thirteen code
// boxes with their toggles and the whole-day buttons on the right, bound to StudentDay.
// Nothing here reads or writes a table but through the logic and the selector's lists. A
// refused code keeps the person in its box; a double-click on a student opens the
// student contact form.
#pragma once

#include "attendance/studentday.h"
#include "basedata/clmarksel_widgets.h"
#include "lib/window_parts.h"

#include <QWidget>

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace lumhold::attendance {

class StudentDayWindow : public QWidget {
    Q_OBJECT
  public:
    explicit StudentDayWindow(std::unique_ptr<StudentDay> logic, QWidget* parent = nullptr);
    ~StudentDayWindow() override;

    // Opens the form on the program's shared tables and services; null when it cannot
    // open (it has said why).
    static std::unique_ptr<QWidget> create();

    StudentDay& logic() { return *logic_; }
    basedata::ClassMarkSelectorWindow* selector() const { return selector_; }
    basedata::StudentMarkList* students() const { return students_; }
    QLineEdit* codeBox(int box) const { return boxes_[static_cast<std::size_t>(box)]; }
    QToolButton* toggle(int box) const { return toggles_[static_cast<std::size_t>(box)]; }
    QPushButton* fillButton(DayFill fill) const { return fills_[static_cast<std::size_t>(fill)]; }
    QPushButton* addButton() const { return add_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* exitButton() const { return exit_; }
    const lib::RocDateBoxes& dateBoxes() const { return date_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    void refresh(const text::Status& = {});
    void classChanged();
    int boxOf(const QObject* o) const;

    std::unique_ptr<StudentDay> logic_;
    basedata::ClassMarkSelectorWindow* selector_ = nullptr;
    basedata::StudentMarkList* students_ = nullptr;
    lib::RocDateBoxes date_;
    std::array<QLineEdit*, kCodeBoxes> boxes_{};
    std::array<QToolButton*, kCodeBoxes> toggles_{};
    std::array<QPushButton*, 7> fills_{};
    QPushButton* add_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* exit_ = nullptr;
    bool closing_ = false;
    bool refusing_ = false;
    std::uint64_t shownVersion_ = ~std::uint64_t(0);
};

}  // namespace lumhold::attendance
