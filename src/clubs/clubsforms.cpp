// Registration of the club forms, one call per form.
#include "clubs/clubsforms.h"

#include "clubs/clsltgrp_window.h"
#include "clubs/grpabs_window.h"
#include "clubs/grpbase_window.h"
#include "clubs/grpmag_window.h"
#include "clubs/grpmerge_window.h"
#include "clubs/grptask_lst.h"
#include "clubs/grpyrul_window.h"
#include "clubs/learn_lst.h"
#include "clubs/scoxlstp_window.h"
#include "clubs/stutask_lst.h"
#include "lib/session.h"
#include "lib/workspace.h"

namespace lumhold::clubs {

void registerClubForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("grpbase"),
                          [] { return GrpbaseWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("clsltgrp"),
                          [] { return ClsltgrpWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("grpmag"),
                          [] { return GrpmagWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("grpabs"), [] { return GrpabsWindow::create(); });
    registry.registerForm(QStringLiteral("scoxlstp"), [] {
        return basedata::openClassListWindow<ScoxlstpDialog>();
    });
    registry.registerForm(QStringLiteral("grpmerge"), [] {
        return std::make_unique<GrpmergeDialog>(lib::workspace(), lib::session().term);
    });
    registry.registerForm(QStringLiteral("grpyrul"), [] {
        return std::make_unique<GrpyrulDialog>(lib::workspace(), lib::session().term);
    });
    registry.registerForm(QStringLiteral("stutask_lst"), [] { return createStutaskLst(lib::workspace()); });
    registry.registerForm(QStringLiteral("grptask_lst"), [] { return createGrptaskLst(lib::workspace()); });
    registry.registerForm(QStringLiteral("grp_lst"), [] { return createGrpLst(lib::workspace()); });
    registry.registerForm(QStringLiteral("learn_lst"), [] { return createLearnLst(lib::workspace()); });
}

}  // namespace lumhold::clubs
