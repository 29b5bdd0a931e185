/*
 * Ties the form names `late` and `minbank` to factories for GateForm and LoanForm, which fetch the
 * shared workspace when they run, not at registration.
 */
#include "services/serviceforms.h"

#include "lib/workspace.h"
#include "services/gate_widget.h"
#include "services/loan_widget.h"

namespace lumhold::services {

void registerServiceForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("late"),
                          [] { return GateForm::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("minbank"), []() -> std::unique_ptr<QWidget> {
        return LoanForm::create(lib::workspace());
    });
}

}  // namespace lumhold::services
