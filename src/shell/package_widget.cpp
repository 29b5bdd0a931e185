/*
 * Shows the backup form as a window and keeps form and boxes in step. The boxes start with the
 * form's texts, and each edit is copied back at once, so a run works on `form_` without reading
 * the boxes. The other direction needs a handler: the folder button changes the form first and
 * then refreshes its box. The check box both sets a flag in the form and enables the second
 * archive's controls.
 */
#include "shell/package_widget.h"

#include "lib/caption.h"
#include "lib/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::shell {

PackageWindow::PackageWindow(Package form, QWidget* parent)
    : QWidget(parent), form_(std::move(form)) {
    setObjectName(QStringLiteral("package"));
    setWindowTitle(packagetext::kCaption);

    auto* explain = new QLabel(packagetext::kExplanation, this);
    explain->setWordWrap(true);
    output_ = new QLineEdit(form_.output, this);
    source_ = new QLineEdit(form_.source, this);
    velunor_ = new QCheckBox(packagetext::kVelunor, this);
    webOutput_ = new QLineEdit(form_.webOutput, this);
    webSource_ = new QLineEdit(form_.webSource, this);
    folder_ = new QToolButton(this);
    folder_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    folder_->setToolTip(packagetext::kFolderTip);
    run_ = new QPushButton(lib::accessCaption(packagetext::kRun), this);

    auto* grid = new QGridLayout;
    // `row` moves on only with the last widget of a line: the first output label and its box both
    // take row 2, and the source label starts at 3.
    int row = 0;
    grid->addWidget(new QLabel(packagetext::kExplainLabel, this), row++, 0, 1, 3);
    grid->addWidget(explain, row++, 0, 1, 3);
    grid->addWidget(new QLabel(packagetext::kOutputLabel, this), row, 0);
    grid->addWidget(output_, row++, 1, 1, 2);
    grid->addWidget(new QLabel(packagetext::kSourceLabel, this), row, 0);
    grid->addWidget(source_, row++, 1, 1, 2);
    grid->addWidget(velunor_, row++, 0, 1, 3);
    grid->addWidget(new QLabel(packagetext::kOutputLabel, this), row, 0);
    grid->addWidget(webOutput_, row++, 1, 1, 2);
    grid->addWidget(new QLabel(packagetext::kVelunorSourceLabel, this), row, 0);
    grid->addWidget(webSource_, row, 1);
    grid->addWidget(folder_, row++, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(run_, 0, Qt::AlignHCenter);
    setMinimumWidth(520);

    // A new check box is unchecked and sends no `toggled`, so this call sets the starting state.
    // It also clears `form_.velunor`, whatever the opened form held.
    setWebEnabled(false);
    connect(velunor_, &QCheckBox::toggled, this, &PackageWindow::setWebEnabled);
    connect(output_, &QLineEdit::textEdited, this, [this](const QString& t) { form_.output = t; });
    connect(source_, &QLineEdit::textEdited, this, [this](const QString& t) { form_.source = t; });
    connect(webOutput_, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.webOutput = t; });
    connect(webSource_, &QLineEdit::textEdited, this,
            [this](const QString& t) { form_.webSource = t; });
    connect(folder_, &QToolButton::clicked, this, &PackageWindow::pickFolder);
    connect(run_, &QPushButton::clicked, this, &PackageWindow::runBackup);
}

std::unique_ptr<QWidget> PackageWindow::create() {
    text::Result<Package> form = Package::open();
    if (!form) {
        lib::showFailure(form.status());
        return nullptr;
    }
    return std::make_unique<PackageWindow>(std::move(*form));
}

// Switching off only disables the controls; the texts typed there stay in the form and return with
// the next tick.
void PackageWindow::setWebEnabled(bool on) {
    form_.velunor = on;
    webOutput_->setEnabled(on);
    webSource_->setEnabled(on);
    folder_->setEnabled(on);
}

void PackageWindow::pickFolder() {
    form_.pickFolder();
    // `setText` does not fire `textEdited`, so this refresh is not written back to the form.
    webSource_->setText(form_.webSource);
}

void PackageWindow::runBackup() {
    // After a false result the window stays open with its entries, ready for another try.
    if (form_.run()) {
        close();
    }
}

}  // namespace lumhold::shell
