// dscoprn: the window of the semester conduct grade sheet (dscoprn.h), beside its
// caller: the class-mark selector, "僅列印不及格", "加印上學期德行" (second semester
// only), the fixed "學年學分制格式" and output choice, "列印(P)" and "離開(X)".
#pragma once

#include "basedata/classlists_forms.h"
#include "conduct/dscoprn.h"

class QCheckBox;

namespace lumhold::conduct {

class GradeSheetWindow : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    GradeSheetWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                     QWidget* parent = nullptr);

    QCheckBox* failingOnlyBox() const { return failingOnly_; }
    QCheckBox* firstConductBox() const { return firstConduct_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QCheckBox* failingOnly_;
    QCheckBox* firstConduct_;
    QPushButton* print_;
};

}  // namespace lumhold::conduct
