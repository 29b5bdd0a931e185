// dscoxlst: the dialog of the homeroom return slip (dscoxlst.h), modal: the class-mark
// selector with its mark box, "女生記號", "加印缺曠(獎懲)", "列印(P)" (tip "一頁最多55人")
// and "離開(X)". With counts it asks for the week first (the week dialog).
#pragma once

#include "basedata/classlists_forms.h"
#include "conduct/dscoxlst.h"

#include <functional>

class QCheckBox;
class QLineEdit;

namespace lumhold::conduct {

class ReturnSlipDialog : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    // `askWeek` gives the week the counts run to, 0 for none (the week dialog by default).
    ReturnSlipDialog(std::unique_ptr<basedata::ClassMarkSelector> selector,
                     QWidget* parent = nullptr, std::function<int(QWidget*)> askWeek = {});

    QLineEdit* girlMarkBox() const { return girlMark_; }
    QCheckBox* withCountsBox() const { return withCounts_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    std::function<int(QWidget*)> askWeek_;
    QLineEdit* girlMark_;
    QCheckBox* withCounts_;
    QPushButton* print_;
};

// A one-character box, upper-cased as typed, input method off.
QLineEdit* markCharacterBox(const QString& start, QWidget* parent);

}  // namespace lumhold::conduct
