/*
 * Passes the caller one name and factory for each maintenance window; nothing is built during
 * registration, because create() runs only when the caller invokes a factory.
 */
#include "shell/package_forms.h"

#include "shell/command_widget.h"
#include "shell/package_widget.h"
#include "shell/reorganise_widget.h"
#include "shell/upwebdata_widget.h"

namespace lumhold::shell {

void registerMaintenanceForms(
    const std::function<void(const QString& name, MaintenanceFormFactory factory)>& add) {
    add(QStringLiteral("package"), [] { return PackageWindow::create(); });
    add(QStringLiteral("command"), [] { return CommandWindow::create(); });
    add(QStringLiteral("pack"), [] { return PackWindow::create(); });
    add(QStringLiteral("upwebdata"), [] { return UpwebdataWindow::create(); });
}

}  // namespace lumhold::shell
