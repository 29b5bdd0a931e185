// Registration of the attendance report forms, one call per form.
#include "attendreports/attendreportsforms.h"

#include "attendreports/abspost_window.h"
#include "attendreports/absstat_window.h"
#include "attendreports/wkstat_window.h"
#include "lib/workspace.h"

namespace lumhold::attendreports {

void registerAttendReportForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("absstat"),
                          [] { return AbsstatWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("wkstat"),
                          [] { return WkstatWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("abspost"),
                          [] { return AbspostWindow::create(lib::workspace()); });
}

}  // namespace lumhold::attendreports
