// Registration of the school base data's menu forms, one call per form.
#include "basedata/basedataforms.h"

#include "basedata/classbase_form.h"
#include "basedata/classlists_forms.h"
#include "basedata/classroster_form.h"
#include "lib/workspace.h"

namespace lumhold::basedata {

void registerBaseDataForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("class"),
                          [] { return ClassRosterForm::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("classbase"),
                          [] { return ClassBaseForm::create(lib::workspace()); });
    registerClassListForms(registry);
}

}  // namespace lumhold::basedata
