// dscostat: the window of the semester discipline statistics (dscostat.h), beside the
// menu: the class-mark selector (the run takes every class the list shows), the year and
// semester with "更新", the counting "[統計方式]", the two fixed check boxes, "列印(P)" and
// "離開(X)".
#pragma once

#include "basedata/classlists_forms.h"
#include "conduct/dscostat.h"

#include <functional>

class QRadioButton;
class QSpinBox;

namespace lumhold::conduct {

// Applies a term for the rest of the run (the session's keys and the window's title).
using ApplyRunTerm = std::function<void(const lib::TermKeys& term)>;
// The program's: shell::applyTerm with the settings' full title, as the settings form's
// "暫存" does.
ApplyRunTerm runningApplyRunTerm();

class DisciplineStatsWindow : public basedata::ClassListWindow {
    Q_OBJECT
  public:
    DisciplineStatsWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                          QWidget* parent = nullptr, ApplyRunTerm apply = runningApplyRunTerm());

    QSpinBox* yearBox() const { return year_; }
    QRadioButton* semesterOption(int semester) const { return semester_[semester - 1]; }
    QRadioButton* countingOption(Counting c) const { return counting_[int(c)]; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* printButton() const { return print_; }

    // "更新".
    void update();
    lib::PrintEnd print();

  private:
    ApplyRunTerm apply_;
    QSpinBox* year_;
    QRadioButton* semester_[2];
    QRadioButton* counting_[3];
    QPushButton* update_;
    QPushButton* print_;
};

}  // namespace lumhold::conduct
