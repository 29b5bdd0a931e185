// ndsco: the window of the top-N conduct list (ndsco.h), beside the menu: the
// class-mark selector (its mark box shown; the run takes every class the list shows),
// the scope "[統計方式]" with "入學至今" disabled, the spinner "[前Ｎ名]", the fixed output
// choice, "列印(P)" and "離開(X)".
#pragma once

#include "basedata/classlists_forms.h"
#include "conduct/ndsco.h"
#include "conduct/printwindow_parts.h"

class QSpinBox;

namespace lumhold::conduct {

class TopListWindow : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    TopListWindow(std::unique_ptr<basedata::ClassMarkSelector> selector, QWidget* parent = nullptr);

    QSpinBox* topBox() const { return top_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QSpinBox* top_;
    QPushButton* print_;
};

}  // namespace lumhold::conduct
