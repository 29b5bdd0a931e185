#include "attendance/forms.h"

#include "attendance/rostergrid_widget.h"
#include "attendance/seatgrid_widget.h"

namespace lumhold::attendance {

void registerAttendanceForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("absence1"), [] { return SeatGridWidget::create(); });
    registry.registerForm(QStringLiteral("dayabs"), [] { return RosterGridWidget::create(); });
}

}  // namespace lumhold::attendance
