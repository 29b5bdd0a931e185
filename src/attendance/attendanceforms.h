// The attendance subsystem's one registration function: the daily attendance entry
// forms with the main menu's registry, one call per form.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::attendance {

void registerAttendanceForms(shell::FormRegistry& registry);

}  // namespace lumhold::attendance
