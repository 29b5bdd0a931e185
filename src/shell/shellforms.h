// The forms of the application shell that the main menu opens, registered in one place.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::shell {

// Registers the shell's menu forms: the settings form `pubvar` and the maintenance
// tools `package`, `command`, `pack` and `upwebdata`.
void registerShellForms(FormRegistry& registry);

}  // namespace lumhold::shell
