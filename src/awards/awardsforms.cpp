#include "awards/awardsforms.h"

#include "awards/sheet_window.h"

namespace lumhold::awards {

void registerAwardsForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("awrec"), [] { return SheetEntryWindow::create(); });
}

}  // namespace lumhold::awards
