// dscoprn1: the window of the excellent conduct list (dscoprn1.h), beside the menu: the
// class-mark selector, the score options, the scope "[統計方式]", the fixed check boxes
// and output choice, "列印(P)" and "離開(X)".
#pragma once

#include "basedata/classlists_forms.h"
#include "conduct/dscoprn1.h"
#include "conduct/printwindow_parts.h"

namespace lumhold::conduct {

class ExcellentListWindow : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    ExcellentListWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                        QWidget* parent = nullptr);

    QRadioButton* scoreOption(ExcellentScore s) const { return score_[int(s)]; }
    const ScopeOptions& scope() const { return scope_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QRadioButton* score_[3];
    ScopeOptions scope_;
    QPushButton* print_;
};

}  // namespace lumhold::conduct
