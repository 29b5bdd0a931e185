#include "attendance/forms.h"

#include "attendance/seatgrid_widget.h"

namespace lumhold::attendance {

void registerAttendanceForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("absence1"), [] { return SeatGridWidget::create(); });
}

}  // namespace lumhold::attendance
