// Every form the main menu can open, registered in one place. Each layer that builds menu
// forms has one registration function of its own (one registerForm call per form); this
// is the one list of those functions, so a new layer adds its include and its call here.
// The program calls it once at start-up, before the menu opens, and the registry test
// calls it to list the menu entries whose form is not built yet.
#pragma once

#include "attendance/attendanceforms.h"
#include "attendreports/attendreportsforms.h"
#include "awards/awardsforms.h"
#include "basedata/basedataforms.h"
#include "clubs/clubsforms.h"
#include "conduct/conductforms.h"
#include "services/servicesforms.h"
#include "shell/formregistry.h"
#include "shell/shellforms.h"

namespace lumhold::app {

inline void registerAllForms(shell::FormRegistry& registry) {
    shell::registerShellForms(registry);
    basedata::registerBaseDataForms(registry);
    attendance::registerAttendanceForms(registry);
    attendreports::registerAttendReportForms(registry);
    awards::registerAwardsForms(registry);
    conduct::registerConductForms(registry);
    clubs::registerClubForms(registry);
    services::registerServicesForms(registry);
}

}  // namespace lumhold::app
