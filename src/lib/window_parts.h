// Pieces the forms of every subsystem build alike: the window that only its exit button
// closes, the two-column code drop-down, the class list and class box with the previous
// and next buttons, and the ROC date boxes with the full-year spinner. Each piece hands
// what the person does to a callback; none reads or writes a table.
//
//     lib::setUpEntryWindow(this, T::kWindowTitle);         // no close box, centred
//     classList_ = lib::classList(classes);                  // code, name; shows `shown`
//     classBox_ = lib::classBox(this, mask, tooltip, this);  // watched by this->eventFilter
//     lib::addClassSteps(row, this, prevTip, nextTip, [..] { previous(); }, [..] { next(); });
//     date_ = lib::addRocDateBoxes(row, this, texts, Qt::ClickFocus, [this] { dateChanged(); });
//     date_.show(y, m, d);                                   // shown again without signals
//     // closeEvent: if (lib::allowClose(event, closing_, [this] { exit(); })) ...
#pragma once

#include "text/rocdate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QBoxLayout;
class QCloseEvent;
class QComboBox;
class QEvent;
class QLineEdit;
class QObject;
class QSpinBox;
class QStandardItemModel;
class QToolButton;
class QWidget;

namespace lumhold::lib {

// --- windows ------------------------------------------------------------------------

// Dynamic properties a modeless form may carry for the main window's form host: a bool
// false under kFormClosableProperty for a window without a close box, true under
// kFormCentredProperty for one opened in the middle of the area.
inline constexpr char kFormClosableProperty[] = "lumholdFormClosable";
inline constexpr char kFormCentredProperty[] = "lumholdFormCentred";

enum class MinimiseButton { Without, With };

// A window without a close box, marked so for the main window: only its exit button
// closes it.
void dropCloseBox(QWidget* form, MinimiseButton minimise = MinimiseButton::Without);
// Marked for opening in the middle of the main window's area.
void centreInArea(QWidget* form);
// The entry forms' window: the title, a minimise button but no close box, centred.
void setUpEntryWindow(QWidget* form, const QString& title);

// Whether a focus-out event is the person leaving the box: focus lost to a box or dialog
// opening over the window is no leaving.
bool leftByPerson(const QEvent* focusOut);
// The close rule of a form that only its exit button closes: a close the person asks of
// the window system is refused; one the program asks for (the reorganisation closes every
// form before its tables) runs `exit` first, once. False when the close is refused.
bool allowClose(QCloseEvent* event, bool& closing, const std::function<void()>& exit);

// --- the two-column code drop-down --------------------------------------------------

// Makes `box` the drop-down over `model`, whose rows are code, name and any columns of
// the caller's: the open list shows code and name side by side without headers or grid
// lines, a whole row picked, fitted to the rows it holds now; the closed box shows
// column `shownColumn`.
void setUpCodeDropDown(QComboBox* box, QStandardItemModel* model, int shownColumn = 0);
// A drop-down over rows of cells (code, name, ...), its model a QStandardItemModel.
QComboBox* codeDropDown(const std::vector<QStringList>& rows, int shownColumn = 0,
                        QWidget* parent = nullptr);

// --- classes ------------------------------------------------------------------------

// A class of a class list: its code, its name and what the closed list shows.
struct ListedClass {
    QString code;
    QString name;
    QString shown;
};

// The class list: code and name in the open list, the shown text when closed. It takes
// the focus only by a click.
QComboBox* classList(const std::vector<ListedClass>& classes);
// The typed-class box under `mask` (the forms' picture language, positions optional),
// without input method, watched by `watcher`'s event filter (none when null). Its width
// is from `form`'s font.
QLineEdit* classBox(QWidget* form, QStringView mask, const QString& tooltip, QObject* watcher);
// Shows the class chosen in the list (signals held) and the class box's text, the box
// rewritten only when its trimmed text differs.
void showClass(QComboBox* list, QLineEdit* box, int index, const QString& boxText);

// The previous-class and next-class arrow buttons, added to `row`.
struct ClassSteps {
    QToolButton* previous = nullptr;
    QToolButton* next = nullptr;
};
ClassSteps addClassSteps(QBoxLayout* row, QObject* context, const QString& previousTip,
                         const QString& nextTip, const std::function<void()>& previous,
                         const std::function<void()>& next);

// --- ROC dates ----------------------------------------------------------------------

// The full-year spinner: the full ROC year, kFirstFullRocYear to kLastFullRocYear.
QSpinBox* fullYearSpinner(QWidget* parent = nullptr);

// The labels and tips of the three date boxes (an empty tip sets none).
struct RocDateTexts {
    QString year;
    QString month;
    QString day;
    QString yearTip = {};
    QString monthTip = {};
    QString dayTip = {};
};

// The year (full ROC year), month and day spinners of a form's date.
struct RocDateBoxes {
    QSpinBox* year = nullptr;
    QSpinBox* month = nullptr;
    QSpinBox* day = nullptr;
    // Shows a date without the change signals.
    void show(int y, int m, int d) const;
};
// Adds the three boxes to `row`, each after its label. A typed value counts when the box
// is left or Enter is pressed, so that the digits on the way to it are no date changes
// of their own; any change calls `changed`.
RocDateBoxes addRocDateBoxes(QBoxLayout* row, QObject* context, const RocDateTexts& texts,
                             Qt::FocusPolicy focus, const std::function<void()>& changed);

}  // namespace lumhold::lib
