#include "awards/awardsforms.h"

#include "awards/award_window.h"
#include "awards/sheet_window.h"

namespace lumhold::awards {

void registerAwardsForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("awrec"), [] { return SheetEntryWindow::create(); });
    registry.registerForm(QStringLiteral("award"), [] { return AwardWindow::create(); });
}

}  // namespace lumhold::awards
