// Registration of the shell's own menu forms, one call per form.
#include "shell/shellforms.h"

#include "shell/pubvarwidget.h"

namespace lumhold::shell {

void registerShellForms(FormRegistry& registry) {
    registry.registerForm(QStringLiteral("pubvar"), [] { return PubvarWidget::create(); });
}

}  // namespace lumhold::shell
