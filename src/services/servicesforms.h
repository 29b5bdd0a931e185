// Registration of the student-loan and gate-control forms with the main menu's registry,
// one call per form.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::services {

void registerServicesForms(shell::FormRegistry& registry);

}  // namespace lumhold::services
