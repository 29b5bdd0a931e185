// The class-mark selector's widgets, bound to ClassMarkSelector (and StudentMarks),
// which do the work:
//
//   - ClassMarkControls: the check box "記號", the buttons "消記", "1", "2", "3", "A" and,
//     when the form has one, the mark box "班級記號". A form with a grid of its own (the
//     term class set-up form) uses these alone and redraws its grid on limitChanged().
//   - ClassMarkList: the class list; moving in it moves the shared class table, a key
//     typed on it sets the mark of the class under the cursor.
//   - ClassMarkSelectorWidget: the list with the controls beside it, as most forms carry
//     them.
//   - StudentMarkList: the student variant's list over a seat view (several rows
//     selectable, a key sets `sc_mark` of the row under the cursor, a double click asks
//     for the student's data).
//
//     auto* sel = new ClassMarkSelectorWidget(*selector, {classListColumns(), true}, this);
//     connect(sel->list(), &ClassMarkList::classChanged, this, &Form::showClass);
//     ... sel->controls()->mark() in the run ...
//
// A failure of the table is shown in the system's stop box; the lists then keep what
// they showed.
#pragma once

#include "basedata/clmarksel.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lumhold::basedata {

// A column of a list over a cursor: its heading and the field it shows.
struct ListColumn {
    QString heading;
    QString field;
};

// The class list's columns: 記, 班級代碼, 班級名稱, and for the roster forms also
// 導師, (上), (下).
std::vector<ListColumn> classListColumns(bool rosterColumns = false);

// Rows of a cursor as the lists show them: the record numbers that `rows` gives, the
// columns' fields as the browse window shows them (Big5 text decoded, numbers without
// their leading blanks). Read only; reload() reads the rows again.
class CursorListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using CursorSource = std::function<engine::Cursor*()>;
    using RowSource = std::function<text::Result<std::vector<engine::RecNo>>()>;

    CursorListModel(CursorSource cursor, RowSource rows, std::vector<ListColumn> columns,
                    QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The record shown in a row (0 for none), the row that shows record n (-1 for none).
    engine::RecNo recordAt(int row) const;
    int rowOf(engine::RecNo n) const;
    const std::vector<engine::RecNo>& records() const { return rows_; }
    // Reads the rows again; on failure the rows shown stay and the error is returned.
    text::Status reload();
    // A row's cells changed (a typed mark).
    void rowChanged(int row);

  private:
    CursorSource cursor_;
    RowSource rowSource_;
    std::vector<ListColumn> columns_;
    std::vector<engine::RecNo> rows_;
};

class ClassMarkList : public QTableView {
    Q_OBJECT
  public:
    ClassMarkList(ClassMarkSelector& selector, std::vector<ListColumn> columns,
                  QWidget* parent = nullptr);

    CursorListModel* listModel() const { return model_; }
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
    CursorListModel* model_;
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

class ClassMarkSelectorWidget : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::vector<ListColumn> columns = classListColumns();
        bool markBox = true;
    };
    ClassMarkSelectorWidget(ClassMarkSelector& selector, Options options,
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
    // `view` gives the seat view's cursor at each use (it is opened again as the class
    // changes).
    StudentMarkList(StudentMarks& marks, CursorListModel::CursorSource view,
                    std::vector<ListColumn> columns, QWidget* parent = nullptr);

    CursorListModel* listModel() const { return model_; }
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
    StudentMarks& marks_;
    CursorListModel::CursorSource view_;
    CursorListModel* model_;
};

// The seat view's first five columns: 記, 學號, 座, 姓名(* 女), 退學.
std::vector<ListColumn> seatListColumns();

}  // namespace lumhold::basedata
