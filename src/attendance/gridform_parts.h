// Pieces the attendance entry windows build alike: the window without close box, the
// class list and class box of the top row, the date spinners shown again, the code grid
// with its stamp box and buttons, and the focus leave and close rules. Each piece hands
// what the person does to a callback; none reads or writes a table.
#pragma once

#include "attendance/entrycodes.h"
#include "attendance/seatgrid.h"

#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QCloseEvent;
class QComboBox;
class QEvent;
class QLineEdit;
class QObject;
class QSpinBox;
class QTableView;
class QWidget;

namespace lumhold::attendance {

class DayGridModel;

namespace gridform {

// A form window with title and minimise button but no close box, marked so for the main
// window, which opens it in the middle of its area.
void setUpEntryWindow(QWidget* form, const QString& title);

// The class list: code and name in the open list, the shown text when closed. It takes
// the focus only by a click.
QComboBox* classList(const std::vector<GridClass>& classes);
// The typed-class box under the class mask, without input method, watched by `form`'s
// event filter. Its width is from `form`'s font.
QLineEdit* classBox(QWidget* form);
// Shows the class chosen in the list (signals held) and the class box's text, the box
// rewritten only when its trimmed text differs.
void showClass(QComboBox* list, QLineEdit* box, int index, const QString& boxText);
// Shows a date in the three spinners without their change signals.
void showDate(QSpinBox* year, QSpinBox* month, QSpinBox* day, int y, int m, int d);

// The box of the code a right-click stamps: two characters, no input method.
QLineEdit* stampBox(QWidget* form);
// The stamp buttons and the whole-day buttons, added to `row`; `context` owns the
// connections.
void addStampButtons(QBoxLayout* row, QObject* context,
                     const std::function<void(const QString& code)>& chosen);
void addWholeDayButtons(QBoxLayout* row, QObject* context,
                        const std::function<void(WholeDay)>& pressed);
// The code grid's view on its model: the code cell delegate, one cell at a time, sized to
// its contents; a right-click on a code cell and a change of row go to the callbacks
// (the model is told its values changed after the right-click).
void setUpCodeGrid(QTableView* grid, DayGridModel* model, QObject* context,
                   const std::function<void(int row, int cell)>& rightClick,
                   const std::function<void(int row)>& rowChanged);

// Whether a focus-out event is the person leaving the box: focus lost to a box or dialog
// opening over the window is no leaving.
bool leftByPerson(const QEvent* focusOut);
// The close rule of a form that only its exit button closes: a close the person asks of
// the window system is refused; one the program asks for (the reorganisation closes every
// form before its tables) runs `exit` first, once. False when the close is refused.
bool allowClose(QCloseEvent* event, bool& closing, const std::function<void()>& exit);

}  // namespace gridform

}  // namespace lumhold::attendance
