#include "conduct/conductforms.h"

#include "conduct/dsco_window.h"

namespace lumhold::conduct {

void registerConductForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("dsco"), [] { return ConductWorksheetWindow::create(); });
}

}  // namespace lumhold::conduct
