#include "attendance/attendanceforms.h"

#include "attendance/rostergrid_widget.h"
#include "attendance/seatgrid_widget.h"

namespace lumhold::attendance {

void registerAttendanceForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("absence1"), [] { return SeatGridWindow::create(); });
    registry.registerForm(QStringLiteral("dayabs"), [] { return RosterGridWindow::create(); });
}

}  // namespace lumhold::attendance
