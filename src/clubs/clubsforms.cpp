// Registration of the club forms, one call per form.
#include "clubs/clubsforms.h"

#include "clubs/clsltgrp_window.h"
#include "clubs/grpbase_window.h"
#include "clubs/grptask_lst.h"
#include "clubs/learn_lst.h"
#include "clubs/stutask_lst.h"
#include "lib/workspace.h"

namespace lumhold::clubs {

void registerClubForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("grpbase"),
                          [] { return GrpbaseWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("clsltgrp"),
                          [] { return ClsltgrpWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("stutask_lst"), [] { return createStutaskLst(lib::workspace()); });
    registry.registerForm(QStringLiteral("grptask_lst"), [] { return createGrptaskLst(lib::workspace()); });
    registry.registerForm(QStringLiteral("grp_lst"), [] { return createGrpLst(lib::workspace()); });
    registry.registerForm(QStringLiteral("learn_lst"), [] { return createLearnLst(lib::workspace()); });
}

}  // namespace lumhold::clubs
