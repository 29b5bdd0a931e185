// absstat: the window of the absence detail list, bound to Absstat, which does the work.
// The class list is the class-mark selector's, the student list the seat view of the
// class under its cursor; nothing else here reads or writes a table.
#pragma once

#include "attendreports/absstat.h"
#include "basedata/clmarksel.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
class StudentMarkList;
}  // namespace lumhold::basedata

namespace lumhold::attendreports {

class AbsstatWindow : public QWidget {
    Q_OBJECT
  public:
    AbsstatWindow(engine::Workspace& ws, std::unique_ptr<basedata::ClassMarkSelector> selector,
                  QWidget* parent = nullptr);
    ~AbsstatWindow() override;

    // The form over the program's workspace; nullptr (after the stop box) when its
    // tables cannot be opened.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    // The options as the controls hold them.
    DetailOptions options() const;

    QCheckBox* anyDateBox() const { return anyDate_; }
    QCheckBox* weekdayBox() const { return weekdayOn_; }
    QCheckBox* periodsBox() const { return periodsOn_; }
    QSpinBox* weekdaySpinner() const { return weekday_; }
    QSpinBox* firstPeriodBox() const { return first_; }
    QSpinBox* lastPeriodBox() const { return last_; }
    QLineEdit* startDateBox() const { return startDate_; }
    QLineEdit* endDateBox() const { return endDate_; }
    QLabel* statusLabel() const { return status_; }

  private:
    void showClass();
    void follow();
    void run(bool students);

    engine::Workspace& ws_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::StudentMarks marks_;
    Absstat logic_;
    basedata::ClassMarkSelectorWindow* classes_ = nullptr;
    basedata::StudentMarkList* students_ = nullptr;
    QLineEdit* studentMark_ = nullptr;
    QLineEdit* startDate_ = nullptr;
    QLineEdit* endDate_ = nullptr;
    QCheckBox* anyDate_ = nullptr;
    QCheckBox* weekdayOn_ = nullptr;
    QSpinBox* weekday_ = nullptr;
    QCheckBox* periodsOn_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* last_ = nullptr;
    QComboBox* kind_ = nullptr;
    QSpinBox* limit_ = nullptr;
    QCheckBox* withDays_ = nullptr;
    QCheckBox* byClass_ = nullptr;
    QButtonGroup* paper_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace lumhold::attendreports
