/*
 * Puts a Pack behind a folder box, a file label and a start button. In create the other forms
 * close first, then Pack::open closes the tables, and the window is built last. A click runs the
 * whole job inside the button's handler, with progress calling back into the label.
 */
#include "shell/reorganise_widget.h"

#include "lib/caption.h"
#include "lib/workspace.h"
#include "shell/app_window.h"
#include "shell/maintenance_catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::shell {

PackWindow::PackWindow(Pack form, QWidget* parent) : QWidget(parent), form_(std::move(form)) {
    setObjectName(QStringLiteral("pack"));
    setWindowTitle(packtext::kCaption);

    // Reads the member, since the parameter has already been moved from.
    folder_ = new QLineEdit(form_.folder, this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(packtext::kFolderLabel, this));
    folderRow->addWidget(folder_, 1);

    file_ = new QLabel(this);
    // File names come from the disk; as plain text, one with "<b>" in it is shown literally.
    file_->setTextFormat(Qt::PlainText);
    auto* warning = new QLabel(packtext::kWarning, this);
    warning->setTextFormat(Qt::PlainText);  // "<系統>" is text, not a tag
    warning->setWordWrap(true);
    run_ = new QPushButton(lib::accessCaption(packtext::kRun), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(new QLabel(packtext::kFileLabel, this));
    layout->addWidget(file_);
    layout->addWidget(warning);
    layout->addLayout(buttons);

    form_.progress = [this](const QString& name) {
        file_->setText(name);
        // The run keeps the event loop from turning, so the new name is painted at once; the
        // update setText schedules would have to wait.
        file_->repaint();
    };
    connect(run_, &QPushButton::clicked, this, &PackWindow::runReorganisation);
}

// The reorganisation closes every table, so the forms still open in the window (all but
// the main menu) are closed first: left open, they would work on tables closed under them.
static void closeOtherForms() {
    AppWindow* window = appWindow();
    if (window == nullptr) {
        return;
    }
    // subWindowList returns a list of its own, so closing windows does not disturb the loop. A
    // subwindow without a widget is closed too.
    for (QMdiSubWindow* sub : window->area()->subWindowList()) {
        if (sub->widget() == nullptr || sub->widget()->objectName() != QStringLiteral("lumhold")) {
            sub->close();
        }
    }
}

std::unique_ptr<QWidget> PackWindow::create() {
    closeOtherForms();
    Pack form = Pack::open(lib::workspace());
    form.catalog = maintenanceCatalog();
    return std::make_unique<PackWindow>(std::move(form));
}

void PackWindow::runReorganisation() {
    // The box is read at each click, so a folder corrected after a failed run is used by the next
    // one.
    form_.folder = folder_->text();
    run_->setEnabled(false);
    const bool done = form_.run();
    run_->setEnabled(true);
    if (done) {
        close();
    }
}

}  // namespace lumhold::shell
