// Registration of the shell's own menu forms, one call per form.
#include "shell/shellforms.h"

#include "shell/package_forms.h"
#include "shell/pubvarwidget.h"

namespace lumhold::shell {

void registerShellForms(FormRegistry& registry) {
    registry.registerForm(QStringLiteral("pubvar"), [] { return PubvarWindow::create(); });
    registerMaintenanceForms([&registry](const QString& name, MaintenanceFormFactory factory) {
        registry.registerForm(name, std::move(factory));
    });
}

}  // namespace lumhold::shell
