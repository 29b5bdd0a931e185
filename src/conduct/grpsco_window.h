// grpsco: the window of the special group-education score (grpsco.h), beside the menu:
// the class-mark selector over the term's classes (記, 班級代碼, 班級名稱, 導師), the grid
// over the semester's group-score seat view of the class chosen there, the four boxes,
// "計算", "列印" (the score sheet, modal) and "離開". Closing lifts the class list's
// limitation.
#pragma once

#include "basedata/clmarksel.h"
#include "conduct/grpsco.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QPushButton;

namespace lumhold::lib {
class Grid;
}
namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}

namespace lumhold::conduct {

class GroupScoreWindow : public QWidget {
    Q_OBJECT
  public:
    // The window over the program's workspace; null after a stop box when the class
    // table or the view cannot be opened.
    static std::unique_ptr<GroupScoreWindow> create(QWidget* parent = nullptr);
    ~GroupScoreWindow() override;

    basedata::ClassMarkSelectorWindow* selectorWidget() const { return selectorWidget_; }
    lib::Grid* grid() const { return grid_; }
    QCheckBox* box(int i) const { return boxes_[i]; }  // club, teacher, instructor, cap
    QPushButton* computeButton() const { return compute_; }
    QPushButton* printButton() const { return print_; }
    GroupBoxes boxValues() const;

    // The grid shows the class on which the class list stands.
    void showClass();
    // "計算".
    void compute();
    // "列印".
    void print();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    GroupScoreWindow(std::unique_ptr<basedata::ClassMarkSelector> selector, QWidget* parent);
    void commitRow();

    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::ClassMarkSelectorWindow* selectorWidget_ = nullptr;
    lib::Grid* grid_ = nullptr;
    QCheckBox* boxes_[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton* compute_ = nullptr;
    QPushButton* print_ = nullptr;
};

}  // namespace lumhold::conduct
