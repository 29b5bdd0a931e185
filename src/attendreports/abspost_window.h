// abspost: the window of the absence and dismissal notices, bound to Abspost,
// which does the work. The class list is the class-mark selector's, the student
// list the seat view of the class under its cursor; nothing else here reads or
// writes a table.
#pragma once

#include "attendreports/abspost.h"
#include "basedata/clmarksel.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
class StudentMarkList;
}  // namespace lumhold::basedata

namespace lumhold::attendreports {

class AbspostWindow : public QWidget {
    Q_OBJECT
  public:
    AbspostWindow(engine::Workspace& ws, std::unique_ptr<basedata::ClassMarkSelector> selector,
                  QWidget* parent = nullptr);
    ~AbspostWindow() override;

    // The form over the program's workspace; nullptr (after the stop box) when
    // its tables cannot be opened.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    // The options as the controls hold them.
    NoticeOptions options() const;

    QLineEdit* startWeekBox() const { return startWeek_; }
    QLineEdit* endWeekBox() const { return endWeek_; }
    QLineEdit* startDateBox() const { return startDate_; }
    QLineEdit* endDateBox() const { return endDate_; }
    QPushButton* printButton() const { return print_; }
    QLabel* statusLabel() const { return status_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showClass();
    void weekLeft(bool start);
    void print();
    void clearStudentMarks();

    engine::Workspace& ws_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::StudentMarks marks_;
    Abspost logic_;
    basedata::ClassMarkSelectorWindow* classes_ = nullptr;
    basedata::StudentMarkList* students_ = nullptr;
    QLineEdit* studentMark_ = nullptr;
    QLineEdit* office_ = nullptr;
    QLineEdit* startWeek_ = nullptr;
    QLineEdit* startDate_ = nullptr;
    QLineEdit* endWeek_ = nullptr;
    QLineEdit* endDate_ = nullptr;
    QLineEdit* windowLimit_ = nullptr;
    QLineEdit* totalLimit_ = nullptr;
    QCheckBox* heldBack_ = nullptr;
    QCheckBox* mailingList_ = nullptr;
    QButtonGroup* dismissal_ = nullptr;
    QButtonGroup* postal_ = nullptr;
    QButtonGroup* paper_ = nullptr;
    QPushButton* print_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace lumhold::attendreports
