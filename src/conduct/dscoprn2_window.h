// dscoprn2: the window of the failing and probation conduct list (dscoprn2.h), beside
// the menu: the class-mark selector, the score options, the scope "[統計方式]",
// "包含德行學年丁等", "加印上學期德行" (second semester only), the fixed check boxes and
// output choice, "列印(P)" and "離開(X)".
#pragma once

#include "basedata/classlists_forms.h"
#include "conduct/dscoprn2.h"
#include "conduct/printwindow_parts.h"

namespace lumhold::conduct {

class FailingListWindow : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    FailingListWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                      QWidget* parent = nullptr);

    QRadioButton* scoreOption(FailingScore s) const { return score_[int(s)]; }
    const ScopeOptions& scope() const { return scope_; }
    QCheckBox* yearBox() const { return year_; }
    QCheckBox* firstConductBox() const { return firstConduct_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QRadioButton* score_[3];
    ScopeOptions scope_;
    QCheckBox* year_;
    QCheckBox* firstConduct_;
    QPushButton* print_;
};

}  // namespace lumhold::conduct
