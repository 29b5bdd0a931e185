#include "basedata/perdata_update_dialog.h"

#include "lib/session.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::basedata {

PerdataUpdateDialog::PerdataUpdateDialog(engine::Workspace& ws, QWidget* parent)
    : QDialog(parent), ws_(ws) {
    setWindowTitle(perdataUpdateText::kCaption);
    setModal(true);
    path_ = new QLineEdit(defaultUpdatePath(), this);
    path_->setObjectName(QStringLiteral("path"));
    path_->setAttribute(Qt::WA_InputMethodEnabled, false);
    import_ = new QPushButton(perdataUpdateText::kImport, this);
    import_->setAutoDefault(false);
    exit_ = new QPushButton(perdataUpdateText::kExit, this);
    exit_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import_);
    buttons->addWidget(exit_);
    auto* page = new QVBoxLayout(this);
    page->addWidget(path_);
    page->addLayout(buttons);
    connect(import_, &QPushButton::clicked, this, &PerdataUpdateDialog::runImport);
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, sizeHint().height());
}

void PerdataUpdateDialog::runImport() {
    last_ = runPerdataUpdate(path_->text(), ws_, lib::ui(), lib::session().rootFolder);
}

}  // namespace lumhold::basedata
