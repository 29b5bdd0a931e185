// The forms of the school base data that the main menu opens, registered in one place.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::basedata {

// The subsystem's one registration function: registers the class roster form `class`,
// the term class set-up form `classbase`, the student contact form `peraddr`, the class
// lists and the code table forms, each opened over the program's workspace; and the
// seat lists' double click, which opens `peraddr` for the student clicked.
void registerBaseDataForms(shell::FormRegistry& registry);

}  // namespace lumhold::basedata
