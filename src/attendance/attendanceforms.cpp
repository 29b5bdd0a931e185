#include "attendance/attendanceforms.h"

#include "attendance/abstools_widgets.h"
#include "attendance/courseday_window.h"
#include "attendance/reconcile_widgets.h"
#include "attendance/rostergrid_widget.h"
#include "attendance/seatgrid_widget.h"
#include "attendance/studentday_window.h"
#include "attendance/vacate_widget.h"

namespace lumhold::attendance {

void registerAttendanceForms(shell::FormRegistry& registry) {
    for (const SeatGridShape* shape : {&eightPeriodSeats(), &ninePeriodSeats(), &eveningSeats()}) {
        registry.registerForm(QString::fromLatin1(shape->form),
                              [shape] { return SeatGridWindow::create(*shape); });
    }
    for (const DayLayout* layout : {&eightPeriodDay(), &ninePeriodDay(), &eveningDay()}) {
        registry.registerForm(QString::fromLatin1(layout->form),
                              [layout] { return RosterGridWindow::create(*layout); });
    }
    registry.registerForm(QStringLiteral("absence"), [] { return StudentDayWindow::create(); });
    registry.registerForm(QStringLiteral("abs_scotab"), [] { return CourseDayWindow::create(); });
    registry.registerForm(QStringLiteral("delabs"), [] { return DeleteByDateWindow::create(); });
    registry.registerForm(QStringLiteral("chgabs"), [] { return AbsenceTransferWindow::create(); });
    registry.registerForm(QStringLiteral("vacate"), [] { return VacateWindow::create(); });
    registry.registerForm(QStringLiteral("n_admit"),
                          [] { return ReconcileWindow::create(ReconcileForm::Delete); });
    registry.registerForm(QStringLiteral("abstran"),
                          [] { return ReconcileWindow::create(ReconcileForm::Rekey); });
    registry.registerForm(QStringLiteral("chgaw"), [] { return RewardTransferWindow::create(); });
}

}  // namespace lumhold::attendance
