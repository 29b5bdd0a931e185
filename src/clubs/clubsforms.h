// The club forms that the main menu opens, registered in one place.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::clubs {

// The subsystem's one registration function: the menu's club forms (the registry
// `grpbase`, the club choice form `clsltgrp`, the club activities `grpmag` and the club
// attendance `grpabs`) and the dialogs the club choice form opens by name (`scoxlstp`,
// `grpmerge`, `grpyrul`) and the certificate prints, each over the program's workspace.
void registerClubForms(shell::FormRegistry& registry);

}  // namespace lumhold::clubs
