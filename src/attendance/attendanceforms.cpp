#include "attendance/attendanceforms.h"

#include "attendance/abstools_widgets.h"
#include "attendance/reconcile_widgets.h"
#include "attendance/rostergrid_widget.h"
#include "attendance/seatgrid_widget.h"
#include "attendance/vacate_widget.h"

namespace lumhold::attendance {

void registerAttendanceForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("absence1"), [] { return SeatGridWindow::create(); });
    registry.registerForm(QStringLiteral("dayabs"), [] { return RosterGridWindow::create(); });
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
