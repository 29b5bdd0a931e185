/*
 * Ties the form names `late` and `minbank` to factories for GateWindow and LoanWindow, which fetch
 * the shared workspace when they run, not at registration.
 */
#include "services/servicesforms.h"

#include "lib/workspace.h"
#include "services/gate_window.h"
#include "services/loan_window.h"

namespace lumhold::services {

void registerServicesForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("late"),
                          [] { return GateWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("minbank"), []() -> std::unique_ptr<QWidget> {
        return LoanWindow::create(lib::workspace());
    });
}

}  // namespace lumhold::services
