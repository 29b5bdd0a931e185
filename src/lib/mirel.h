// The logic of the shared record-form classes, apart from their widgets: the action
// group `sltbtn` (add, edit or browse, delete, query, print, exit) that holds the form's
// browse or edit mode, the navigation group `recordbtn` (first, previous, next, last)
// with `istop`, `isbottom` and `rrefresh`, and the search box `qryfunc`. They work on
// the program's one set of open tables (engine::Workspace) by alias, and talk to the
// person only through the user-interface services, so tests press their buttons
// without a display. The widgets (mirel_widgets.h) show these states and forward
// presses.
//
// A form gives a button an action of its own with setAction(); pressing the button
// then runs that action only, never the class's behaviour before or after it. The
// class's behaviours stay callable by name (addRow(), toggleMode(), ...) for forms that
// want them inside their own action.
//
//     FormFrame frame(workspace);
//     SltBtn& actions = frame.addActions(QStringLiteral("deptno"));
//     RecordBtn& moves = frame.addNavigation(QStringLiteral("deptno"));
//     QryFunc& search = frame.addSearch(QStringLiteral("deptno"));
//     actions.setAction(SltBtn::Query, [&] { search.showBox(); });
//     frame.onRefresh = [&] { /* show the current row */ };
#pragma once

#include "engine/workspace.h"

#include <QChar>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace lumhold::lib {

// The boxes of the form classes, as the person reads them.
namespace mirel {
inline const QString kDeleteTitle = QStringLiteral("紀錄維護訊息");
inline const QString kDeleteQuestion = QStringLiteral("是否刪除此記錄？");
inline const QString kMoveTitle = QStringLiteral("紀錄移動訊息");
inline const QString kAtTop = QStringLiteral("已至檔首");
inline const QString kAtBottom = QStringLiteral("已至檔尾");
inline const QString kSearchTitle = QStringLiteral("訊息欄");
inline const QString kDefaultPrompt = QStringLiteral("請輸入您要查詢的資料");
inline const QString kSearchStart = QStringLiteral("開始");
inline const QString kSearchEnd = QStringLiteral("結束");
// "查不到您所輸入的資料<" + text + ">".
QString notFoundText(const QString& typed);
}  // namespace mirel

// One push button of a group: its caption (with the access letter inside it), enabled
// and visible state, and the form's own actions.
struct GroupButton {
    QString name;     // "newcmd", "fstcmd", ...
    QString caption;  // "新增>A"
    QChar letter;     // the access letter, 'A'
    bool enabled = true;
    bool visible = true;
    // The form's own action of a click; when set it replaces the class's behaviour.
    std::function<void()> action;
    // The form's own action of a right-click (the classes give none).
    std::function<void()> rightAction;
};

// What a form's controls are to the mode switch. Controls of the first six kinds take
// typed entry and are disabled on the return to browse mode; every other control keeps
// the enabled state edit mode gave it.
enum class ControlKind {
    TextBox,
    EditBox,
    ComboBox,
    OptionGroup,
    ListBox,
    GridTextCells,  // the text-box cells of one grid column
    Other,          // grids, check boxes, spinners, push buttons, labels, ...
};

bool takesEntry(ControlKind kind);

// The controls of a form besides the groups and the search box (which FormFrame holds
// itself). The widgets walk the form at every depth; tests use ControlList.
class FormControls {
  public:
    virtual ~FormControls() = default;
    // Enables every control of the form at every depth: grids, their columns and cells.
    virtual void enableAll() = 0;
    // Disables every control whose kind takes entry (see takesEntry).
    virtual void disableEntry() = 0;
};

// A plain list of named controls, for tests and for forms without widgets.
class ControlList : public FormControls {
  public:
    struct Control {
        QString name;
        ControlKind kind = ControlKind::Other;
        bool enabled = true;
    };
    Control& add(QString name, ControlKind kind, bool enabled = true);
    // The control of that name; null when there is none.
    Control* find(QStringView name);

    void enableAll() override;
    void disableEntry() override;

    std::vector<Control> controls;
};

class FormFrame;

// The action group `sltbtn`.
class SltBtn {
  public:
    enum Id { New, Edit, Delete, Query, Print, Exit };
    static constexpr int kCount = 6;

    SltBtn(FormFrame& frame, QString alias);

    // The name under which the group's table is open.
    QString ctrlalias;
    // 0 browse mode, 1 edit mode.
    int mode = 0;

    GroupButton& button(Id id) { return buttons_[size_t(id)]; }
    const GroupButton& button(Id id) const { return buttons_[size_t(id)]; }
    const std::array<GroupButton, kCount>& buttons() const { return buttons_; }
    void setAction(Id id, std::function<void()> action) { button(id).action = std::move(action); }
    void setRightAction(Id id, std::function<void()> action) {
        button(id).rightAction = std::move(action);
    }
    void setEnabled(Id id, bool on);
    void setVisible(Id id, bool on);

    // A click on the button: the form's own action when it has one, the class's
    // behaviour otherwise. A disabled or hidden button does nothing.
    void press(Id id);
    void rightPress(Id id);

    // The class's behaviours.
    // 新增: the group's table made current, a blank row added and current, the form
    // refreshed, then the edit toggle pressed (its own action, when the form gave one).
    void addRow();
    // 修改/流覽: browse mode to edit mode or back, with the enabling of both steps.
    void toggleMode();
    // 刪除: the question, on Yes the current row deleted and the next (or, after the
    // last, the one before) made current; the form refreshed either way.
    void deleteRow();
    // 列印: the export dialog over the table current now.
    void print();
    // 離開: closes the form.
    void exit();

  private:
    FormFrame& frame_;
    std::array<GroupButton, kCount> buttons_;
};

// The navigation group `recordbtn`.
class RecordBtn {
  public:
    enum Id { First, Previous, Next, Last };
    static constexpr int kCount = 4;

    RecordBtn(FormFrame& frame, QString alias);

    QString ctrlalias;
    // Whether the last move of this group ran into the first or the last row.
    bool istop = false;
    bool isbottom = false;

    GroupButton& button(Id id) { return buttons_[size_t(id)]; }
    const GroupButton& button(Id id) const { return buttons_[size_t(id)]; }
    const std::array<GroupButton, kCount>& buttons() const { return buttons_; }
    void setAction(Id id, std::function<void()> action) { button(id).action = std::move(action); }
    void press(Id id);

    // The class's behaviours; each makes the group's table current, moves, runs
    // rrefresh and refreshes the form.
    void first();
    void previous();
    void next();
    void last();
    // The enabled state of the four buttons from the flags (`istop` tested first).
    void rrefresh();

  private:
    enum class Move { First, Previous, Next, Last };
    void move(Move m);
    FormFrame& frame_;
    std::array<GroupButton, kCount> buttons_;
};

// The search box `qryfunc`: a prompt, an input box and the buttons "開始" and "結束".
class QryFunc {
  public:
    QryFunc(FormFrame& frame, QString alias);

    QString ctrlalias;
    QString prompt = mirel::kDefaultPrompt;
    // The input box's mask in Qt's language (forms translate theirs in the one place
    // masks are translated); empty for none.
    QString inputMask;
    // The input box's text; it keeps the last text typed.
    QString text;
    bool visible = false;
    bool inputEnabled = true;
    // Set when the box asks for the input box to get the focus; the widget clears it.
    bool wantsFocus = false;

    GroupButton& startButton() { return start_; }
    GroupButton& endButton() { return end_; }
    const GroupButton& startButton() const { return start_; }
    const GroupButton& endButton() const { return end_; }
    void setStartAction(std::function<void()> action) { start_.action = std::move(action); }
    void setEndAction(std::function<void()> action) { end_.action = std::move(action); }

    // What most forms' 查詢 does: the box shown, its input box enabled and focused.
    void showBox();
    // Clicks on "開始" and "結束" (own actions replace the class's).
    void pressStart();
    void pressEnd();

    // The class's "開始": `text` looked up by prefix in the table's current order among
    // the rows its filter lets through. Found: that row current and the form refreshed;
    // not found: the box "查不到您所輸入的資料<text>" and the row current before stays
    // current. Either way the table current before is current again and the box hides.
    // True when a row was found.
    bool search();
    // The class's "結束": hides the box.
    void hide();

  private:
    FormFrame& frame_;
    GroupButton start_;
    GroupButton end_;
};

// The logic of one form built on the classes: the workspace it works in, its groups and
// search box, its other controls, and the hooks through which the widgets refresh it,
// close it and show the export dialog.
class FormFrame {
  public:
    explicit FormFrame(engine::Workspace& workspace);
    ~FormFrame();
    FormFrame(const FormFrame&) = delete;
    FormFrame& operator=(const FormFrame&) = delete;

    engine::Workspace& workspace() const { return workspace_; }

    // The groups and the box; each is made once (a second call returns the first).
    SltBtn& addActions(const QString& alias);
    // The navigation group makes its table current as the form opens.
    RecordBtn& addNavigation(const QString& alias);
    QryFunc& addSearch(const QString& alias);
    SltBtn* actions() const { return actions_.get(); }
    RecordBtn* navigation() const { return navigation_.get(); }
    QryFunc* search() const { return search_.get(); }

    // The form's other controls (not owned; null: none).
    void setControls(FormControls* controls) { controls_ = controls; }
    FormControls* controls() const { return controls_; }

    // The form shows its current row (bound controls and grids read the tables again).
    std::function<void()> onRefresh;
    // A group or the box changed a caption, an enabled or visible state: the widgets
    // show the new states.
    std::function<void()> onStateChanged;
    // 離開: the form closes.
    std::function<void()> onClose;
    // 列印: the export dialog over the current table, modal. Set by the widgets (and by
    // tests); when unset, 列印 does nothing.
    std::function<void(engine::Workspace&)> openExport;

    void refresh();
    void stateChanged();

    // The cursor of an alias made current; a stop box with the engine's report and null
    // when the alias is not open.
    engine::Cursor* selectAlias(const QString& alias);
    // Puts what the last action wrote on the disk (the end of a user action).
    void flush();

  private:
    engine::Workspace& workspace_;
    std::unique_ptr<SltBtn> actions_;
    std::unique_ptr<RecordBtn> navigation_;
    std::unique_ptr<QryFunc> search_;
    FormControls* controls_ = nullptr;
};

}  // namespace lumhold::lib
