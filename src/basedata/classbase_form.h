// The window of the term class set-up form `classbase`: the grid over the class table, the
// selector's check box and buttons beside it, and the form's buttons, bound to ClassBase.
#pragma once

#include "basedata/classbase.h"
#include "basedata/clmarksel_widgets.h"

#include "lib/cursor_model.h"
#include "lib/grid.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <vector>

class QPushButton;

namespace lumhold::basedata {

// The grid's model: the one grid model over the shared class table under the
// limitation, with the cells as the form shows and takes them, and the blank rows added
// at its foot since the rows were last read.
class ClassBaseModel : public lib::CursorModel {
    Q_OBJECT
  public:
    ClassBaseModel(ClassBase& logic, std::vector<Teacher> teachers, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Text for the typed columns; for 碼 the position of the teacher in teachers(), for
    // 種類 the position of the kind (0 for 綜合日). A refusal is shown in a stop box.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const std::vector<Teacher>& teachers() const { return teachers_; }
    engine::RecNo recordAt(int row) const { return cache().recordAt(row); }
    int rowOf(engine::RecNo n) const { return cache().rowOf(n); }
    const std::vector<engine::RecNo>& records() const { return cache().rows(); }
    // The class table opened in its order first, when it is not.
    text::Status reload() override;
    // Appends a blank class row and shows it as the grid's last row; its index, or -1.
    int appendBlankRow();

  private:
    ClassBase& logic_;
    std::vector<Teacher> teachers_;
};

// The editors of the grid's columns: the one-character mark box, the teacher and kind
// drop-downs, a line for the rest.
class ClassBaseDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

// The grid: moving in it moves the class table; Down on the last row adds a blank row.
class ClassBaseGrid : public lib::Grid {
    Q_OBJECT
  public:
    ClassBaseGrid(ClassBase& logic, ClassBaseModel* model, QWidget* parent = nullptr);
    ClassBaseModel* gridModel() const { return model_; }
    // Reads the rows again and stands on the first.
    void redrawFromFirst();

  private:
    ClassBaseModel* model_;
};

class ClassBaseWindow : public QWidget {
    Q_OBJECT
  public:
    ClassBaseWindow(std::unique_ptr<ClassBase> logic, std::vector<Teacher> teachers,
                    QWidget* parent = nullptr);
    ~ClassBaseWindow() override;

    // Opens the form over the workspace, or shows why it cannot in a stop box and gives
    // null.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    ClassBase& logic() { return *logic_; }
    ClassBaseGrid* grid() const { return grid_; }
    ClassMarkControls* controls() const { return controls_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* exitButton() const { return exit_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<ClassBase> logic_;
    ClassBaseGrid* grid_ = nullptr;
    ClassMarkControls* controls_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    bool closed_ = false;
};

}  // namespace lumhold::basedata
