// scoxlst_grpsco: the dialog of the special group-education score sheet
// (scoxlst_grpsco.h), modal over the score form: the class-mark selector with its mark
// box, "女生記號", "列印(P)" and "離開(X)".
#pragma once

#include "basedata/classlists_forms.h"
#include "conduct/scoxlst_grpsco.h"

class QLineEdit;

namespace lumhold::conduct {

class GroupScoreSheetDialog : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    GroupScoreSheetDialog(std::unique_ptr<basedata::ClassMarkSelector> selector,
                          QWidget* parent = nullptr);

    QLineEdit* girlMarkBox() const { return girlMark_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QLineEdit* girlMark_;
    QPushButton* print_;
};

}  // namespace lumhold::conduct
