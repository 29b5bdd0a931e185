// The forms of the school base data that the main menu opens, registered in one place.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::basedata {

// Registers the class roster form `class` and the term class set-up form `classbase`,
// each opened over the program's workspace.
void registerBaseDataForms(shell::FormRegistry& registry);

}  // namespace lumhold::basedata
