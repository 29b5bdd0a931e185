/*
 * Runs the gate-control form: it turns key, focus and button events into calls on one Gate object
 * and then redraws from that object's state. A number typed in the box is looked up on Enter or
 * when the box is left, and the status text and record list follow the student that Gate then
 * holds. Each button handler first looks up a number not yet sought, then calls Gate, reloads the
 * list and gives the focus back to the number box. Engine errors are shown here, while refusals
 * and questions about the records come from Gate's own boxes.
 */
#include "services/gate_window.h"

#include "lib/ui.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace lumhold::services {

namespace T = gateFormText;

// Accepting the event keeps it from passing on to the parent widget. The keyboard's menu key
// arrives here too, so it acts as a right-click on the focused button.
void RightClickButton::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    if (isEnabled()) {
        emit rightClicked();
    }
}

// The tables are opened before any widget exists, so a failure costs only a message and a null
// pointer, which the caller must test. On success the window takes over the Gate and the caller
// owns the window.
std::unique_ptr<QWidget> GateWindow::create(engine::Workspace& ws) {
    text::Result<std::unique_ptr<Gate>> gate = Gate::open(ws, lib::ui());
    if (!gate) {
        lib::showFailure(gate.status());
        return nullptr;
    }
    return std::make_unique<GateWindow>(std::move(*gate));
}

// build() must come first, since it makes the clock box and the timer used next. The direct tick()
// fills the clock at once; the timer alone would leave it empty for the first second.
GateWindow::GateWindow(std::unique_ptr<Gate> gate, QWidget* parent)
    : QWidget(parent), gate_(std::move(gate)) {
    setObjectName(QStringLiteral("late"));
    setWindowTitle(T::kWindowTitle);
    build();
    tick();
    timer_->start();
    resize(640, 440);
}

GateWindow::~GateWindow() = default;

namespace {

// Starts with today's date. Nine characters are just enough for a three-digit year, as in
// 115/09/01. Click focus keeps the box out of the Tab order.
QLineEdit* makeDateBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(text::dateDisplayText(text::Clock::today()), parent);
    box->setObjectName(name);
    box->setMaxLength(9);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/000")));
    return box;
}

// With click focus, pressing the button takes the focus from the number box, so the look-up has
// normally run before the click handler starts.
RightClickButton* button(QWidget* parent, const char* name, const QString& caption,
                         const QString& tip) {
    auto* b = new RightClickButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Makes and connects the widgets first and arranges them at the end. All have this window as
// parent or ancestor, so Qt deletes them with it and the raw pointers need no delete.
void GateWindow::build() {
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("number"));
    number_->setToolTip(T::kNumberTip);
    // Gate pads the number to eight bytes, so a longer text could not match a seat row.
    number_->setMaxLength(8);
    number_->setAttribute(Qt::WA_InputMethodEnabled, false);
    number_->setFixedWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    number_->installEventFilter(this);
    // Enter looks the number up even when it is unchanged, unlike leaving the box, so it also
    // serves to repeat a search.
    connect(number_, &QLineEdit::returnPressed, this, [this] {
        lookUp();
        number_->selectAll();
    });

    date_ = makeDateBox(this, QStringLiteral("recordDate"));
    clock_ = new QLineEdit(this);
    clock_->setObjectName(QStringLiteral("clock"));
    clock_->setReadOnly(true);
    clock_->setFocusPolicy(Qt::NoFocus);
    clock_->setFixedWidth(clock_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:0000")));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setFrameShape(QFrame::StyledPanel);
    // Room for the two lines of Gate's status text, plus a small margin for the frame.
    status_->setMinimumHeight(status_->fontMetrics().height() * 2 + 8);
    status_->setMinimumWidth(
        status_->fontMetrics().horizontalAdvance(QStringLiteral("機械一忠-05-王小明明")));

    // The student's records; a date or time typed in place is checked (and written under
    // the table's lock) before the cell may be left.
    list_ = new lib::Grid(
        gate_->workspace(), gate_->late().alias(),
        {{QStringLiteral("l_date"), T::kDateColumn}, {QStringLiteral("intime"), T::kTimeColumn}},
        this);
    list_->setObjectName(QStringLiteral("records"));
    list_->setFocusPolicy(Qt::ClickFocus);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(0,
                          list_->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/0000")));
    list_->setCellCheck([this](int row, int column, const QString& typed) {
        // The row is only a place in the list's current order; Gate edits by record number, so the
        // model's cache translates it.
        const engine::RecNo n = list_->model()->cache().recordAt(row);
        text::Result<bool> written = gate_->edit(n, list_->model()->column(column).field, typed);
        // An error is shown here, but a plain false is not: Gate has already told the person why
        // the entry was refused. Both return false, which keeps the cell open.
        if (!written) {
            lib::showFailure(written.status());
            return false;
        }
        if (*written) {
            // A new date moves the record in the list's order: read the rows again once
            // the box has closed.
            QTimer::singleShot(0, this, [this] { (void)list_->model()->reload(); });
        }
        return *written;
    });

    start_ = makeDateBox(this, QStringLiteral("start"));
    end_ = makeDateBox(this, QStringLiteral("end"));
    every_ = new QCheckBox(T::kEveryDate, this);
    every_->setObjectName(QStringLiteral("everyDate"));
    every_->setFocusPolicy(Qt::ClickFocus);
    // range() ignores both date boxes while this is ticked, so they are greyed out to match.
    connect(every_, &QCheckBox::toggled, this, [this](bool on) {
        start_->setEnabled(!on);
        end_->setEnabled(!on);
    });

    record_ = button(this, "record", T::kRecord, T::kRecordTip);
    delete_ = button(this, "delete", T::kDelete, T::kDeleteTip);
    print_ = button(this, "print", T::kPrint, T::kPrintTip);
    exit_ = button(this, "exit", T::kExit, T::kExitTip);
    // Delete and print each carry two actions: the left click takes one record or the detail
    // print, the right click the student's whole set or the class counts.
    connect(record_, &QPushButton::clicked, this, &GateWindow::recordArrival);
    connect(delete_, &QPushButton::clicked, this, &GateWindow::deleteChosen);
    connect(delete_, &RightClickButton::rightClicked, this, &GateWindow::deleteStudent);
    connect(print_, &QPushButton::clicked, this, &GateWindow::printDetail);
    connect(print_, &RightClickButton::rightClicked, this, &GateWindow::printCounts);
    connect(exit_, &QPushButton::clicked, this, &GateWindow::exitForm);

    // The clock: the program's one timer, rewriting a box that takes no focus.
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &GateWindow::tick);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(T::kNumberLabel, this), 0, 0);
    top->addWidget(number_, 0, 1);
    top->addWidget(new QLabel(T::kDateLabel, this), 1, 0);
    top->addWidget(date_, 1, 1);
    top->addWidget(new QLabel(T::kClockLabel, this), 2, 0);
    top->addWidget(clock_, 2, 1);
    top->addWidget(new QLabel(T::kStatusLabel, this), 3, 0, Qt::AlignTop);
    top->addWidget(status_, 3, 1);
    top->setColumnStretch(2, 1);

    auto* range = new QGroupBox(T::kRangeLabel, this);
    auto* rangeRows = new QGridLayout(range);
    rangeRows->addWidget(new QLabel(T::kStartLabel, range), 0, 0);
    rangeRows->addWidget(start_, 0, 1);
    rangeRows->addWidget(new QLabel(T::kEndLabel, range), 1, 0);
    rangeRows->addWidget(end_, 1, 1);
    rangeRows->addWidget(every_, 2, 0, 1, 2);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(range);
    left->addStretch();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {record_, delete_, print_, exit_}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(list_, 1);

    auto* all = new QVBoxLayout(this);
    all->addLayout(body, 1);
    all->addLayout(buttons);

    setFocusProxy(number_);
    number_->setFocus();
}

// The text is also the input of recordArrival(): from 07:45:12 Gate keeps the first five
// characters and stores 07:45.
void GateWindow::tick() {
    clock_->setText(text::Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
}

bool GateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == number_) {
        if (event->type() == QEvent::FocusIn) {
            number_->selectAll();
            // A click that gives the focus places the caret when it is released: select
            // again then, so the next number typed replaces the last.
            selectOnRelease_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        } else if (event->type() == QEvent::MouseButtonRelease && selectOnRelease_) {
            // Cleared after one release, so later clicks inside the focused box place the caret as
            // usual.
            selectOnRelease_ = false;
            // The filter sees the release before the box does; selecting at once would be undone
            // by the box's own handling, so it waits for the next turn of the event loop.
            QTimer::singleShot(0, number_, [box = number_] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus lost to a box or popup opening over the form is no leaving.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                lookUpIfChanged();
            }
        }
    }
    // The events are only watched, so the box still handles them itself.
    return QWidget::eventFilter(watched, event);
}

// The flag turns back a second call that arrives while the first is still running, for instance
// through focus changes around Gate's stop box. The text is remembered before the search, so a
// number that was not found also counts as sought. The display is refreshed in every outcome,
// which empties the list after a miss.
void GateWindow::lookUp() {
    if (lookingUp_) {
        return;
    }
    lookingUp_ = true;
    lookedUp_ = number_->text();
    text::Result<bool> found = gate_->lookUp(number_->text());
    lookingUp_ = false;
    if (!found) {
        lib::showFailure(found.status());
    }
    showStudent();
}

// After 1234567 and Enter, clicking a button finds the same text and searches no more, so a
// missing number does not raise its stop box twice.
void GateWindow::lookUpIfChanged() {
    if (number_->text() != lookedUp_) {
        lookUp();
    }
}

void GateWindow::showStudent() {
    status_->setText(gate_->status());
    if (text::Status s = list_->model()->reload(); !s.ok()) {
        lib::showFailure(s);
    }
}

void GateWindow::backToNumber() {
    number_->setFocus(Qt::OtherFocusReason);
    number_->selectAll();
}

// Does nothing but return to the number box when no student is current. A date that cannot be read
// is handed on as a null date. The Recorded value is not examined, because Gate itself announces a
// second record of the day.
void GateWindow::recordArrival() {
    lookUpIfChanged();
    if (gate_->student()) {
        text::Result<QDate> date = text::parseDate(date_->text());
        text::Result<Gate::Recorded> done = gate_->record(date ? *date : QDate(), clock_->text());
        if (!done) {
            lib::showFailure(done.status());
        }
        showStudent();
    }
    backToNumber();
}

void GateWindow::deleteChosen() {
    lookUpIfChanged();
    // Read only after the look-up, which may have filled the list with another student's records.
    // Without a current cell the model's current row is used, and a negative row means there is
    // nothing to delete.
    const QModelIndex at = list_->currentIndex();
    const int row = at.isValid() ? at.row() : list_->model()->currentRow();
    if (row >= 0) {
        text::Result<bool> done = gate_->deleteRecord(list_->model()->cache().recordAt(row));
        if (!done) {
            lib::showFailure(done.status());
        }
    }
    showStudent();
    backToNumber();
}

// Needs no chosen row, as Gate works from its current student; the reloaded list shows the result
// in place of the returned count.
void GateWindow::deleteStudent() {
    lookUpIfChanged();
    text::Result<int> done = gate_->deleteStudent();
    if (!done) {
        lib::showFailure(done.status());
    }
    showStudent();
    backToNumber();
}

// An empty result means the person has been told and the print must not start; one unreadable date
// is enough. With every date ticked, start and end stay null. Typed 115/09/01 becomes 1 September
// 2026, as ROC years add 1911.
std::optional<GateRange> GateWindow::range() {
    GateRange r;
    r.everyDate = every_->isChecked();
    if (!r.everyDate) {
        text::Result<QDate> start = text::parseDate(start_->text());
        text::Result<QDate> end = text::parseDate(end_->text());
        if (!start || !end) {
            gate_->ui().stop(lib::kBoxTitle, gateText::kBadDate);
            return std::nullopt;
        }
        r.start = *start;
        r.end = *end;
    }
    return r;
}

void GateWindow::printDetail() {
    lookUpIfChanged();
    if (const std::optional<GateRange> r = range()) {
        gate_->printDetail(*r);
    }
    // Printing works on the same shared record table, so the list is read again afterwards, even
    // when the range was refused.
    showStudent();
    backToNumber();
}

void GateWindow::printCounts() {
    lookUpIfChanged();
    if (const std::optional<GateRange> r = range()) {
        gate_->printCounts(*r);
    }
    showStudent();
    backToNumber();
}

// The question belongs to this button alone; closing by the title bar skips it but passes through
// the same closeEvent().
void GateWindow::exitForm() {
    if (gate_->ui().askYesNo(lib::kBoxTitle, T::kAskExit)) {
        close();
    }
}

// `late` is shared with the rest of the workspace, so its limitation to one student must be lifted
// here, or other users of the table would see only that student's records.
void GateWindow::closeEvent(QCloseEvent* event) {
    timer_->stop();
    gate_->close();
    QWidget::closeEvent(event);
}

}  // namespace lumhold::services
