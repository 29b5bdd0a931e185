// Registration of the reward and punishment forms with the main menu's registry, one
// call per form.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::awards {

void registerAwardsForms(shell::FormRegistry& registry);

}  // namespace lumhold::awards
