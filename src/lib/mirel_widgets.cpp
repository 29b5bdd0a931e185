/*
 * Draws the states held by the form logic as Qt widgets and passes clicks, typing and row picks
 * back to it. The logic decides everything: a press goes to it, it reports a change through the
 * frame's hooks, and the widgets copy its captions, enabled and visible states again. Bound boxes
 * read the cursor of their alias afresh on each refresh and write a changed value to the current
 * row at once. The entry controls are found by walking the form's widget tree, leaving out the
 * groups and the search box, so the mode switch cannot disable its own buttons.
 */
#include "lib/mirel_widgets.h"

#include "lib/browse.h"
#include "lib/caption.h"
#include "lib/export_dialog.h"
#include "lib/session.h"
#include "lib/ui.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

namespace lumhold::lib {

using engine::Cursor;
using text::Result;
using text::Status;

namespace {

const QColor kFocusColour(255, 0, 0);
const QColor kCaptionColour(0, 0, 0);

// One hook for the whole program, created empty on first use. While it is empty the real export
// dialog opens; while it is set it runs in the dialog's place, for every form.
std::function<void(engine::Workspace&)>& exportHook() {
    static std::function<void(engine::Workspace&)> hook;
    return hook;
}

void openExportDialog(engine::Workspace& ws, QWidget* parent) {
    if (exportHook()) {
        exportHook()(ws);
        return;
    }
    showExportDialog(ws, exportPlacesFor(session().rootFolder), parent);
}

// Makes the window `w` stands in (a top-level window, or the frame of a form in the
// program's work area) at least as large as it asks to be, so a control that appears
// (the search box) adds room instead of squeezing every box of the form.
void growToFit(QWidget* w) {
    // The climb ends at the first of three: a window, a work-area frame, or a widget without a
    // parent. Stopping at the QMdiSubWindow matters, since going on would resize the main window
    // instead of the form.
    QWidget* frame = w;
    while (!frame->isWindow() && qobject_cast<QMdiSubWindow*>(frame) == nullptr &&
           frame->parentWidget() != nullptr) {
        frame = frame->parentWidget();
    }
    // A control shown a moment ago may not be counted yet; activating the layout makes the size
    // hint below include it.
    if (QLayout* l = frame->layout()) {
        l->activate();
    }
    // Width and height are each the larger of the two, so the window never shrinks: 600 by 400
    // with a hint of 500 by 450 becomes 600 by 450.
    const QSize wanted = frame->size().expandedTo(frame->sizeHint());
    if (wanted != frame->size()) {
        frame->resize(wanted);
    }
}

// A widget counts as inside itself, so leaving out a group leaves out the group widget as well as
// its buttons.
bool inside(const QWidget* w, const QWidget* ancestor) {
    for (const QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

// --- GroupPushButton ------------------------------------------------------------------

GroupPushButton::GroupPushButton(QWidget* parent) : QPushButton(parent) {
    // Inside a QDialog an auto-default button can be clicked by Enter typed in a line edit;
    // switched off, Enter stays with the box.
    setAutoDefault(false);
    setCaptionColour(kCaptionColour);
}

// Copies the whole state each time, so nothing set directly on the widget's text, enabled or
// visible state outlasts the next sync.
void GroupPushButton::showState(const GroupButton& state) {
    setObjectName(state.name);
    setText(accessCaptionIn(state.caption, state.letter));
    setEnabled(state.enabled);
    setVisible(state.visible);
}

// The caption's colour of an enabled button only: a disabled one keeps the style's grey,
// so its look says it does nothing.
void GroupPushButton::setCaptionColour(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, c);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, c);
    setPalette(p);
}

void GroupPushButton::focusInEvent(QFocusEvent* e) {
    setCaptionColour(kFocusColour);
    QPushButton::focusInEvent(e);
}

void GroupPushButton::focusOutEvent(QFocusEvent* e) {
    setCaptionColour(kCaptionColour);
    QPushButton::focusOutEvent(e);
}

// Accepting the event keeps it from travelling on to the parent widget, which could otherwise open
// a menu of its own. The context menu key arrives here too, so it counts as a right-click.
void GroupPushButton::contextMenuEvent(QContextMenuEvent* e) {
    emit rightClicked();
    e->accept();
}

// --- the groups -----------------------------------------------------------------------

SltBtnGroup::SltBtnGroup(SltBtn& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("Sltbtn1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The loop index serves as the button's id, as its place in the row and as its slot in both
    // button arrays, so the order of the enum is the order on screen. Each lambda captures its own
    // id by value, as the loop variable is gone when the click comes.
    for (int i = 0; i < SltBtn::kCount; ++i) {
        const auto id = SltBtn::Id(i);
        auto* b = new GroupPushButton(this);
        buttons_[size_t(i)] = b;
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, id] { logic_.press(id); });
        connect(b, &GroupPushButton::rightClicked, this, [this, id] { logic_.rightPress(id); });
    }
    newcmd = buttons_[SltBtn::New];
    editcmd = buttons_[SltBtn::Edit];
    delcmd = buttons_[SltBtn::Delete];
    qrycmd = buttons_[SltBtn::Query];
    prncmd = buttons_[SltBtn::Print];
    exitcmd = buttons_[SltBtn::Exit];
    // The buttons have neither caption nor name until this first sync.
    sync();
}

void SltBtnGroup::sync() {
    for (int i = 0; i < SltBtn::kCount; ++i) {
        buttons_[size_t(i)]->showState(logic_.buttons()[size_t(i)]);
    }
}

RecordBtnGroup::RecordBtnGroup(RecordBtn& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("Recordbtn1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Built like the action group, but right-clicks are not connected here: these buttons react to
    // plain clicks only.
    for (int i = 0; i < RecordBtn::kCount; ++i) {
        const auto id = RecordBtn::Id(i);
        auto* b = new GroupPushButton(this);
        buttons_[size_t(i)] = b;
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, id] { logic_.press(id); });
    }
    fstcmd = buttons_[RecordBtn::First];
    precmd = buttons_[RecordBtn::Previous];
    nxtcmd = buttons_[RecordBtn::Next];
    lstcmd = buttons_[RecordBtn::Last];
    sync();
}

void RecordBtnGroup::sync() {
    for (int i = 0; i < RecordBtn::kCount; ++i) {
        buttons_[size_t(i)]->showState(logic_.buttons()[size_t(i)]);
    }
}

// --- QryFuncBox -----------------------------------------------------------------------

QryFuncBox::QryFuncBox(QryFunc& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("qryfunc"));
    promptLabel = new QLabel(this);
    input = new QLineEdit(this);
    // The captions of these two buttons are read once, here; sync() later updates only their
    // enabled state.
    startButton = new QPushButton(logic_.startButton().caption, this);
    endButton = new QPushButton(logic_.endButton().caption, this);
    startButton->setAutoDefault(false);
    endButton->setAutoDefault(false);
    auto* row = new QHBoxLayout(this);
    row->addWidget(promptLabel);
    row->addWidget(input, 1);
    row->addWidget(startButton);
    row->addWidget(endButton);
    // Runs on typing and on setText() alike, so the logic's text is current before a press of the
    // start button or Enter looks it up.
    connect(input, &QLineEdit::textChanged, this, [this](const QString& t) { logic_.text = t; });
    connect(input, &QLineEdit::returnPressed, this, [this] { logic_.pressStart(); });
    connect(startButton, &QPushButton::clicked, this, [this] { logic_.pressStart(); });
    connect(endButton, &QPushButton::clicked, this, [this] { logic_.pressEnd(); });
    sync();
}

void QryFuncBox::sync() {
    promptLabel->setText(logic_.prompt);
    // Mask and text are set only when they differ. Setting the same text again would throw the
    // caret to the end while the person is typing in the middle.
    if (input->inputMask() != logic_.inputMask) {
        input->setInputMask(logic_.inputMask);
    }
    if (input->text() != logic_.text) {
        input->setText(logic_.text);
    }
    input->setEnabled(logic_.inputEnabled);
    startButton->setEnabled(logic_.startButton().enabled);
    endButton->setEnabled(logic_.endButton().enabled);
    // Must be worked out before setVisible() changes the answer. isHidden() tells whether this box
    // itself is hidden, while isVisible() would also be false whenever the form is not on screen
    // yet. The form therefore grows only on the change from hidden to shown, not on each sync.
    const bool appears = logic_.visible && isHidden();
    setVisible(logic_.visible);
    if (appears && parentWidget() != nullptr) {
        growToFit(parentWidget());
    }
    // Comes last because a disabled input box refuses the focus, and it was enabled above. The
    // request is cleared first, so it is served once and later syncs leave the focus where the
    // person put it.
    if (logic_.wantsFocus) {
        logic_.wantsFocus = false;
        input->setFocus(Qt::OtherFocusReason);
    }
}

// --- bound boxes ----------------------------------------------------------------------

FieldEdit::FieldEdit(engine::Workspace& workspace, QString alias, QString field, QWidget* parent)
    : QLineEdit(parent), workspace_(workspace), alias_(std::move(alias)), field_(std::move(field)) {
    setObjectName(field_);
    connect(this, &QLineEdit::returnPressed, this, [this] { store(); });
    refreshFromCursor();
}

void FieldEdit::refreshFromCursor() {
    const Cursor* c = workspace_.cursor(alias_);
    const int f = c ? c->fieldIndex(field_) : -1;
    // The typing limits need the field's definition, so they wait for the first refresh that finds
    // the table open and the field in it, and are then set once for the life of the box.
    if (!limited_ && f >= 0) {
        limitTyping(this, c->layout().field(f).def);
        limited_ = true;
    }
    // With no open table, no such field or no current row the box is empty, and shown_ is empty
    // with it, so leaving the untouched box writes nothing.
    shown_ = c == nullptr || c->eof() || f < 0 ? QString() : browseText(c->table(), c->recno(), f);
    setText(shown_);
    setModified(false);
}

// Writes the text only when it differs from shown_, the text last read from the table. With "10"
// shown and "20" typed, Enter writes and rereads; leaving the box afterwards finds no difference
// and does not write twice. Returns false only when a needed write failed.
bool FieldEdit::store() {
    if (text() == shown_) {
        return true;
    }
    Cursor* c = workspace_.cursor(alias_);
    const int f = c ? c->fieldIndex(field_) : -1;
    Status s;
    if (c == nullptr || f < 0) {
        // Names the missing place as alias and field joined by a dot, such as deptno.name.
        s = Status::notFound(QStringLiteral("%1.%2").arg(alias_, field_));
    } else if (c->eof()) {
        s = Status::invalidArgument(QStringLiteral("%1：沒有目前的記錄").arg(alias_));
    } else {
        s = writeField(&workspace_, *c, c->recno(), f, text(), caption());
    }
    if (!s.ok()) {
        showFailure(s);
        // After a failure the box goes back to the table's value and the rejected text is dropped;
        // otherwise the same text would be tried again each time the box is left.
        refreshFromCursor();
        return false;
    }
    // Rereading shows the value as the table now gives it, which need not be spelled as it was
    // typed, and makes it the new base for comparison.
    refreshFromCursor();
    return true;
}

namespace {

// The label's text without access-key marks and colons, in either width, wherever they stand:
// "編號&N：" gives "編號N". A null pointer or a widget that is not a label gives an empty text, which
// the callers take as "look further".
QString labelText(const QWidget* w) {
    const auto* l = qobject_cast<const QLabel*>(w);
    return l != nullptr ? l->text().remove(u'&').remove(u':').remove(u'：').trimmed() : QString();
}

// The text of the last label of a layout item: a label, or a layout holding one.
QString lastLabelIn(QLayoutItem* item) {
    if (item == nullptr) {
        return {};
    }
    if (QWidget* w = item->widget()) {
        return labelText(w);
    }
    if (QLayout* l = item->layout()) {
        // Backwards, because the last label is the one nearest to a box that follows the layout.
        for (int i = l->count() - 1; i >= 0; --i) {
            if (QString t = lastLabelIn(l->itemAt(i)); !t.isEmpty()) {
                return t;
            }
        }
    }
    return {};
}

// Searches nested layouts but not the insides of other widgets: a box within a container widget is
// not found from the layout around that container.
bool holds(QLayoutItem* item, const QWidget* w) {
    if (item->widget() == w) {
        return true;
    }
    if (QLayout* l = item->layout()) {
        for (int i = 0; i < l->count(); ++i) {
            if (holds(l->itemAt(i), w)) {
                return true;
            }
        }
    }
    return false;
}

// The label standing before the item of `layout` that holds `w` (at any depth), or
// before the layout itself in the layouts around it; empty when there is none.
QString labelBefore(QLayout* layout, const QWidget* w) {
    if (layout == nullptr) {
        return {};
    }
    int at = -1;
    for (int i = 0; i < layout->count(); ++i) {
        if (holds(layout->itemAt(i), w)) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        return {};
    }
    QLayoutItem* item = layout->itemAt(at);
    // Deeper first: a label beside the box in its own row of the layout.
    if (QLayout* inner = item->layout()) {
        if (QString t = labelBefore(inner, w); !t.isEmpty()) {
            return t;
        }
    }
    // In a form layout only the label of the same row counts. A box that spans the row or stands
    // in the label column gets none.
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role;
        form->getItemPosition(at, &row, &role);
        return role == QFormLayout::FieldRole
                   ? lastLabelIn(form->itemAt(row, QFormLayout::LabelRole))
                   : QString();
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        // Walks left along the box's row, passing empty cells and anything that is not a label.
        // With a label in column 0 and boxes in columns 1 and 2, both boxes find that label.
        for (int c = column - 1; c >= 0; --c) {
            if (QString t = lastLabelIn(grid->itemAtPosition(row, c)); !t.isEmpty()) {
                return t;
            }
        }
        return {};
    }
    // For the remaining layouts the order of the items stands for the position, so the nearest
    // label added before the box wins.
    for (int i = at - 1; i >= 0; --i) {
        if (QString t = lastLabelIn(layout->itemAt(i)); !t.isEmpty()) {
            return t;
        }
    }
    return {};
}

}  // namespace

// The name of the box for messages, from the most to the least explicit source: the caption set on
// it, the label that has it as buddy, the label before it in the layout, and last the field's own
// name.
QString FieldEdit::caption() const {
    if (!caption_.isEmpty()) {
        return caption_;
    }
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return field_;
    }
    for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->buddy() == this) {
            return labelText(l);
        }
    }
    const QString found = labelBefore(parent->layout(), this);
    return found.isEmpty() ? field_ : found;
}

void FieldEdit::focusOutEvent(QFocusEvent* e) {
    // Left: the change goes to the table at once. (A required mask position keeps
    // editingFinished back, so leaving is caught here.)
    if (isEnabled() && !isReadOnly()) {
        // Done while the cursor still stands on the row shown, before whatever took the focus can
        // move it. A box that cannot be edited never writes.
        store();
    }
    QLineEdit::focusOutEvent(e);
}

FieldCheck::FieldCheck(engine::Workspace& workspace, QString alias, QString field,
                       const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent),
      workspace_(workspace),
      alias_(std::move(alias)),
      field_(std::move(field)) {
    setObjectName(field_);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked() in refreshFromCursor() also emits toggled. Without this guard, moving to
        // another row would write to the table just for showing it.
        if (refreshing_) {
            return;
        }
        Cursor* c = workspace_.cursor(alias_);
        const int f = c ? c->fieldIndex(field_) : -1;
        // The three cases without a place to write share one message; otherwise the tick goes the
        // same way as typed text, as "T" or "F".
        Status s = c == nullptr || f < 0 || c->eof()
                       ? Status::invalidArgument(QStringLiteral("%1：沒有目前的記錄").arg(alias_))
                       : writeField(&workspace_, *c, c->recno(), f,
                                    on ? QStringLiteral("T") : QStringLiteral("F"));
        if (!s.ok()) {
            showFailure(s);
        }
        // Run after success and failure alike, so a tick that could not be stored jumps back to
        // the table's value.
        refreshFromCursor();
    });
    refreshFromCursor();
}

void FieldCheck::refreshFromCursor() {
    refreshing_ = true;
    const Cursor* c = workspace_.cursor(alias_);
    const int f = c ? c->fieldIndex(field_) : -1;
    // No table, no such field or no current row shows as unticked. The tests must stay in front,
    // since they keep current() from being asked without a row.
    setChecked(c != nullptr && !c->eof() && f >= 0 && c->current().logical(f));
    refreshing_ = false;
}

// --- WidgetControls -------------------------------------------------------------------

ControlKind WidgetControls::kindOf(const QWidget* w) {
    // A part of a spinner, combo box or grid belongs to it.
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        // The line edit within a spinner would otherwise pass for a text box and be disabled in
        // browse mode. The walk starts at the parent, so a combo box standing by itself is still
        // classified below.
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p)) {
            return ControlKind::Other;
        }
    }
    if (qobject_cast<const QLineEdit*>(w)) {
        return ControlKind::TextBox;
    }
    if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) {
        return ControlKind::EditBox;
    }
    if (qobject_cast<const QComboBox*>(w)) {
        return ControlKind::ComboBox;
    }
    if (qobject_cast<const QRadioButton*>(w)) {
        return ControlKind::OptionGroup;
    }
    if (qobject_cast<const QListView*>(w) && !qobject_cast<const QTableView*>(w)) {
        return ControlKind::ListBox;
    }
    if (qobject_cast<const CursorGrid*>(w)) {
        return ControlKind::GridTextCells;
    }
    return ControlKind::Other;
}

// Collected anew on each call, so controls added to the form later take part without being
// registered.
std::vector<QWidget*> WidgetControls::controls() const {
    std::vector<QWidget*> out;
    for (QWidget* w : root_->findChildren<QWidget*>()) {
        bool left = false;
        for (const QWidget* l : left_) {
            left = left || inside(w, l);
        }
        if (!left) {
            out.push_back(w);
        }
    }
    return out;
}

void WidgetControls::enableAll() {
    // Also enables controls the form had disabled for reasons of its own; such a form has to
    // disable them again afterwards.
    for (QWidget* w : controls()) {
        w->setEnabled(true);
        if (auto* grid = qobject_cast<CursorGrid*>(w)) {
            grid->model()->setAllEnabled(true);
        }
    }
}

void WidgetControls::disableEntry() {
    for (QWidget* w : controls()) {
        switch (kindOf(w)) {
            case ControlKind::GridTextCells:
                // The grid stays enabled: its rows can still be scrolled and picked.
                static_cast<CursorGrid*>(w)->model()->setTextCellsEnabled(false);
                break;
            case ControlKind::Other:
                break;
            // Covers the five kinds that are disabled as whole widgets. A kind added to
            // ControlKind lands here too unless it gets a case of its own.
            default:
                w->setEnabled(false);
                break;
        }
    }
}

// --- the forms ------------------------------------------------------------------------

MirelForm::MirelForm(engine::Workspace& workspace, const QString& alias, bool navigation,
                     QWidget* parent)
    : QWidget(parent), frame_(workspace), controls_(this) {
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont f = lblTitle->font();
    // Scaled from the default font, so the title follows the system's size: 10 points become 16.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    lblTitle->setFont(f);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(lblTitle);
    // The stretch gives spare height to the body; the title and the button rows keep their own.
    layout_->addWidget(body_, 1);

    // Added before the action group, which is appended, so the moves stand above the actions.
    if (navigation) {
        addNavigationGroup(alias);
    }
    Sltbtn1 = new SltBtnGroup(frame_.addActions(alias), this);
    layout_->addWidget(Sltbtn1);
    controls_.leaveOut(Sltbtn1);
    frame_.setControls(&controls_);

    // The hooks are set last because syncStates() uses Sltbtn1 without a null test; it has to
    // exist before a state change can arrive.
    frame_.onRefresh = [this] { refreshForm(); };
    frame_.onStateChanged = [this] { syncStates(); };
    frame_.onClose = [this] { close(); };
    frame_.openExport = [this](engine::Workspace& ws) { openExportDialog(ws, this); };
}

void MirelForm::setTitle(const QString& text) {
    lblTitle->setText(text);
}

RecordBtnGroup* MirelForm::addNavigationGroup(const QString& alias) {
    // Made once: a later call returns the same group and ignores its alias.
    if (Recordbtn1 == nullptr) {
        Recordbtn1 = new RecordBtnGroup(frame_.addNavigation(alias), this);
        // Below the body, above the action group.
        layout_->insertWidget(2, Recordbtn1);
        controls_.leaveOut(Recordbtn1);
    }
    return Recordbtn1;
}

QryFuncBox* MirelForm::addSearchBox(const QString& alias) {
    if (search_ == nullptr) {
        search_ = new QryFuncBox(frame_.addSearch(alias), this);
        // Places 0 and 1 are the title and the body, so the box lands right below the body and
        // pushes a navigation group already there down by one.
        layout_->insertWidget(2, search_);
        controls_.leaveOut(search_);
    }
    return search_;
}

CursorGrid* MirelForm::addGrid(const QString& alias, std::vector<GridColumn> columns) {
    auto* grid = new CursorGrid(workspace(), alias, std::move(columns), body_);
    body_->layout()->addWidget(grid);
    // A pick refreshes the whole form, so the bound boxes and any other grids read their tables
    // again.
    connect(grid, &CursorGrid::rowPicked, this, [this] { refreshForm(); });
    return grid;
}

// Lets a form start in browse mode without pressing the toggle; grids can still be scrolled and
// picked.
void MirelForm::disableDataControls() {
    controls_.disableEntry();
}

// Reaches bound controls at every depth. Each box takes the table's value, so typed text that has
// not been stored is lost here.
void MirelForm::refreshForm() {
    for (FieldEdit* e : findChildren<FieldEdit*>()) {
        e->refreshFromCursor();
    }
    for (FieldCheck* c : findChildren<FieldCheck*>()) {
        c->refreshFromCursor();
    }
    for (CursorGrid* g : findChildren<CursorGrid*>()) {
        g->syncToCursor();
    }
}

void MirelForm::syncStates() {
    Sltbtn1->sync();
    // The navigation group and the search box are optional, so either pointer may be null.
    if (Recordbtn1) {
        Recordbtn1->sync();
    }
    if (search_) {
        search_->sync();
    }
}

BasForm::BasForm(engine::Workspace& workspace, const QString& alias, QWidget* parent)
    : MirelForm(workspace, alias, true, parent) {
    // The form with the navigation group from the start.
    setObjectName(QStringLiteral("basform"));
    setWindowTitle(QString());
}

BasForm1::BasForm1(engine::Workspace& workspace, const QString& alias, QWidget* parent)
    : MirelForm(workspace, alias, false, parent) {
    // The form without navigation; addNavigationGroup() can still add it later.
    setObjectName(QStringLiteral("basform1"));
}

ScopedExportRecorder::ScopedExportRecorder(std::function<void(engine::Workspace&)> onOpen) {
    // Replaces the hook for all forms. Use one recorder at a time: the destructor empties the hook
    // and does not bring back an earlier one.
    exportHook() = std::move(onOpen);
}

ScopedExportRecorder::~ScopedExportRecorder() {
    exportHook() = nullptr;
}

}  // namespace lumhold::lib
