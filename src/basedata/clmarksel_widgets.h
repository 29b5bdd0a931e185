// The widgets of the class-mark selector `clmarksel`, bound to ClassMarkSelector (and
// StudentMarks), which do the work:
//
//   - ClassMarkControls: the check box "記號", the buttons "消記", "1", "2", "3", "A" and,
//     when the form has one, the mark box "班級記號". A form with a grid of its own (the
//     term class set-up form) uses these alone and redraws its grid on limitChanged().
//   - ClassMarkList: the class list; moving in it moves the shared class table, a key
//     typed on it sets the mark of the class under the cursor.
//   - ClassMarkSelectorWindow: the list with the controls beside it, as most forms carry
//     them.
//   - StudentMarkList: the student variant's list over a seat view (several rows
//     selectable, a key sets `sc_mark` of the row under the cursor, a double click asks
//     for the student's data).
//
//     auto* sel = new ClassMarkSelectorWindow(*selector, {classListColumns(), true}, this);
//     connect(sel->list(), &ClassMarkList::classChanged, this, &Form::showClass);
//     ... sel->controls()->mark() in the run ...
//
// A failure of the table is shown in the system's stop box; the lists then keep what
// they showed.
#pragma once

#include "basedata/clmarksel.h"
#include "lib/cursor_model.h"

#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lumhold::basedata {

// The class list's columns: 記, 班級代碼, 班級名稱, and for the roster forms also
// 導師, (上), (下). The lists are read only: marks are typed as keys, not edited in cells.
std::vector<lib::GridColumn> classListColumns(bool rosterColumns = false);

class ClassMarkList : public QTableView {
    Q_OBJECT
  public:
    ClassMarkList(ClassMarkSelector& selector, std::vector<lib::GridColumn> columns,
                  QWidget* parent = nullptr);

    lib::CursorModel* listModel() const { return model_; }
    // Reads the list again and puts its current row where the class table stands.
    void redraw();

  signals:
    // The class table was moved to record n (0: the list is empty).
    void classChanged(engine::RecNo n);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void rowEntered(int row);

    ClassMarkSelector& selector_;
    lib::CursorModel* model_;
    bool redrawing_ = false;
};

class ClassMarkControls : public QWidget {
    Q_OBJECT
  public:
    ClassMarkControls(ClassMarkSelector& selector, bool markBox, QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return check_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* gradeButton(int grade) const;
    QPushButton* allButton() const { return all_; }
    // The mark box; nullptr on a form without one.
    QLineEdit* markBox() const { return markBox_; }
    // The mark the form's run takes (empty for an empty box or a form without one).
    QString mark() const;

  signals:
    // A button or the check box set a limitation: the list or grid is to be redrawn.
    void limitChanged();

  private:
    void press(const std::function<text::Status()>& action);

    ClassMarkSelector& selector_;
    QCheckBox* check_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* grades_[3] = {nullptr, nullptr, nullptr};
    QPushButton* all_ = nullptr;
    QLineEdit* markBox_ = nullptr;
};

class ClassMarkSelectorWindow : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::vector<lib::GridColumn> columns = classListColumns();
        bool markBox = true;
    };
    ClassMarkSelectorWindow(ClassMarkSelector& selector, Options options,
                            QWidget* parent = nullptr);

    ClassMarkList* list() const { return list_; }
    ClassMarkControls* controls() const { return controls_; }

  private:
    ClassMarkList* list_;
    ClassMarkControls* controls_;
};

// The student variant's list over a seat view (its first five columns by default).
class StudentMarkList : public QTableView {
    Q_OBJECT
  public:
    // `viewAlias` names the seat view at each redraw (the semester decides it at each
    // use, so the list follows a term changed during the run).
    StudentMarkList(StudentMarks& marks, engine::Workspace& ws, std::function<QString()> viewAlias,
                    std::vector<lib::GridColumn> columns, QWidget* parent = nullptr);

    lib::CursorModel* listModel() const { return model_; }
    // Reads the view's rows again.
    void redraw();
    // The view rows selected, in list order.
    std::vector<engine::RecNo> selectedRecords() const;

  signals:
    // A double click on the row of this student number.
    void studentActivated(const QString& studentNumber);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void useModelOf(const QString& alias);

    StudentMarks& marks_;
    engine::Workspace& ws_;
    std::function<QString()> viewAlias_;
    std::vector<lib::GridColumn> columns_;
    lib::CursorModel* model_ = nullptr;
};

// The seat view's first five columns: 記, 學號, 座, 姓名(* 女), 退學.
std::vector<lib::GridColumn> seatListColumns();

}  // namespace lumhold::basedata
