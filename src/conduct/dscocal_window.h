// The window of the conduct score computation `dscocal` ("德育成績計算模組"): the
// settings' weights shown read-only, the options of the run, the class-mark selector
// for a run over several classes, and the buttons "開始計算", "結束" and "說明", bound to
// computeClasses(). Opened modal by the worksheet form with its class code.
#pragma once

#include "basedata/clmarksel.h"
#include "conduct/computation.h"
#include "engine/workspace.h"

#include <QByteArray>
#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}

namespace lumhold::conduct {

class ComputationDialog : public QDialog {
    Q_OBJECT
  public:
    ComputationDialog(engine::Workspace& ws, QByteArray clNo, QWidget* parent = nullptr);
    ~ComputationDialog() override;

    // The options as the controls hold them.
    Options options() const;
    // "開始計算": the run, then the dialog closes.
    void start();

    QCheckBox* classMarkBox() const { return classMarks_; }
    QLineEdit* studentMarkBox() const { return studentMark_; }
    QRadioButton* excellenceYes() const { return excellenceYes_; }
    QRadioButton* creditNo() const { return creditNo_; }
    QComboBox* probationBox() const { return probation_; }
    QCheckBox* percentBox() const { return percent_; }
    QCheckBox* likeMoralBox() const { return likeMoral_; }
    QSpinBox* passLimitBox() const { return passLimit_; }

  private:
    void build();
    void showListEnabled();

    engine::Workspace& ws_;
    QByteArray clNo_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::ClassMarkSelectorWindow* list_ = nullptr;
    QCheckBox* classMarks_ = nullptr;
    QLineEdit* studentMark_ = nullptr;
    QRadioButton* excellenceYes_ = nullptr;
    QRadioButton* creditYes_ = nullptr;
    QRadioButton* creditNo_ = nullptr;
    QComboBox* probation_ = nullptr;
    QCheckBox* likeMoral_ = nullptr;
    QCheckBox* percent_ = nullptr;
    QSpinBox* moralPercent_ = nullptr;
    QSpinBox* groupPercent_ = nullptr;
    QSpinBox* passLimit_ = nullptr;
    QLabel* progress_ = nullptr;
};

}  // namespace lumhold::conduct
