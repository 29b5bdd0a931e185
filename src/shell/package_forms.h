// The maintenance tools as the main menu opens them: the backup `package`, the command
// window `command`, the reorganisation `pack` and the upload `upwebdata`. The menu's
// registry takes them from here, one factory a form:
//
//     registerMaintenanceForms([&](const QString& name, MaintenanceFormFactory f) {
//         registry.registerForm(name, std::move(f));
//     });
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace lumhold::shell {

// Makes a new, unparented window of the form; null when it could not open (it has then
// told the person why itself).
using MaintenanceFormFactory = std::function<std::unique_ptr<QWidget>()>;

void registerMaintenanceForms(
    const std::function<void(const QString& name, MaintenanceFormFactory factory)>& add);

}  // namespace lumhold::shell
