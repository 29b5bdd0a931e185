/*
 * Puts a SeatGrid on screen and holds no attendance data of its own. Edits in the boxes and ticks
 * go straight into the logic object through signal handlers, and the buttons call its actions.
 * After an action, refresh() copies the logic's state back into the widgets, so the logic decides
 * what is shown. The grid is laid out from the form's SeatGridShape, which lets one window class
 * serve all three forms. Leaving a box is caught by an event filter, which hands the box to the
 * logic's duplicate check.
 */
#include "attendance/seatgrid_widget.h"

#include "attendance/cleanup.h"
#include "attendance/gridform_parts.h"
#include "data/classcode.h"
#include "lib/inputmask.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::attendance {

namespace T = seatGridText;

std::unique_ptr<QWidget> SeatGridWindow::create() {
    return create(eightPeriodSeats());
}

// Opens the logic first and builds a window only if that succeeds. SeatGrid::open() shows nothing
// itself when a table fails to open, so the failure is shown here and the caller gets nullptr,
// which it must test for.
std::unique_ptr<QWidget> SeatGridWindow::create(const SeatGridShape& shape) {
    text::Result<std::unique_ptr<SeatGrid>> logic =
        SeatGrid::open(shape, lib::workspace(), lib::ui());
    if (!logic) {
        lib::showFailure(logic.status());
        return nullptr;
    }
    return std::make_unique<SeatGridWindow>(std::move(*logic));
}

// Takes ownership of an already opened logic object. build() must run before refresh(), which
// dereferences the navigation part, the check boxes and every grid box.
SeatGridWindow::SeatGridWindow(std::unique_ptr<SeatGrid> logic, QWidget* parent)
    : DayEntryWindow(parent), logic_(std::move(logic)) {
    // No close box: only the exit button closes the form.
    lib::setUpEntryWindow(this, T::kWindowTitle);
    build();
    refresh();
}

SeatGridWindow::~SeatGridWindow() = default;

void SeatGridWindow::build() {
    auto* top = new QHBoxLayout;

    DayNavigation::Actions actions =
        dayActions(*logic_, [this](const text::Status& s) { refresh(s); });
    // Typing only stores the text in the logic; no refresh follows a keystroke.
    actions.typeClass = [this](const QString& t) { logic_->setClassBox(t); };
    actions.enterInClassBox = [this] { focusNextChild(); };
    nav_ = new DayNavigation(this, logic_->classes(),
                             {{T::kYearLabel, T::kMonthLabel, T::kDayLabel}, Qt::ClickFocus},
                             std::move(actions), closing_);
    nav_->addClassPart(top);
    nav_->classBox()->setMaxLength(data::kClass5Width);
    nav_->addLoad(top);
    nav_->addSteps(top);
    nav_->addDate(top);

    autoLoad_ = new QCheckBox(T::kAutoLoad);
    connect(autoLoad_, &QCheckBox::toggled, this, [this](bool on) { logic_->setAutoLoad(on); });
    top->addWidget(autoLoad_);
    autoSave_ = new QCheckBox(T::kAutoSave);
    connect(autoSave_, &QCheckBox::toggled, this, [this](bool on) { logic_->setAutoSave(on); });
    top->addWidget(autoSave_);
    top->addStretch();

    const SeatGridShape& shape = logic_->shape();
    boxes_.assign(static_cast<std::size_t>(shape.gridRows()), {});
    // Indexed by row, so the button of period k sits at k - 1; the extra-slot rows have no entry.
    periodButtons_.assign(static_cast<std::size_t>(shape.periodRows), nullptr);
    // At most 20 boxes a line: a longer row goes on in the line below.
    constexpr int kLine = 20;
    // Rounds up: 20 boxes give (20 + 19) / 20 = 1 line, 40 boxes give 59 / 20 = 2.
    const int lines = (shape.boxesPerRow + kLine - 1) / kLine;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    for (int b = 0; b < std::min(shape.boxesPerRow, kLine); ++b) {
        auto* number = new QLabel(QString::number(b + 1));
        number->setAlignment(Qt::AlignCenter);
        grid->addWidget(number, 0, b + 1);
    }
    const QString boxMask = lib::qtInputMask(kBoxMask, lib::MaskPositions::Optional);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("W000")) + 10;
    for (int row = 0; row < shape.gridRows(); ++row) {
        const int line = 1 + row * lines;
        if (row < shape.periodRows) {
            auto* button = new QPushButton(T::periodButtons()[row]);
            button->setToolTip(T::kFillTooltip);
            button->setFixedWidth(boxWidth + 8);
            // fill() counts periods from 1, and the lambda needs its own copy of the number.
            const int k = row + 1;
            connect(button, &QPushButton::clicked, this, [this, k] { refresh(logic_->fill(k)); });
            periodButtons_[static_cast<std::size_t>(row)] = button;
            grid->addWidget(button, line, 0);
        } else {
            auto* label = new QLabel(T::extraRowLabels()[row - shape.periodRows]);
            label->setAlignment(Qt::AlignCenter);
            grid->addWidget(label, line, 0);
        }
        boxes_[static_cast<std::size_t>(row)].resize(static_cast<std::size_t>(shape.boxesPerRow));
        for (int b = 0; b < shape.boxesPerRow; ++b) {
            auto* e = new QLineEdit;
            e->setInputMask(boxMask);
            e->setMaxLength(kBoxWidth);
            // Seats and letters only: no Chinese input method in the boxes.
            e->setAttribute(Qt::WA_InputMethodEnabled, false);
            e->setFixedWidth(boxWidth);
            e->installEventFilter(this);
            // One filter serves every box; these two properties tell it which box an event belongs
            // to.
            e->setProperty("gridRow", row);
            e->setProperty("gridBox", b);
            // The numbers on top run only to 20, so in a two-line row the tooltip gives a box's
            // real number.
            if (lines > 1) {
                e->setToolTip(QString::number(b + 1));
            }
            // Stores each change at once, so an action sees the current text even if the box was
            // never left. It also runs when refresh() sets a text, which merely stores the logic's
            // own value again.
            connect(e, &QLineEdit::textChanged, this,
                    [this, row, b](const QString& t) { logic_->setBox(row, b, t.trimmed()); });
            boxes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(b)] = e;
            // With b = 27 the box goes one line down (27 / 20 = 1), in column 27 % 20 + 1 = 8;
            // column 0 belongs to the button or label.
            grid->addWidget(e, line + b / kLine, b % kLine + 1);
        }
    }

    auto* bottom = new QHBoxLayout;
    allSame_ = new QPushButton(T::kAllSame);
    allSame_->setToolTip(T::kAllSameTooltip);
    connect(allSame_, &QPushButton::clicked, this, [this] { refresh(logic_->allSame()); });
    bottom->addWidget(allSame_);
    bottom->addStretch();
    save_ = new QPushButton(T::kSave);
    save_->setToolTip(T::kSaveTooltip);
    connect(save_, &QPushButton::clicked, this, [this] { refresh(logic_->save()); });
    bottom->addWidget(save_);
    delete_ = new QPushButton(T::kDelete);
    delete_->setToolTip(T::kDeleteTooltip);
    connect(delete_, &QPushButton::clicked, this, [this] { refresh(logic_->deleteDay()); });
    bottom->addWidget(delete_);
    cleanup_ = new QPushButton(cleanupText::kButton);
    cleanup_->setToolTip(cleanupText::kTooltip);
    connect(cleanup_, &QPushButton::clicked, this, [this] { refresh(logic_->cleanUp()); });
    bottom->addWidget(cleanup_);
    exit_ = new QPushButton(T::kExit);
    connect(exit_, &QPushButton::clicked, this, [this] { pressExit(); });
    bottom->addWidget(exit_);

    // Installing the layouts gives the widgets created without a parent this window as parent.
    // That has to come before the tab chain, because setTabOrder() needs both widgets in the same
    // window.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    // Tab runs: class box, load, arrows, check boxes, then the grid row by row with each
    // row's button first, then the buttons below.
    QWidget* previous = classBox();
    // Captures `previous` by reference, so each call links on from the widget chained before it.
    auto chain = [&previous](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (QWidget* w : std::initializer_list<QWidget*>{loadButton(), previousButton(), nextButton(),
                                                      autoLoad_, autoSave_}) {
        chain(w);
    }
    for (int row = 0; row < shape.gridRows(); ++row) {
        if (row < shape.periodRows) {
            chain(periodButtons_[static_cast<std::size_t>(row)]);
        }
        for (QLineEdit* e : boxes_[static_cast<std::size_t>(row)]) {
            chain(e);
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{allSame_, save_, delete_, cleanup_, exit_}) {
        chain(w);
    }
}

QLineEdit* SeatGridWindow::gridBox(int row, int box) const {
    return boxes_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(box));
}

// k counts from 1, as in fill(); a k out of range makes at() throw.
QPushButton* SeatGridWindow::periodButton(int k) const {
    return periodButtons_.at(static_cast<std::size_t>(k - 1));
}

// Runs after failed actions as well as successful ones, since a failed action may still have
// changed the logic's state.
void SeatGridWindow::refresh(const text::Status&) {
    // Errors were shown by the logic; the window shows what the logic holds now.
    nav_->show(logic_->shownClass(), logic_->classBox(), logic_->rocYear(), logic_->date().month(),
               logic_->date().day(), T::weekdayName(logic_->date()));
    {
        // Without the blockers, setChecked() would emit toggled and write the value back into the
        // logic. They end with this block, so the user's own clicks still get through.
        const QSignalBlocker a(autoLoad_);
        const QSignalBlocker b(autoSave_);
        autoLoad_->setChecked(logic_->autoLoad());
        autoSave_->setChecked(logic_->autoSave());
    }
    for (int row = 0; row < logic_->shape().gridRows(); ++row) {
        for (int b = 0; b < logic_->shape().boxesPerRow; ++b) {
            QLineEdit* e = gridBox(row, b);
            // Only boxes that differ are set, because setText() moves the cursor and drops the
            // selection and undo history even when the text is the same.
            if (e->text().trimmed() != logic_->box(row, b)) {
                e->setText(logic_->box(row, b));
            }
        }
    }
}

bool SeatGridWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter acts like Tab. Moving the focus also sends this box its FocusOut, so the
            // duplicate check runs here too; returning true keeps the key from the line edit.
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // A box's text is selected on entry, so that typing replaces it from its first
        // place wherever the click landed.
        QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut) {
        // Skips the duplicate check but still passes the event on to the line edit. No typing is
        // lost, as textChanged has already stored it.
        if (!lib::leftByPerson(event) || closing_) {
            return QWidget::eventFilter(watched, event);
        }
        const int row = edit->property("gridRow").toInt();
        const int b = edit->property("gridBox").toInt();
        // The text goes in before leaveBox(), which receives only the position and so works from
        // what the logic holds.
        logic_->setBox(row, b, edit->text().trimmed());
        logic_->leaveBox(row, b);
    }
    return QWidget::eventFilter(watched, event);
}

// The logic saves first when automatic saving is ticked; its status goes back to the caller,
// without a refresh here.
text::Status SeatGridWindow::exitForm() {
    return logic_->exit();
}

}  // namespace lumhold::attendance
