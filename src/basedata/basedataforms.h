// The forms of the school base data that the main menu opens, registered in one place.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::basedata {

// Registers the class roster form `class`, the term class set-up form `classbase` and
// the student contact form `peraddr`, each opened over the program's workspace; and the
// seat lists' double click, which opens `peraddr` for the student clicked.
void registerBaseDataForms(shell::FormRegistry& registry);

}  // namespace lumhold::basedata
