// Registration of the conduct grade forms with the main menu's registry, one call per
// form.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::conduct {

void registerConductForms(shell::FormRegistry& registry);

}  // namespace lumhold::conduct
