#include "awards/awardforms.h"

#include "awards/awrec_widget.h"

namespace lumhold::awards {

void registerAwardForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("awrec"), [] { return AwrecForm::create(); });
}

}  // namespace lumhold::awards
