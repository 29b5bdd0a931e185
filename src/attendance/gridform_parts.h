// Pieces the attendance entry windows build alike: the class list and class box over the
// forms' classes, and the code grid with its stamp box and buttons. The window, class and
// date pieces every subsystem shares are lib/window_parts.h. Each piece hands what the
// person does to a callback; none reads or writes a table.
#pragma once

#include "attendance/entrycodes.h"
#include "attendance/seatgrid.h"

#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QObject;
class QTableView;
class QWidget;

namespace lumhold::attendance {

class DayGridModel;

namespace gridform {

// The class list of the daily-entry forms' classes (lib::classList).
QComboBox* classList(const std::vector<GridClass>& classes);
// The typed-class box under the class mask, watched by `watcher`'s event filter.
QLineEdit* classBox(QWidget* form, QObject* watcher);

// The box of the code a right-click stamps: two characters, no input method.
QLineEdit* stampBox(QWidget* form);
// The stamp buttons and the whole-day buttons, added to `row`; `context` owns the
// connections.
void addStampButtons(QBoxLayout* row, QObject* context,
                     const std::function<void(const QString& code)>& chosen);
void addWholeDayButtons(QBoxLayout* row, QObject* context,
                        const std::function<void(WholeDay)>& pressed);
// The roster forms' tools "維護" (the clean-up), "課" (the timetable rebuild) and "殺" (the
// period check), with their tips, added to `row`.
struct ToolActions {
    std::function<void()> cleanUp;
    std::function<void()> rebuildTimetable;
    std::function<void()> checkTimetable;
};
void addToolButtons(QBoxLayout* row, QWidget* context, const ToolActions& actions);
// The code grid's view on its model: the code cell delegate, one cell at a time, sized to
// its contents; a right-click on a code cell and a change of row go to the callbacks
// (the model is told its values changed after the right-click).
void setUpCodeGrid(QTableView* grid, DayGridModel* model, QObject* context,
                   const std::function<void(int row, int cell)>& rightClick,
                   const std::function<void(int row)>& rowChanged);

}  // namespace gridform

}  // namespace lumhold::attendance
