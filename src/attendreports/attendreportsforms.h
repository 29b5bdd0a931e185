// The attendance report forms that the main menu opens, registered in one
// place.
#pragma once

#include "shell/formregistry.h"

namespace lumhold::attendreports {

// The subsystem's one registration function: the absence detail list `absstat`,
// the weekly statistics `wkstat` and the absence notices `abspost`, each opened
// over the program's workspace.
void registerAttendReportForms(shell::FormRegistry& registry);

}  // namespace lumhold::attendreports
