/*
 * Builds the windows that gather the options of the class lists and hand them to the printing
 * functions on the program's workspace. The windows that choose classes share one frame, which
 * holds the selector on top, the window's own options below it and a button row at the bottom. A
 * click calls the window's print method, which reads the boxes at that moment, runs the list and
 * then either restores the selector or closes the window. The registration at the end ties form
 * names to factories, and a factory that cannot get its selector or table shows the failure and
 * returns null.
 */
#include "basedata/classlists_forms.h"

#include "basedata/clmarksel_widgets.h"

#include "lib/ui.h"
#include "lib/workspace.h"
#include "text/clock.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lumhold::basedata {

using namespace classListsText;

namespace {

// A one-character box whose letters turn to capitals as they are typed, with the input
// method off.
QLineEdit* markEdit(const QString& text, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setMaxLength(1);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    // textEdited is sent for typing but not for setText, so the correction inside the handler does
    // not call it again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        if (t != t.toUpper()) {
            box->setText(t.toUpper());
        }
    });
    return box;
}

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a text box
    // would press one. Turned off, Enter in a mark or keyword box does not start a print.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// --- the shared frame ---

text::Result<std::unique_ptr<ClassMarkSelector>> openListSelector() {
    text::Result<std::unique_ptr<ClassMarkSelector>> selector =
        ClassMarkSelector::open(lib::workspace());
    // The failure is shown here, so callers just return null and must not show it a second time.
    if (!selector) {
        lib::showFailure(selector.status());
    }
    return selector;
}

// The selector is moved into its member before the body runs, because the selector widget is built
// on a reference to it.
ClassListWindow::ClassListWindow(const QString& caption,
                                 std::unique_ptr<ClassMarkSelector> selector, QWidget* parent)
    : QDialog(parent), selector_(std::move(selector)) {
    setWindowTitle(caption);
    // Tool tips then appear even while the window is not the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    auto* top = new QVBoxLayout(this);
    selectorWidget_ = new ClassMarkSelectorWindow(*selector_, {}, this);
    top->addWidget(selectorWidget_);
    // Body and button row go in empty. The derived constructors run afterwards and fill them, so
    // the order of the three parts is fixed here whatever a window adds.
    body_ = new QVBoxLayout;
    top->addLayout(body_);
    auto* buttons = new QHBoxLayout;
    buttons_ = buttons;
    top->addLayout(buttons);
}

ClassListWindow::~ClassListWindow() = default;

QLineEdit* ClassListWindow::markBox() const {
    return selectorWidget_->controls()->markBox();
}

QString ClassListWindow::mark() const {
    return selectorWidget_->controls()->mark();
}

// Buttons stand in the order of the calls, so each window adds its print buttons first and the
// exit button last.
QPushButton* ClassListWindow::addButton(const QString& caption) {
    QPushButton* b = button(caption, this);
    buttons_->addWidget(b);
    return b;
}

void ClassListWindow::afterRun() {
    // The list has left the table under the opening limitation; the selector says so too.
    if (text::Status s = selector_->setLimit(ClassLimit::Opening); !s.ok()) {
        lib::showFailure(s);
    }
    // Runs even if the limit could not be set: after the stop box the list is still redrawn and
    // takes the focus.
    selectorWidget_->list()->redraw();
    selectorWidget_->list()->setFocus();
}

// --- the military-service list ---

ServiceListWindow::ServiceListWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kFordelayCaption);
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The proposed year is worked out from today's date once, when the window is made.
    year_ = new QLineEdit(QString::number(defaultServiceBirthYear(text::Clock::today())), this);
    // The pattern admits up to three digits and also an empty box. Whether the text is a usable
    // year is decided by serviceBirthYear when printing.
    year_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), year_));
    year_->setToolTip(kFordelayYearTip);
    year_->setAttribute(Qt::WA_InputMethodEnabled, false);
    form->addRow(kFordelayYear, year_);
    top->addLayout(form);
    // This window chooses no classes and so does not use the shared frame; it sets up its own
    // button row.
    auto* buttons = new QHBoxLayout;
    print_ = button(kPrint, this);
    QPushButton* exit = button(kExit, this);
    buttons->addWidget(print_);
    buttons->addWidget(exit);
    top->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd ServiceListWindow::print() {
    text::Result<int> year = serviceBirthYear(year_->text());
    if (!year) {
        // Nothing has been printed yet at this point. The focus returns to the year box for a
        // correction, and the caller sees a cancelled print.
        lib::showFailure(year.status());
        year_->setFocus();
        return lib::PrintEnd::Cancelled;
    }
    return printServiceList(lib::workspace(), *year);
}

// --- the head counts ---

HeadCountsWindow::HeadCountsWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent)
    : ClassListWindow(kClstatCaption, std::move(selector), parent) {
    print_ = addButton(kPrint);
    QPushButton* exit = addButton(kExit);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd HeadCountsWindow::print() {
    // The mark is read before the run, as afterRun resets the selector's limitation. The selector
    // is restored whatever the end was, and that end is returned unchanged.
    const lib::PrintEnd end = printHeadCounts(lib::workspace(), mark());
    afterRun();
    return end;
}

// --- the name strips ---

NameStripsWindow::NameStripsWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent)
    : ClassListWindow(kStripsCaption, std::move(selector), parent) {
    auto* form = new QFormLayout;
    // The box starts with an asterisk, which the user may replace by one other character or clear.
    girlMark_ = markEdit(QStringLiteral("*"), this);
    form->addRow(kGirlMark, girlMark_);
    body()->addLayout(form);
    withClub_ = new QCheckBox(kWithClub, this);
    unplaced_ = new QCheckBox(kUnplacedOnly, this);
    body()->addWidget(withClub_);
    body()->addWidget(unplaced_);
    print_ = addButton(kPrint);
    QPushButton* exit = addButton(kExit);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd NameStripsWindow::print() {
    // The options are collected afresh on each print, so a change made between two runs takes
    // effect. An emptied girl mark is passed on as empty text.
    StripOptions o;
    o.markBox = mark();
    o.girlMark = girlMark_->text();
    o.withClub = withClub_->isChecked();
    o.unplacedOnly = unplaced_->isChecked();
    const lib::PrintEnd end = printNameStrips(lib::workspace(), o);
    afterRun();
    return end;
}

// --- the roll-call sheets ---

RollCallWindow::RollCallWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent)
    : ClassListWindow(kRollCallCaption, std::move(selector), parent) {
    auto* form = new QFormLayout;
    girlMark_ = markEdit(QStringLiteral("*"), this);
    form->addRow(kGirlMark, girlMark_);
    body()->addLayout(form);
    // Two print buttons take the place of one: both call the same print method and differ in the
    // format they pass.
    evening_ = addButton(kEveningFormat);
    day_ = addButton(kDayFormat);
    QPushButton* exit = addButton(kExit);
    connect(evening_, &QPushButton::clicked, this, [this] { print(RollCallFormat::Evening); });
    connect(day_, &QPushButton::clicked, this, [this] { print(RollCallFormat::Day); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd RollCallWindow::print(RollCallFormat format) {
    const lib::PrintEnd end = printRollCall(lib::workspace(), format, mark(), girlMark_->text());
    afterRun();
    return end;
}

// --- the contact list and labels ---

ContactListWindow::ContactListWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent)
    : ClassListWindow(kCommuniCaption, std::move(selector), parent) {
    // Both boxes start checked, so the first print gives one sheet per class without withdrawn
    // students.
    perClass_ = new QCheckBox(kPerClass, this);
    perClass_->setChecked(true);
    withoutWithdrawn_ = new QCheckBox(kWithoutWithdrawn, this);
    withoutWithdrawn_->setChecked(true);
    body()->addWidget(perClass_);
    body()->addWidget(withoutWithdrawn_);
    auto* form = new QFormLayout;
    keyword_ = new QLineEdit(this);  // Chinese typed here: the input method stays on
    form->addRow(kKeyword, keyword_);
    body()->addLayout(form);
    print_ = addButton(kPrint);
    labels_ = addButton(kPrintLabels);
    QPushButton* exit = addButton(kExit);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(labels_, &QPushButton::clicked, this, [this] { printLabels(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

// Shared by the list and the labels, so both see the same choices. The keyword goes out as typed,
// and printContactList trims it.
ContactOptions ContactListWindow::options() const {
    ContactOptions o;
    o.markBox = mark();
    o.perClass = perClass_->isChecked();
    o.withoutWithdrawn = withoutWithdrawn_->isChecked();
    o.keyword = keyword_->text();
    return o;
}

lib::PrintEnd ContactListWindow::print() {
    const lib::PrintEnd end = printContactList(lib::workspace(), options());
    afterRun();
    return end;
}

DocumentEnd ContactListWindow::printLabels() {
    // The namespace is needed, since the member function of the same name hides the free one. The
    // window stays open when the document was not opened, so the user can try again.
    const DocumentEnd end = basedata::printLabels(lib::workspace(), options());
    if (end == DocumentEnd::Opened) {
        close();
    }
    return end;
}

// --- the class album ---

std::unique_ptr<AlbumWindow> AlbumWindow::create(QWidget* parent) {
    // The table is taken before the selector is opened. If another user holds it, the window fails
    // with one message and no selector is made.
    text::Result<std::unique_ptr<ClassAlbum>> album = ClassAlbum::open(lib::workspace());
    if (!album) {
        lib::showFailure(album.status());
        return nullptr;
    }
    text::Result<std::unique_ptr<ClassMarkSelector>> selector = openListSelector();
    // openListSelector has already shown the reason. Returning drops the album, whose destructor
    // lets the table go.
    if (!selector) {
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach, so the window is made with
    // new.
    return std::unique_ptr<AlbumWindow>(
        new AlbumWindow(std::move(*album), std::move(*selector), parent));
}

AlbumWindow::AlbumWindow(std::unique_ptr<ClassAlbum> album,
                         std::unique_ptr<ClassMarkSelector> selector, QWidget* parent)
    : ClassListWindow(kAlbumCaption, std::move(selector), parent), album_(std::move(album)) {
    withoutWithdrawn_ = new QCheckBox(kWithoutWithdrawn, this);
    withoutWithdrawn_->setChecked(true);
    body()->addWidget(withoutWithdrawn_);
    print_ = addButton(kPrint);
    QPushButton* exit = addButton(kExit);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

DocumentEnd AlbumWindow::print() {
    const DocumentEnd end = album_->run(mark(), withoutWithdrawn_->isChecked());
    if (end == DocumentEnd::Opened) {
        close();
    } else {
        // The run has closed the table by now, even when it failed or was cancelled. The window
        // stays usable because the next run takes the table again.
        afterRun();
    }
    return end;
}

// --- registration ---

void registerClassListForms(shell::FormRegistry& registry) {
    // The lambdas run when a form is asked for, not at registration, so no window or table is
    // opened here.
    registry.registerForm(QStringLiteral("fordelay"),
                          [] { return std::make_unique<ServiceListWindow>(); });
    registry.registerForm(QStringLiteral("communi"),
                          [] { return openClassListWindow<ContactListWindow>(); });
    // The album needs its table as well as a selector, so it uses its own create instead of the
    // shared template.
    registry.registerForm(QStringLiteral("stupict"),
                          []() -> std::unique_ptr<QWidget> { return AlbumWindow::create(); });
    registry.registerForm(QStringLiteral("clstat"),
                          [] { return openClassListWindow<HeadCountsWindow>(); });
    registry.registerForm(QStringLiteral("scoxlst"),
                          [] { return openClassListWindow<NameStripsWindow>(); });
    registry.registerForm(QStringLiteral("scoxlsta"),
                          [] { return openClassListWindow<RollCallWindow>(); });
}

}  // namespace lumhold::basedata
