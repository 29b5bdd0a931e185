/*
 * Holds the state of a form's button groups and search box and carries out what a press asks of
 * the table behind them. A press goes through click, where a form's own action takes the place of
 * the built-in one. The built-in record actions make their table current with
 * FormFrame::selectAlias, act on its cursor and then tell the frame. Changed records are announced
 * through onRefresh, and changed buttons or boxes through onStateChanged. The groups share the
 * frame and reach each other through it, as when the edit toggle enables navigation and search.
 */
#include "lib/mirel.h"

#include "lib/ui.h"
#include "text/big5.h"

namespace lumhold::lib {

using engine::Cursor;
using text::Status;

namespace {

// The captions of the groups, each with the access letter it holds.
struct Caption {
    const char* name;
    const char* caption;
    char letter;
};

// Copied to the buttons by position, so the order must match the group's Id values; toggleMode
// compares a button's index with Edit.
constexpr Caption kSltCaptions[SltBtn::kCount] = {
    {"newcmd", "新增>A", 'A'}, {"editcmd", "修改>E", 'E'}, {"delcmd", "刪除>D", 'D'},
    {"qrycmd", "查詢>Q", 'Q'}, {"prncmd", "列印>P", 'P'},  {"exitcmd", "離開>X", 'X'},
};
constexpr Caption kRecordCaptions[RecordBtn::kCount] = {
    {"fstcmd", "第一筆>F", 'F'},
    {"precmd", "前一筆>P", 'P'},
    {"nxtcmd", "下一筆>N", 'N'},
    {"lstcmd", "最後一筆>B", 'B'},
};
// The edit toggle in edit mode, and after each return to browse mode.
constexpr Caption kBrowseCaption = {"editcmd", "流覽(B)", 'B'};
constexpr Caption kEditCaption = {"editcmd", "修改(E)", 'E'};

// Leaves the enabled state and the form's actions alone, so relabelling the toggle does not lose
// them. The captions hold Chinese and are read as UTF-8; names and letters are plain ASCII.
void setCaption(GroupButton& b, const Caption& c) {
    b.name = QString::fromLatin1(c.name);
    b.caption = QString::fromUtf8(c.caption);
    b.letter = QChar::fromLatin1(c.letter);
}

template <size_t N>
std::array<GroupButton, N> makeButtons(const Caption (&captions)[N]) {
    std::array<GroupButton, N> out;
    for (size_t i = 0; i < N; ++i) {
        setCaption(out[i], captions[i]);
    }
    return out;
}

// A click: the form's own action replaces the class's behaviour.
void click(const GroupButton& b, const std::function<void()>& own) {
    // The state is tested here and not just in the widgets, so a press made from code on a
    // disabled or hidden button does nothing either.
    if (!b.enabled || !b.visible) {
        return;
    }
    if (b.action) {
        b.action();
    } else if (own) {
        own();
    }
}

}  // namespace

QString mirel::notFoundText(const QString& typed) {
    return QStringLiteral("查不到您所輸入的資料<") + typed + u'>';
}

// A kind added to ControlKind counts as taking entry and is disabled in browse mode, unless it is
// reported as Other.
bool takesEntry(ControlKind kind) {
    return kind != ControlKind::Other;
}

// --- ControlList ----------------------------------------------------------------------

ControlList::Control& ControlList::add(QString name, ControlKind kind, bool enabled) {
    controls.push_back({std::move(name), kind, enabled});
    return controls.back();
}

// Null when no control has the name; with duplicates the first one added is found.
ControlList::Control* ControlList::find(QStringView name) {
    for (Control& c : controls) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

void ControlList::enableAll() {
    for (Control& c : controls) {
        c.enabled = true;
    }
}

void ControlList::disableEntry() {
    for (Control& c : controls) {
        if (takesEntry(c.kind)) {
            c.enabled = false;
        }
    }
}

// --- SltBtn ---------------------------------------------------------------------------

SltBtn::SltBtn(FormFrame& frame, QString alias)
    : ctrlalias(std::move(alias)), frame_(frame), buttons_(makeButtons(kSltCaptions)) {}

// Code that writes a button's enabled field directly, as toggleMode does, has to call stateChanged
// itself afterwards.
void SltBtn::setEnabled(Id id, bool on) {
    button(id).enabled = on;
    frame_.stateChanged();
}

void SltBtn::setVisible(Id id, bool on) {
    button(id).visible = on;
    frame_.stateChanged();
}

void SltBtn::press(Id id) {
    switch (id) {
        case New:
            click(button(id), [this] { addRow(); });
            break;
        case Edit:
            click(button(id), [this] { toggleMode(); });
            break;
        case Delete:
            click(button(id), [this] { deleteRow(); });
            break;
        case Query:
            click(button(id), {});  // the class gives 查詢 no action
            break;
        case Print:
            click(button(id), [this] { print(); });
            break;
        case Exit:
            click(button(id), [this] { exit(); });
            break;
    }
}

// There is no built-in right-click behaviour: without a rightAction the press is ignored.
void SltBtn::rightPress(Id id) {
    const GroupButton& b = button(id);
    if (b.enabled && b.visible && b.rightAction) {
        b.rightAction();
    }
}

// Appends, flushes and refreshes before pressing the toggle, so the form already shows the blank
// row when the mode changes. The toggle flips the mode and does not set it: toggleMode leaves New
// disabled in edit mode, so a press normally starts from browse mode, but a direct call in edit
// mode would switch back to browsing.
void SltBtn::addRow() {
    Cursor* c = frame_.selectAlias(ctrlalias);
    if (c == nullptr) {
        return;
    }
    if (auto added = c->appendBlank(); !added) {
        showFailure(added.status());
        return;
    }
    frame_.flush();
    frame_.refresh();
    // The toggle is pressed as a click would press it: the form's own action, if any.
    const GroupButton& toggle = button(Edit);
    if (toggle.action) {
        toggle.action();
    } else {
        toggleMode();
    }
}

// mode is 0 while browsing and 1 while editing; the toggle's caption names the mode the next press
// leads to. Each switch sets the states afresh and does not restore earlier ones, so a control the
// form had disabled itself comes out enabled after entering edit mode.
void SltBtn::toggleMode() {
    if (mode == 0) {
        // Every control of the form, at every depth, then the group's own buttons.
        if (FormControls* controls = frame_.controls()) {
            controls->enableAll();
        }
        if (RecordBtn* nav = frame_.navigation()) {
            for (RecordBtn::Id id :
                 {RecordBtn::First, RecordBtn::Previous, RecordBtn::Next, RecordBtn::Last}) {
                nav->button(id).enabled = true;
            }
        }
        if (QryFunc* box = frame_.search()) {
            box->inputEnabled = true;
            box->startButton().enabled = true;
            box->endButton().enabled = true;
        }
        mode = 1;
        setCaption(button(Edit), kBrowseCaption);
        // While editing, the toggle is the one button of this group left enabled, so adding,
        // deleting, printing and leaving wait for the return to browse mode.
        for (int i = 0; i < kCount; ++i) {
            buttons_[size_t(i)].enabled = i == Edit;
        }
    } else {
        mode = 0;
        setCaption(button(Edit), kEditCaption);
        // Only what takes typing is disabled; grids, check boxes, spinners and push
        // buttons (the navigation group's too) keep the state edit mode gave them.
        if (FormControls* controls = frame_.controls()) {
            controls->disableEntry();
        }
        if (QryFunc* box = frame_.search()) {
            box->inputEnabled = false;
        }
        // Enables the whole group, including a button the form had switched off through setEnabled
        // before editing.
        for (GroupButton& b : buttons_) {
            b.enabled = true;
        }
    }
    frame_.stateChanged();
}

void SltBtn::deleteRow() {
    Cursor* c = frame_.selectAlias(ctrlalias);
    if (c == nullptr) {
        return;
    }
    // The end-of-file test follows the answer, so with no current record a yes deletes nothing and
    // skips the flush.
    if (ui().askYesNo(mirel::kDeleteTitle, mirel::kDeleteQuestion, Icon::Question) && !c->eof()) {
        // showFailure hands the status back, so one call both reports and tests it. A failed
        // delete skips the move to another row but still flushes and refreshes.
        if (showFailure(c->deleteCurrent()).ok()) {
            // The next row in the table's order, or after the last one the row before.
            if (showFailure(c->next()).ok() && c->eof()) {
                showFailure(c->last());
            }
        }
        frame_.flush();
    }
    frame_.refresh();
}

void SltBtn::print() {
    if (frame_.openExport) {
        frame_.openExport(frame_.workspace());
    }
}

void SltBtn::exit() {
    if (frame_.onClose) {
        frame_.onClose();
    }
}

// --- RecordBtn ------------------------------------------------------------------------

RecordBtn::RecordBtn(FormFrame& frame, QString alias)
    : ctrlalias(std::move(alias)), frame_(frame), buttons_(makeButtons(kRecordCaptions)) {}

void RecordBtn::press(Id id) {
    switch (id) {
        case First:
            click(button(id), [this] { first(); });
            break;
        case Previous:
            click(button(id), [this] { previous(); });
            break;
        case Next:
            click(button(id), [this] { next(); });
            break;
        case Last:
            click(button(id), [this] { last(); });
            break;
    }
}

void RecordBtn::first() {
    move(Move::First);
}
void RecordBtn::previous() {
    move(Move::Previous);
}
void RecordBtn::next() {
    move(Move::Next);
}
void RecordBtn::last() {
    move(Move::Last);
}

// istop and isbottom note that an end was reached, and rrefresh turns them into button states.
// Previous from the second row lands on the first without setting istop, so the button stays
// enabled; the next press meets bof, shows the box and sets it. Next works the same way at the
// bottom, whereas First and Last set their flag at once.
void RecordBtn::move(Move m) {
    Cursor* c = frame_.selectAlias(ctrlalias);
    if (c == nullptr) {
        return;
    }
    switch (m) {
        case Move::First:
            showFailure(c->first());
            istop = true;
            isbottom = false;
            break;
        case Move::Previous:
            // previous() from the first row stays on it and reports bof. Without a row
            // the filter lets through, it is the same end: the box, and nothing moves.
            if (showFailure(c->previous()).ok() && c->bof()) {
                ui().info(mirel::kMoveTitle, mirel::kAtTop);
                istop = true;
            }
            // Stepping back clears the bottom mark, which gives Next and Last back after they were
            // disabled there.
            isbottom = false;
            break;
        case Move::Next:
            if (showFailure(c->next()).ok() && c->eof()) {
                showFailure(c->last());  // the last row stays current
                ui().info(mirel::kMoveTitle, mirel::kAtBottom);
                isbottom = true;
            }
            istop = false;
            break;
        case Move::Last:
            showFailure(c->last());
            isbottom = true;
            istop = false;
            break;
    }
    // Runs after the flags are settled and also after a failed move. It overwrites the states the
    // edit toggle gave the navigation buttons.
    rrefresh();
    frame_.refresh();
}

void RecordBtn::rrefresh() {
    const bool head = !istop;              // 第一筆 and 前一筆
    // After Last, istop is false and isbottom true, so First and Previous are enabled and Next and
    // Last disabled. istop takes precedence: were both flags set, the forward pair would stay
    // enabled and not all four be off.
    const bool tail = istop || !isbottom;  // 下一筆 and 最後一筆
    button(First).enabled = head;
    button(Previous).enabled = head;
    button(Next).enabled = tail;
    button(Last).enabled = tail;
    frame_.stateChanged();
}

// --- QryFunc --------------------------------------------------------------------------

QryFunc::QryFunc(FormFrame& frame, QString alias) : ctrlalias(std::move(alias)), frame_(frame) {
    start_.name = QStringLiteral("開始");
    start_.caption = mirel::kSearchStart;
    end_.name = QStringLiteral("結束");
    end_.caption = mirel::kSearchEnd;
}

// Lets the box take typing in browse mode too, although toggleMode disables its input on the
// return to browsing.
void QryFunc::showBox() {
    visible = true;
    inputEnabled = true;
    wantsFocus = true;
    frame_.stateChanged();
}

void QryFunc::pressStart() {
    // click looks at the button's own state, not the box's, so a hidden box has to be turned away
    // here.
    if (!visible) {
        return;
    }
    click(start_, [this] { search(); });
}

void QryFunc::pressEnd() {
    if (!visible) {
        return;
    }
    click(end_, [this] { hide(); });
}

// Seeks the typed text in the box's table and leaves the cursor on the record found, or puts it
// back where it was. Hit, miss or failure, the box is hidden at the end, and the table current
// before is selected again if there was one.
bool QryFunc::search() {
    engine::Workspace& ws = frame_.workspace();
    const QString before = ws.current() ? ws.current()->alias() : QString();
    bool found = false;
    if (Cursor* c = frame_.selectAlias(ctrlalias)) {
        // Saved before the seek, because a miss may leave the cursor on another record.
        const Cursor::Position was = c->position();
        // Text Big5 cannot hold matches no stored key.
        const text::Result<QByteArray> key = text::encodeBig5(text);
        // Stays true for text that cannot be encoded, which is reported as not found. A seek that
        // fails clears it, so the person sees the engine's error without a second box claiming
        // there is no such record.
        bool asked = true;
        if (key) {
            text::Result<bool> hit = c->seek(*key);
            if (!hit) {
                showFailure(hit.status());
                asked = false;
            } else {
                found = *hit;
            }
        }
        if (found) {
            // Comes before the earlier table is selected again, so the form's refresh runs with
            // the searched table current.
            frame_.refresh();
        } else {
            c->restore(was);
            if (asked) {
                ui().info(mirel::kSearchTitle, mirel::notFoundText(text));
            }
        }
    }
    if (!before.isEmpty()) {
        (void)ws.select(before);
    }
    hide();
    return found;
}

void QryFunc::hide() {
    visible = false;
    frame_.stateChanged();
}

// --- FormFrame ------------------------------------------------------------------------

FormFrame::FormFrame(engine::Workspace& workspace) : workspace_(workspace) {}

FormFrame::~FormFrame() = default;

// A second call returns the group already made and ignores its alias; addNavigation and addSearch
// do the same.
SltBtn& FormFrame::addActions(const QString& alias) {
    if (!actions_) {
        actions_ = std::make_unique<SltBtn>(*this, alias);
    }
    return *actions_;
}

RecordBtn& FormFrame::addNavigation(const QString& alias) {
    if (!navigation_) {
        navigation_ = std::make_unique<RecordBtn>(*this, alias);
        // The group makes its table current as the form opens; a table that is not
        // open is reported when a button is pressed.
        (void)workspace_.select(alias);
    }
    return *navigation_;
}

QryFunc& FormFrame::addSearch(const QString& alias) {
    if (!search_) {
        search_ = std::make_unique<QryFunc>(*this, alias);
    }
    return *search_;
}

void FormFrame::refresh() {
    if (onRefresh) {
        onRefresh();
    }
}

void FormFrame::stateChanged() {
    if (onStateChanged) {
        onStateChanged();
    }
}

// Changes the current table of the whole workspace, which stays changed unless the caller selects
// another, as search does. The failure has been shown by the time null comes back, so callers just
// return.
Cursor* FormFrame::selectAlias(const QString& alias) {
    if (!showFailure(workspace_.select(alias)).ok()) {
        return nullptr;
    }
    return workspace_.current();
}

// Reports a failure but does not return it, so addRow and deleteRow go on to refresh the form
// either way.
void FormFrame::flush() {
    showFailure(workspace_.flush());
}

}  // namespace lumhold::lib
