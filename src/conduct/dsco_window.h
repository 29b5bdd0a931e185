// The window of the conduct worksheet form `dsco` ("德育成績處理視窗" and the term): the
// class list with the find, previous and next buttons and "記號", the 31-column grid over
// the semester's worksheet view, "縱向移動", and the command buttons (a right-click on
// the find, recount, club, send, left-school and delete buttons gives their second
// action), bound to ConductWorksheet. It opens the week, computation, import and
// addition dialogs; what was typed on the grid's row is stored before a dialog opens,
// and the class is loaded again after it.
#pragma once

#include "conduct/dsco.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

namespace lumhold::lib {
class Grid;
}

namespace lumhold::conduct {

class ConductWorksheetWindow : public QWidget {
    Q_OBJECT
  public:
    // Opens the form on the program's shared tables; null (after a stop box) when the
    // tables cannot be opened.
    static std::unique_ptr<QWidget> create();
    ConductWorksheetWindow(engine::Workspace& ws, std::unique_ptr<ConductWorksheet> logic,
                           QWidget* parent = nullptr);
    ~ConductWorksheetWindow() override;

    ConductWorksheet& logic() { return *logic_; }
    lib::Grid* grid() const { return grid_; }
    QComboBox* classBox() const { return classBox_; }
    QCheckBox* markedBox() const { return marked_; }
    QCheckBox* downBox() const { return down_; }
    QPushButton* button(const QString& caption) const;

    // The buttons' actions, right: the right-click's.
    void find(bool right);
    void step(int by);
    void recountAttendance(bool right);
    void recountAwards(bool right);
    void copyClub(bool right);
    void send(bool right);
    void markLeft(bool right);
    void remove(bool right);
    void compute();
    void print();
    void importTeachers();
    void addOther();
    void addGroup();
    void exit();

    // Asks the week for the attendance recount (tests replace it).
    std::function<int()> askWeek;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    void fillClassList(WorksheetList which);
    void chooseListed(int index);
    void redraw();
    void commitRow();
    bool checkCell(int row, int column, const QString& typed);

    engine::Workspace& ws_;
    std::unique_ptr<ConductWorksheet> logic_;
    std::vector<WorksheetClass> listed_;
    QComboBox* classBox_ = nullptr;
    QCheckBox* marked_ = nullptr;
    QCheckBox* down_ = nullptr;
    QCheckBox* flagLowering_ = nullptr;
    QCheckBox* reformed_ = nullptr;
    lib::Grid* grid_ = nullptr;
    std::vector<QPushButton*> buttons_;
    bool closing_ = false;
};

}  // namespace lumhold::conduct
