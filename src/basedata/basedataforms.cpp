// Registration of the school base data's menu forms, one call per form.
#include "basedata/basedataforms.h"

#include "basedata/classbase_form.h"
#include "basedata/classcadre_form.h"
#include "basedata/classlists_forms.h"
#include "basedata/classroster_form.h"
#include "basedata/codeforms.h"
#include "basedata/student_form_widget.h"
#include "lib/workspace.h"

namespace lumhold::basedata {

void registerBaseDataForms(shell::FormRegistry& registry) {
    registry.registerForm(QStringLiteral("class"),
                          [] { return ClassRosterWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("classbase"),
                          [] { return ClassBaseWindow::create(lib::workspace()); });
    registry.registerForm(QStringLiteral("peraddr"), []() -> std::unique_ptr<QWidget> {
        return StudentDataWindow::create(lib::workspace(), StudentFormKind::Contact);
    });
    // A double click on a seat list opens the contact form for that student, modal.
    setStudentFormOpener([](const QString& number, QWidget* parent) {
        (void)runStudentForm(lib::workspace(), StudentFormKind::Contact, number, parent);
    });
    // The class cadre form's double click opens the registrar's form for the student.
    setRegistrarFormOpener([](const QString& number, QWidget* parent) {
        (void)runStudentForm(lib::workspace(), StudentFormKind::Registrar, number, parent);
    });
    registerClassListForms(registry);
    registerCodeForms(registry);
}

}  // namespace lumhold::basedata
