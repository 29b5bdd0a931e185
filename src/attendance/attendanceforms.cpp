#include "attendance/attendanceforms.h"

#include "attendance/rostergrid_widget.h"
#include "attendance/seatgrid_widget.h"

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
}

}  // namespace lumhold::attendance
