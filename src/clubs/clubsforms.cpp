// Registration of the club forms, one call per form.
#include "clubs/clubsforms.h"

#include "clubs/clsltgrp_window.h"
#include "clubs/grpbase_window.h"
#include "lib/workspace.h"

namespace lumhold::clubs {

void registerClubForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("grpbase"),
                          [] { return GrpbaseWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("clsltgrp"),
                          [] { return ClsltgrpWindow::create(lib::workspace()); });
}

}  // namespace lumhold::clubs
