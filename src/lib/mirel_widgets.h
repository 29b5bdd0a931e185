// The widgets of the shared record-form classes: the record form `basform`, the grid
// form `basform1`, the button groups `sltbtn` and `recordbtn`, the search box `qryfunc`,
// the grid over a cursor, and the boxes bound to a field of the current row. The
// behaviour is in mirel.h; these show its states and forward the person's presses.
//
// A record form on the classes:
//
//     class DeptWindow : public BasForm {
//       public:
//         explicit DeptWindow(engine::Workspace& ws) : BasForm(ws, QStringLiteral("deptno")) {
//             setTitle(QStringLiteral("科別代碼"));
//             auto* no = new FieldEdit(ws, QStringLiteral("deptno"), QStringLiteral("dp_no"));
//             body()->layout()->addWidget(no);
//             QryFuncBox* box = addSearchBox(QStringLiteral("deptno"));
//             box->logic().prompt = QStringLiteral("請輸入您要查詢的科別代碼");
//             frame().actions()->setAction(SltBtn::Query, [box] { box->logic().showBox(); });
//             disableDataControls();  // record forms open with their boxes disabled
//             refreshForm();
//         }
//     };
#pragma once

#include "lib/cursor_model.h"
#include "lib/grid.h"
#include "lib/mirel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <array>

class QLabel;
class QVBoxLayout;

namespace lumhold::lib {

// A group's push button: its caption red (255, 0, 0) while it has the focus and black
// when it loses it; a right-click is reported.
class GroupPushButton : public QPushButton {
    Q_OBJECT
  public:
    explicit GroupPushButton(QWidget* parent = nullptr);
    // Shows a button's state: caption with its access letter, enabled, visible.
    void showState(const GroupButton& state);

  signals:
    void rightClicked();

  protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    void setCaptionColour(const QColor& c);
};

// The action group `sltbtn`: 新增, 修改/流覽, 刪除, 查詢, 列印, 離開.
class SltBtnGroup : public QWidget {
    Q_OBJECT
  public:
    SltBtnGroup(SltBtn& logic, QWidget* parent = nullptr);
    SltBtn& logic() const { return logic_; }
    GroupPushButton* button(SltBtn::Id id) const { return buttons_[size_t(id)]; }
    // Shows the logic's states.
    void sync();

    GroupPushButton* newcmd;
    GroupPushButton* editcmd;
    GroupPushButton* delcmd;
    GroupPushButton* qrycmd;
    GroupPushButton* prncmd;
    GroupPushButton* exitcmd;

  private:
    SltBtn& logic_;
    std::array<GroupPushButton*, SltBtn::kCount> buttons_;
};

// The navigation group `recordbtn`: 第一筆, 前一筆, 下一筆, 最後一筆.
class RecordBtnGroup : public QWidget {
    Q_OBJECT
  public:
    RecordBtnGroup(RecordBtn& logic, QWidget* parent = nullptr);
    RecordBtn& logic() const { return logic_; }
    GroupPushButton* button(RecordBtn::Id id) const { return buttons_[size_t(id)]; }
    void sync();

    GroupPushButton* fstcmd;
    GroupPushButton* precmd;
    GroupPushButton* nxtcmd;
    GroupPushButton* lstcmd;

  private:
    RecordBtn& logic_;
    std::array<GroupPushButton*, RecordBtn::kCount> buttons_;
};

// The search box `qryfunc`: prompt, input box, "開始" and "結束".
class QryFuncBox : public QWidget {
    Q_OBJECT
  public:
    QryFuncBox(QryFunc& logic, QWidget* parent = nullptr);
    QryFunc& logic() const { return logic_; }
    void sync();

    QLabel* promptLabel;
    QLineEdit* input;
    QPushButton* startButton;
    QPushButton* endButton;

  private:
    QryFunc& logic_;
};

// The grid over a cursor: picking a row makes its record the cursor's current one; after
// a move made elsewhere syncToCursor() shows the rows again and picks the current one.
// It is the one grid widget (grid.h).
using CursorGrid = Grid;

// A text box bound to a field of the current row of an alias: it shows the field (blank
// at eof) and, when the person leaves it changed, writes it into the row at once. It
// takes only what the field can hold (fieldValidator: the width in Big5 bytes, the kind
// of character). A value the field still cannot take is refused in a stop box naming
// the box by its caption, and the stored one shown again.
class FieldEdit : public QLineEdit {
    Q_OBJECT
  public:
    FieldEdit(engine::Workspace& workspace, QString alias, QString field,
              QWidget* parent = nullptr);
    const QString& alias() const { return alias_; }
    const QString& field() const { return field_; }
    // Shows the field of the current row.
    void refreshFromCursor();
    // Writes the text when it differs from the stored value; true when it is stored
    // (or nothing had to be written).
    bool store();
    // The box's name as the person reads it: the one set, else the label beside it (the
    // form layout's label for it, a label whose buddy it is, or the label before it in
    // its grid or row), else the field's name.
    QString caption() const;
    void setCaption(const QString& caption) { caption_ = caption; }

  protected:
    void focusOutEvent(QFocusEvent* e) override;

  private:
    engine::Workspace& workspace_;
    QString alias_;
    QString field_;
    QString shown_;
    QString caption_;
    bool limited_ = false;
};

// A check box bound to a logical field of the current row; a click writes it at once.
class FieldCheck : public QCheckBox {
    Q_OBJECT
  public:
    FieldCheck(engine::Workspace& workspace, QString alias, QString field, const QString& caption,
               QWidget* parent = nullptr);
    void refreshFromCursor();

  private:
    engine::Workspace& workspace_;
    QString alias_;
    QString field_;
    bool refreshing_ = false;
};

// The controls of a form as the mode switch sees them: every widget inside `root` but
// those inside the widgets left out (the groups and the search box, which the logic
// holds itself). Text boxes, edit boxes, combo boxes, option buttons, list boxes and the
// text cells of grids take entry; the boxes inside spinners, combo boxes and grids are
// parts of those, not text boxes of their own.
class WidgetControls : public FormControls {
  public:
    explicit WidgetControls(QWidget* root) : root_(root) {}
    void leaveOut(QWidget* w) { left_.push_back(w); }
    void enableAll() override;
    void disableEntry() override;
    // What the mode switch takes `w` for.
    static ControlKind kindOf(const QWidget* w);

  private:
    std::vector<QWidget*> controls() const;
    QWidget* root_;
    std::vector<QWidget*> left_;
};

// What the record form and the grid form share: the frame's logic, the title label, the
// body that each form fills with its own controls, the action group, and the
// navigation group and search box for forms that have them.
class MirelForm : public QWidget {
    Q_OBJECT
  public:
    FormFrame& frame() { return frame_; }
    engine::Workspace& workspace() const { return frame_.workspace(); }
    QLabel* titleLabel() const { return lblTitle; }
    void setTitle(const QString& text);
    // The place of the form's own controls (with a vertical layout).
    QWidget* body() const { return body_; }

    SltBtnGroup* sltbtn1() const { return Sltbtn1; }
    RecordBtnGroup* recordbtn1() const { return Recordbtn1; }
    // Adds the navigation group over `alias`, below the body (grid forms that move).
    RecordBtnGroup* addNavigationGroup(const QString& alias);
    // Adds the search box over `alias`, hidden, below the body.
    QryFuncBox* addSearchBox(const QString& alias);
    QryFuncBox* searchBox() const { return search_; }

    // Adds a grid over `alias` to the body; picking a row in it shows that row in the
    // form's bound boxes.
    CursorGrid* addGrid(const QString& alias, std::vector<GridColumn> columns = {});

    // Disables the form's controls that take entry, as a record form opens.
    void disableDataControls();
    // Shows the current row: every bound box and grid of the form reads again.
    virtual void refreshForm();
    // Shows the groups' and the box's states.
    void syncStates();

  protected:
    MirelForm(engine::Workspace& workspace, const QString& alias, bool navigation, QWidget* parent);

    QLabel* lblTitle;
    RecordBtnGroup* Recordbtn1 = nullptr;
    SltBtnGroup* Sltbtn1;

  private:
    FormFrame frame_;
    WidgetControls controls_;
    QVBoxLayout* layout_;
    QWidget* body_;
    QryFuncBox* search_ = nullptr;
};

// The record form `basform`: one row at a time in bound boxes, with the navigation group
// and the action group over `alias`. The window caption is empty unless the form sets
// one.
class BasForm : public MirelForm {
    Q_OBJECT
  public:
    BasForm(engine::Workspace& workspace, const QString& alias, QWidget* parent = nullptr);
};

// The grid form `basform1`: the rows in a grid, with the action group only.
class BasForm1 : public MirelForm {
    Q_OBJECT
  public:
    BasForm1(engine::Workspace& workspace, const QString& alias, QWidget* parent = nullptr);
};

// For tests: while it lives, the print button calls `onOpen` instead of showing the
// export dialog.
class ScopedExportRecorder {
  public:
    explicit ScopedExportRecorder(std::function<void(engine::Workspace&)> onOpen);
    ~ScopedExportRecorder();
    ScopedExportRecorder(const ScopedExportRecorder&) = delete;
    ScopedExportRecorder& operator=(const ScopedExportRecorder&) = delete;
};

}  // namespace lumhold::lib
