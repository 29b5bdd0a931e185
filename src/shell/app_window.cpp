#include "shell/app_window.h"

#include "lib/qt_ui.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace lumhold::shell {

namespace {

AppWindow* theWindow = nullptr;

// Closes nothing while the system runs: the event is eaten before the form sees it.
class NoClose : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            AppWindow* w = appWindow();
            if (w != nullptr && w->running()) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

const Qt::WindowFlags kRunningFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint;

}  // namespace

AppWindow::AppWindow() : area_(new QMdiArea(this)) {
    area_->setBackground(QColor(100, 130, 160));
    area_->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(area_);
    theWindow = this;
    lib::qtUi().setParentWidget(this);
}

AppWindow::~AppWindow() {
    if (theWindow == this) {
        theWindow = nullptr;
        lib::qtUi().setParentWidget(nullptr);
    }
}

AppWindow* appWindow() {
    return theWindow;
}

QMdiSubWindow* AppWindow::openForm(QWidget* form, FormOptions options) {
    Qt::WindowFlags flags = Qt::SubWindow;
    if (!options.closable) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    }
    QMdiSubWindow* sub = area_->addSubWindow(form, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A form that closes itself (its exit button) takes its window with it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    if (!options.closable) {
        sub->installEventFilter(new NoClose(sub));
    }
    if (options.centred) {
        sub->adjustSize();
        const QSize room = area_->viewport()->size();
        sub->move(std::max(0, (room.width() - sub->width()) / 2),
                  std::max(0, (room.height() - sub->height()) / 2));
    }
    sub->show();
    form->setFocus();
    return sub;
}

int AppWindow::runModal(QDialog* dialog) {
    if (dialog->parentWidget() == nullptr) {
        dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog->exec();
}

void AppWindow::beginRun() {
    running_ = true;
    const bool shown = isVisible();
    setWindowFlags(kRunningFlags);
    if (shown) {
        showMaximized();
    }
}

void AppWindow::endRun() {
    running_ = false;
    const bool shown = isVisible();
    setWindowFlags(Qt::Window);
    if (shown) {
        showMaximized();
    }
}

void AppWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void applyTerm(const lib::TermKeys& term, const QString& fullTitle, bool provisional) {
    lib::session().term = term;
    if (AppWindow* w = appWindow()) {
        w->setWindowTitle(provisional ? lib::provisionalApplicationTitle(fullTitle, term)
                                      : lib::applicationTitle(fullTitle, term));
    }
}

}  // namespace lumhold::shell
