#include "conduct/conductforms.h"

#include "conduct/dprove_window.h"
#include "conduct/dsco_window.h"
#include "conduct/dscoprn1_window.h"
#include "conduct/dscoprn2_window.h"
#include "conduct/dscoprn_window.h"
#include "conduct/dscostat_window.h"
#include "conduct/dscoxlst_window.h"
#include "conduct/grpsco_window.h"
#include "conduct/ndsco_window.h"

namespace lumhold::conduct {

void registerConductForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("dsco"), [] { return ConductWorksheetWindow::create(); });
    registry.registerForm(QStringLiteral("dscoprn"),
                          [] { return basedata::openClassListWindow<GradeSheetWindow>(); });
    registry.registerForm(QStringLiteral("dscoprn1"),
                          [] { return basedata::openClassListWindow<ExcellentListWindow>(); });
    registry.registerForm(QStringLiteral("dscoprn2"),
                          [] { return basedata::openClassListWindow<FailingListWindow>(); });
    registry.registerForm(QStringLiteral("dscostat"),
                          [] { return basedata::openClassListWindow<DisciplineStatsWindow>(); });
    registry.registerForm(QStringLiteral("ndsco"),
                          [] { return basedata::openClassListWindow<TopListWindow>(); });
    registry.registerForm(QStringLiteral("dscoxlst"),
                          [] { return basedata::openClassListWindow<ReturnSlipDialog>(); });
    registry.registerForm(QStringLiteral("dprove"), [] { return SummaryWindow::create(); });
    registry.registerForm(QStringLiteral("grpsco"), [] { return GroupScoreWindow::create(); });
}

}  // namespace lumhold::conduct
