// absstat1: the club absence detail list's window over absstat1.h: the club list with
// its marks (the club forms' one), the members of the club under its cursor, and the
// options of the run. Nothing here reads or writes a table but through those.
#pragma once

#include "attendreports/absstat1.h"
#include "lib/session.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lumhold::lib {
class Grid;
}
namespace lumhold::clubs {
class ClubMarkPanel;
}

namespace lumhold::attendreports {

class Absstat1Window : public QWidget {
    Q_OBJECT
  public:
    Absstat1Window(engine::Workspace& ws, QWidget* parent = nullptr);
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    ClubDetailOptions options() const;
    clubs::ClubMarkPanel* clubPanel() const { return clubs_; }
    lib::Grid* memberGrid() const { return members_; }
    QLineEdit* clubMarkBox() const { return clubMark_; }
    QLineEdit* startDateBox() const { return startDate_; }
    QLineEdit* endDateBox() const { return endDate_; }
    QCheckBox* anyDateBox() const { return anyDate_; }
    QCheckBox* periodsBox() const { return periodsOn_; }
    QSpinBox* firstPeriodBox() const { return first_; }
    QSpinBox* lastPeriodBox() const { return last_; }
    QSpinBox* limitBox() const { return limit_; }
    QCheckBox* withDaysBox() const { return withDays_; }
    QCheckBox* byClassBox() const { return byClass_; }
    QCheckBox* byClubBox() const { return byClub_; }
    QButtonGroup* kindGroup() const { return kind_; }
    QLabel* statusLabel() const { return status_; }

    void showMembers();
    void run();

  private:
    void follow();

    engine::Workspace& ws_;
    lib::TermKeys term_;
    Absstat1 logic_;
    clubs::ClubMarkPanel* clubs_ = nullptr;
    lib::Grid* members_ = nullptr;
    QLineEdit* clubMark_ = nullptr;
    QLineEdit* startDate_ = nullptr;
    QLineEdit* endDate_ = nullptr;
    QCheckBox* anyDate_ = nullptr;
    QCheckBox* weekdayOn_ = nullptr;
    QSpinBox* weekday_ = nullptr;
    QCheckBox* periodsOn_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* last_ = nullptr;
    QSpinBox* limit_ = nullptr;
    QButtonGroup* kind_ = nullptr;
    QCheckBox* withDays_ = nullptr;
    QCheckBox* byClass_ = nullptr;
    QCheckBox* byClub_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace lumhold::attendreports
