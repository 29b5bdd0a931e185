// Registration of the attendance report forms, one call per form.
#include "attendreports/attendreportsforms.h"

#include "attendreports/abs_over1_window.h"
#include "attendreports/abs_over_window.h"
#include "attendreports/abspost_window.h"
#include "attendreports/absstat1_window.h"
#include "attendreports/absstat_window.h"
#include "attendreports/wkstat1_window.h"
#include "attendreports/wkstat_window.h"
#include "attendreports/xabs_window.h"
#include "lib/workspace.h"

namespace lumhold::attendreports {

void registerAttendReportForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("absstat"),
                          [] { return AbsstatWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("absstat1"),
                          [] { return Absstat1Window::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("wkstat"),
                          [] { return WkstatWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("abspost"),
                          [] { return AbspostWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("abs_over"),
                          [] { return AbsOverWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("abs_over1"),
                          [] { return AbsOver1Window::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("wkstat1"),
                          [] { return Wkstat1Window::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("xabs"),
                          [] { return XabsWindow::create(lib::workspace()); });
}

}  // namespace lumhold::attendreports
