#include "awards/awardsforms.h"

#include "awards/award_window.h"
#include "awards/awpulst_window.h"
#include "awards/awpupost_window.h"
#include "awards/awpuwk_window.h"
#include "awards/calaw_window.h"
#include "awards/sheet_window.h"

namespace lumhold::awards {

void registerAwardsForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("awrec"), [] { return SheetEntryWindow::create(); });
    registry.registerForm(QStringLiteral("award"), [] { return AwardWindow::create(); });
    registry.registerForm(QStringLiteral("awpupost"), [] { return AwPuPostWindow::create(); });
    registry.registerForm(QStringLiteral("awpulst"), [] { return AwPuLstWindow::create(); });
    registry.registerForm(QStringLiteral("awpuwk"), [] { return AwPuWkWindow::create(); });
    registry.registerForm(QStringLiteral("calaw"), [] { return CalAwWindow::create(); });
}

}  // namespace lumhold::awards
