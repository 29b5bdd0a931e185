// grpyrul: the dialog that copies club assignments from another term (社團資料轉入作業視窗),
// over grpyrul.h. A click on "轉入" copies from the seat list, a right click from the file
// named in the file box.
#pragma once

#include "engine/workspace.h"
#include "clubs/grpyrul.h"
#include "lib/session.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace lumhold::clubs {

class GrpyrulDialog : public QDialog {
    Q_OBJECT
  public:
    GrpyrulDialog(engine::Workspace& ws, lib::TermKeys term, QWidget* parent = nullptr);

    QSpinBox* yearBox() const { return year_; }
    QRadioButton* firstOption() const { return first_; }
    QRadioButton* secondOption() const { return second_; }
    QCheckBox* namedFile() const { return named_; }
    QLineEdit* fileBox() const { return file_; }
    QPushButton* copyButton() const { return copy_; }

    void copyFromSeats();
    void copyFromNamedFile();

  private:
    SourceTerm source() const;
    bool confirmed() const;

    engine::Workspace& ws_;
    lib::TermKeys term_;
    QSpinBox* year_ = nullptr;
    QRadioButton* first_ = nullptr;
    QRadioButton* second_ = nullptr;
    QCheckBox* named_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* copy_ = nullptr;
};

}  // namespace lumhold::clubs
