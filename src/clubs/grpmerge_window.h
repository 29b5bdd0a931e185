// grpmerge: the club split and merge dialog (社團合併(分組)作業視窗) over grpmerge.h. The
// boxes keep what they hold from one operation to the next while the dialog is open.
#pragma once

#include "engine/workspace.h"
#include "clubs/grpmerge.h"
#include "lib/session.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lumhold::clubs {

class GrpmergeDialog : public QDialog {
    Q_OBJECT
  public:
    GrpmergeDialog(engine::Workspace& ws, lib::TermKeys term, QWidget* parent = nullptr);

    QLineEdit* leftBox(int box) const { return left_.at(static_cast<std::size_t>(box - 1)); }
    QLineEdit* rightBox() const { return right_; }
    QSpinBox* headCount() const { return count_; }
    QPushButton* button(const char* name) const;

    void splitClub();
    void mergeClubs();

  private:
    MergeBoxes boxes() const;

    engine::Workspace& ws_;
    lib::TermKeys term_;
    std::vector<QLineEdit*> left_;
    QLineEdit* right_ = nullptr;
    QSpinBox* count_ = nullptr;
};

}  // namespace lumhold::clubs
