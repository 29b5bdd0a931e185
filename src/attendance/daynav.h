// The class and date navigation of the daily-entry windows (the seat grid, the roster
// grid, and the nine-period and evening variants): the class list, the typed class box,
// the load button, the previous and next buttons, the ROC date boxes and the weekday
// beside them. Each form places the parts in its top row in its own order and hands what
// the person does to its logic through the actions; show() puts the logic's state back.
// Nothing here reads or writes a table.
//
//     DayNavigation::Actions actions =
//         dayActions(*logic_, [this](const text::Status& s) { refresh(s); });
//     actions.enterInClassBox = [this] { focusNextChild(); };  // what the variant adds
//     nav_ = new DayNavigation(this, logic_->classes(), look, std::move(actions), closing_);
//     nav_->addClassPart(top); nav_->addLoad(top); nav_->addSteps(top); nav_->addDate(top);
//     nav_->show(logic_->shownClass(), logic_->classBox(), y, m, d, weekday);  // in refresh()
#pragma once

#include "attendance/seatgrid.h"
#include "lib/window_parts.h"
#include "text/result.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace lumhold::attendance {

class DayNavigation : public QObject {
    Q_OBJECT
  public:
    // What the person's doings are handed to; an empty action is not called.
    struct Actions {
        std::function<void(int index)> chooseClass;
        // Each edit of the class box, its text trimmed.
        std::function<void(const QString& typed)> typeClass = {};
        // The person left the class box (not to a box or dialog opening over the window);
        // its text trimmed.
        std::function<void(const QString& typed)> leaveClassBox = {};
        // Enter in the class box.
        std::function<void()> enterInClassBox = {};
        std::function<void()> load = {};
        std::function<void()> previous = {};
        std::function<void()> next = {};
        std::function<void(int year, int month, int day)> changeDate = {};
    };
    // How the form's date boxes look: their labels and tips, and how they take the focus.
    struct Look {
        lib::RocDateTexts date;
        Qt::FocusPolicy dateFocus = Qt::WheelFocus;
    };

    // The parts for `form` (their parent once placed); while `closing` is true, leaving
    // the class box does nothing.
    DayNavigation(QWidget* form, const std::vector<GridClass>& classes, Look look, Actions actions,
                  const bool& closing);

    // The class list, the class box's label and the class box.
    void addClassPart(QBoxLayout* row);
    void addLoad(QBoxLayout* row);
    // The previous and next buttons.
    void addSteps(QBoxLayout* row);
    // The date boxes and the weekday.
    void addDate(QBoxLayout* row);

    // Shows the class chosen, the class box's text and the date, without change signals.
    void show(int classIndex, const QString& classBoxText, int year, int month, int day,
              const QString& weekday);

    QComboBox* classList() const { return classList_; }
    QLineEdit* classBox() const { return classBox_; }
    QToolButton* loadButton() const { return load_; }
    QToolButton* previousButton() const { return steps_.previous; }
    QToolButton* nextButton() const { return steps_.next; }
    QSpinBox* yearBox() const { return date_.year; }
    QSpinBox* monthBox() const { return date_.month; }
    QSpinBox* dayBox() const { return date_.day; }
    QLabel* weekdayLabel() const { return weekday_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* form_;
    Look look_;
    Actions actions_;
    const bool& closing_;
    QComboBox* classList_ = nullptr;
    QLineEdit* classBox_ = nullptr;
    QToolButton* load_ = nullptr;
    lib::ClassSteps steps_;
    lib::RocDateBoxes date_;
    QLabel* weekday_ = nullptr;
};

// The window of a daily-entry form: its navigation's parts as the tests and the form
// reach them, and its exit rule. The person closes the window only by its exit button,
// after the form's exit (a save that failed has told why, and the window stays so that
// nothing typed is lost); when the program closes it (the reorganisation does), the
// form's exit runs first, as the exit button's would. While it closes, leaving the class
// box does nothing.
class DayEntryWindow : public QWidget {
    Q_OBJECT
  public:
    DayNavigation* navigation() const { return nav_; }
    QComboBox* classList() const { return nav_->classList(); }
    QLineEdit* classBox() const { return nav_->classBox(); }
    QToolButton* loadButton() const { return nav_->loadButton(); }
    QToolButton* previousButton() const { return nav_->previousButton(); }
    QToolButton* nextButton() const { return nav_->nextButton(); }
    QSpinBox* yearBox() const { return nav_->yearBox(); }
    QSpinBox* monthBox() const { return nav_->monthBox(); }
    QSpinBox* dayBox() const { return nav_->dayBox(); }
    QLabel* weekdayLabel() const { return nav_->weekdayLabel(); }

  protected:
    using QWidget::QWidget;

    // The form's exit: its automatic save and whatever it holds let go.
    virtual text::Status exitForm() = 0;
    // The exit button's press.
    void pressExit();
    void closeEvent(QCloseEvent* event) override;

    DayNavigation* nav_ = nullptr;
    bool closing_ = false;
};

// The actions of a form whose logic takes the daily-entry calls (chooseClass,
// setClassBox, leaveClassBox, load, previousClass, nextClass, changeDate), each followed
// by `refresh` with the call's status; the form adds what its variant does more.
template <typename Logic, typename Refresh>
DayNavigation::Actions dayActions(Logic& logic, Refresh refresh) {
    DayNavigation::Actions a;
    a.chooseClass = [&logic, refresh](int index) { refresh(logic.chooseClass(index)); };
    a.leaveClassBox = [&logic, refresh](const QString& typed) {
        logic.setClassBox(typed);
        refresh(logic.leaveClassBox());
    };
    a.load = [&logic, refresh] { refresh(logic.load()); };
    a.previous = [&logic, refresh] { refresh(logic.previousClass()); };
    a.next = [&logic, refresh] { refresh(logic.nextClass()); };
    a.changeDate = [&logic, refresh](int y, int m, int d) { refresh(logic.changeDate(y, m, d)); };
    return a;
}

}  // namespace lumhold::attendance
