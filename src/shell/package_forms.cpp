#include "shell/package_forms.h"

#include "shell/package_widget.h"

namespace lumhold::shell {

void registerMaintenanceForms(
    const std::function<void(const QString& name, MaintenanceFormFactory factory)>& add) {
    add(QStringLiteral("package"), [] { return PackageWidget::create(); });
}

}  // namespace lumhold::shell
