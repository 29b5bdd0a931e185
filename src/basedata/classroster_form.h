// The window of the class roster form `class`: the class list of the selector on the left, the seat
// list of the class under the cursor on the right, and the form's buttons, bound to
// ClassRoster, which does the work.
#pragma once

#include "basedata/classroster.h"
#include "basedata/clmarksel_widgets.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QLayout;
class QPushButton;
class QVBoxLayout;

namespace lumhold::basedata {

// Opens another form by its menu name, modal over `parent`, and returns when
// it closes; a form not built yet is told in a box naming the button's caption.
void openOtherForm(const QString& form, const QString& caption, QWidget* parent);

// Opens the student contact form for one student, modal over `parent`. The form that
// provides it sets the opener; until then a double click on a seat list says it is not
// built yet.
using StudentFormOpener = std::function<void(const QString& studentNumber, QWidget* parent)>;
void setStudentFormOpener(StudentFormOpener opener);
void openStudentForm(const QString& studentNumber, QWidget* parent);

// The window the class roster form and the class cadre form share, over ClassRoster: the
// class list of the selector on the left and the seat list of the class under the cursor
// on the right. Each form adds its own buttons and wires them.
class ClassRosterBase : public QWidget {
    Q_OBJECT
  public:
    ~ClassRosterBase() override;

    ClassRoster& roster() { return *roster_; }
    ClassMarkSelectorWindow* selectorWidget() const { return selector_; }
    ClassMarkList* classList() const { return selector_->list(); }
    StudentMarkList* seatList() const { return seats_; }
    // The button of that object name (classText::Button::name).
    QPushButton* button(const char* name) const;

    // Both lists read again, the focus in the class list.
    void redraw();

  protected:
    // The seat list shows `seatColumns`; a row of `seatButtons` stands under it.
    ClassRosterBase(std::unique_ptr<ClassRoster> roster, std::vector<lib::GridColumn> seatColumns,
                    std::initializer_list<const classText::Button*> seatButtons, QWidget* parent);

    // The roster over the workspace, or null after a stop box saying why it cannot open.
    static std::unique_ptr<ClassRoster> openRoster(engine::Workspace& ws);

    QPushButton* addButton(const classText::Button& b, QWidget* parent);
    // The form's own row of buttons, under both lists.
    void addButtonRow(QLayout* row);
    // Runs the action and shows its failure in a stop box.
    void run(const std::function<text::Status()>& action);

    // "新增", "刪除" and the seat list's "消記", as both forms have them.
    void addClass();
    void deleteClass();
    void clearStudentMarks();

    void closeEvent(QCloseEvent* event) override;

    std::unique_ptr<ClassRoster> roster_;
    ClassMarkSelectorWindow* selector_ = nullptr;
    StudentMarkList* seats_ = nullptr;

  private:
    QVBoxLayout* page_ = nullptr;
    bool closed_ = false;
};

class ClassRosterWindow : public ClassRosterBase {
    Q_OBJECT
  public:
    explicit ClassRosterWindow(std::unique_ptr<ClassRoster> roster, QWidget* parent = nullptr);
    ~ClassRosterWindow() override;

    // Opens the form over the workspace, or shows why it cannot in a stop box and gives
    // null.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);
};

}  // namespace lumhold::basedata
