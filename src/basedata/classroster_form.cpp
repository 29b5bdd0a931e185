/*
 * Builds the roster window and turns its buttons into calls on ClassRoster, showing failures in a
 * box. The base class lays out the class list and the seat list and holds the actions its derived
 * forms share, while the derived window adds its own buttons and connects them. A class change
 * asks the seat view first and then redraws the seat list, so actions that touch classes only have
 * to redraw the class list. The roster is opened before a window is built, and closing the window
 * lifts the limitation on the class table.
 */
#include "basedata/classroster_form.h"

#include "basedata/appclass_dialog.h"
#include "lib/templates.h"
#include "shell/formhost.h"
#include "shell/formregistry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::basedata {

void openOtherForm(const QString& form, const QString& caption, QWidget* parent) {
    (void)parent;  // the host makes it modal to the whole application
    // A form without a registered factory ends in the "not built" box. Otherwise the call returns
    // only after the modal run is over, so callers may refresh right behind it.
    const shell::FormFactory* factory = shell::formRegistry().factory(form);
    if (factory == nullptr) {
        lib::ui().message({lib::kBoxTitle, lib::Icon::None, lib::Buttons::Ok,
                           classText::notBuilt(caption, form)});
        return;
    }
    shell::WindowFormHost host;
    host.runModal((*factory)());
}

namespace {
StudentFormOpener& studentFormOpener() {
    // A local static is created on first use, so the opener can be set from any start-up code
    // whatever the order of initialization.
    static StudentFormOpener opener;
    return opener;
}
}  // namespace

// Setting an empty function brings back the fallback in openStudentForm.
void setStudentFormOpener(StudentFormOpener opener) {
    studentFormOpener() = std::move(opener);
}

void openStudentForm(const QString& studentNumber, QWidget* parent) {
    // Without an opener the request goes the general way through openOtherForm, where the student
    // number is not passed on.
    if (studentFormOpener()) {
        studentFormOpener()(studentNumber, parent);
        return;
    }
    openOtherForm(QStringLiteral("peraddr"), QStringLiteral("學生基本資料"), parent);
}

// `roster` must not be null, since the body uses it at once. It has been moved into roster_ by
// then, so the body may only use the member.
ClassRosterBase::ClassRosterBase(std::unique_ptr<ClassRoster> roster,
                                 std::vector<lib::GridColumn> seatColumns,
                                 std::initializer_list<const classText::Button*> seatButtons,
                                 QWidget* parent)
    : QWidget(parent), roster_(std::move(roster)) {
    using namespace classText;
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    auto* left = new QGroupBox(kClassesTitle, this);
    selector_ = new ClassMarkSelectorWindow(roster_->selector(),
                                            {classListColumns(true), /*markBox=*/false}, left);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->addWidget(selector_);

    auto* right = new QGroupBox(kSeatsTitle, this);
    // The alias is passed as a function, not as text, so the list can ask for it again when the
    // semester has changed.
    seats_ = new StudentMarkList(
        roster_->students(), roster_->workspace(), [this] { return roster_->seatViewAlias(); },
        std::move(seatColumns), right);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->addWidget(seats_, 1);
    auto* seatRow = new QHBoxLayout;
    rightBox->addLayout(seatRow);
    for (const Button* b : seatButtons) {
        seatRow->addWidget(addButton(*b, right));
    }
    seatRow->addStretch();

    auto* halves = new QHBoxLayout;
    // Stretch factors of 3 and 2 share the width, about 540 to 360 of the 900 pixels
    // ClassRosterWindow starts with, before margins.
    halves->addWidget(left, 3);
    halves->addWidget(right, 2);
    // Kept as a member so that a derived constructor can put its own row below both lists through
    // addButtonRow.
    page_ = new QVBoxLayout(this);
    page_->addLayout(halves, 1);

    // The seat view has to be asked before the seat list is redrawn, or the list would still show
    // the seats of the class left behind. The redraw follows even when showClass fails.
    connect(classList(), &ClassMarkList::classChanged, this, [this] {
        run([this] { return roster_->showClass(); });
        seats_->redraw();
        classList()->setFocus();
    });
}

ClassRosterBase::~ClassRosterBase() = default;

std::unique_ptr<ClassRoster> ClassRosterBase::openRoster(engine::Workspace& ws) {
    text::Result<std::unique_ptr<ClassRoster>> roster = ClassRoster::open(ws);
    if (!roster) {
        lib::showFailure(roster.status());
        return nullptr;
    }
    return std::move(*roster);
}

QPushButton* ClassRosterBase::addButton(const classText::Button& b, QWidget* parent) {
    auto* button = new QPushButton(b.caption, parent);
    // The object name is the key by which button() finds the widget again.
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(b.tip);
    // Keeps Enter from pressing the button when the window is shown inside a dialog.
    button->setAutoDefault(false);
    return button;
}

void ClassRosterBase::addButtonRow(QLayout* row) {
    page_->addLayout(row);
}

// Gives null for a name that was never added, so a button must be added before it is enabled or
// connected.
QPushButton* ClassRosterBase::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void ClassRosterBase::run(const std::function<text::Status()>& action) {
    if (text::Status s = action(); !s.ok()) {
        lib::showFailure(s);
    }
}

void ClassRosterBase::addClass() {
    AppClassDialog::run(roster_->workspace(), lib::ui(), settingsSemesterDigit(), this);
    redraw();
}

void ClassRosterBase::deleteClass() {
    text::Result<bool> done = roster_->deleteClass(lib::ui());
    if (!done) {
        lib::showFailure(done.status());
    }
    // Redrawn after a failure as well, because the deletion may already have happened when a later
    // step such as the flush failed.
    redraw();
}

void ClassRosterBase::clearStudentMarks() {
    text::Result<bool> done = roster_->clearStudentMarks(lib::ui());
    if (!done) {
        lib::showFailure(done.status());
    }
    // The marks cleared are on seat rows, so the class list needs no redraw.
    seats_->redraw();
}

void ClassRosterBase::redraw() {
    // The class list moves the seat view with it (classChanged).
    classList()->redraw();
    classList()->setFocus();
}

void ClassRosterBase::closeEvent(QCloseEvent* event) {
    // A widget can receive more than one close event, and the limitation is to be lifted only
    // once. A failure to lift is shown but does not keep the window open.
    if (!closed_) {
        closed_ = true;
        run([this] { return roster_->close(); });
    }
    QWidget::closeEvent(event);
}

ClassRosterWindow::ClassRosterWindow(std::unique_ptr<ClassRoster> roster, QWidget* parent)
    : ClassRosterBase(
          std::move(roster), seatListColumns(),
          {&classText::kStudentClear, &classText::kLeave, &classText::kWithdraw, &classText::kJoin},
          parent) {
    using namespace classText;
    auto* buttons = new QHBoxLayout;
    for (const Button* b : {&kAdd, &kDelete, &kRecount, &kStat, &kStrips, &kRollCall, &kExit}) {
        buttons->addWidget(addButton(*b, this));
    }
    buttons->addStretch();
    addButtonRow(buttons);

    // Shown, never enabled.
    button(kLeave.name)->setEnabled(false);
    button(kJoin.name)->setEnabled(false);

    connect(seats_, &StudentMarkList::studentActivated, this,
            [this](const QString& number) { openStudentForm(number, this); });
    connect(button(kAdd.name), &QPushButton::clicked, this, &ClassRosterWindow::addClass);
    connect(button(kStudentClear.name), &QPushButton::clicked, this,
            &ClassRosterWindow::clearStudentMarks);
    connect(button(kDelete.name), &QPushButton::clicked, this, &ClassRosterWindow::deleteClass);
    connect(button(kRecount.name), &QPushButton::clicked, this, [this] {
        run([this] { return roster_->recount(); });
        // The head counts stand in the class rows, so the class list is drawn again, and the seat
        // list follows it.
        redraw();
    });
    connect(button(kWithdraw.name), &QPushButton::clicked, this, [this] {
        // The selection is read at the click. The record numbers are those of the seat view, which
        // toggleWithdrawn translates into seat table rows.
        run([this] { return roster_->toggleWithdrawn(seats_->selectedRecords()); });
        seats_->redraw();
    });
    for (auto [b, form] : {std::pair{&kStat, "clstat"}, std::pair{&kStrips, "scoxlst"},
                           std::pair{&kRollCall, "scoxlsta"}}) {
        const QString name = QString::fromLatin1(form);
        const QString caption = b->caption;
        // The name and caption are captured by value because the loop's variables are gone by the
        // time of the click.
        connect(button(b->name), &QPushButton::clicked, this, [this, name, caption] {
            openOtherForm(name, caption, this);
            // Each print leaves its own limitation on the class table.
            redraw();
        });
    }
    // Goes through closeEvent, so the button and the window frame end the form the same way.
    connect(button(kExit.name), &QPushButton::clicked, this, &QWidget::close);

    // Fills the lists last, when the signals that link them are connected.
    redraw();
    resize(900, 560);
}

ClassRosterWindow::~ClassRosterWindow() = default;

std::unique_ptr<QWidget> ClassRosterWindow::create(engine::Workspace& ws) {
    std::unique_ptr<ClassRoster> roster = openRoster(ws);
    // openRoster has already shown the reason, so nothing more is said here.
    if (!roster) {
        return nullptr;
    }
    return std::make_unique<ClassRosterWindow>(std::move(roster));
}

}  // namespace lumhold::basedata
