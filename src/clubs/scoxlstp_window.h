// scoxlstp: the wish-collection name lists (班級選填社團名條) that "名條2" of the club
// choice form opens: for each class of the term carrying the mark box's mark, a sheet of
// the template scoxlstP.xltx with the seats and names, ten columns for the students' own
// club wishes and the head count. The print is the class lists' name strips in their
// wish-sheet form (basedata/classlists.h), so both lists keep one rule for a class longer
// than the sheet's rows: it goes on below the totals line, never over it.
#pragma once

#include "basedata/classlists_forms.h"

class QLineEdit;
class QPushButton;

namespace lumhold::clubs {

inline const QString kWishStripsCaption = QStringLiteral("班級選填社團名條");

class ScoxlstpDialog : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    ScoxlstpDialog(std::unique_ptr<basedata::ClassMarkSelector> selector, QWidget* parent = nullptr);
    QLineEdit* girlMarkBox() const { return girlMark_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QLineEdit* girlMark_;
    QPushButton* print_;
};

}  // namespace lumhold::clubs
