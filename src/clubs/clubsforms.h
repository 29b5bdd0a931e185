// The club forms that the main menu opens, registered in one place.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::clubs {

// The subsystem's one registration function: the club registry `grpbase` and the club
// choice form `clsltgrp`, each opened over the program's workspace.
void registerClubForms(shell::FormRegistry& registry);

}  // namespace lumhold::clubs
