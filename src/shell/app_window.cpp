#include "shell/app_window.h"

#include "lib/qt_ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>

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
    // A window maximised by the person stays the only one: the area would otherwise
    // maximise every window activated after it (the menu, each form opened later).
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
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
    // A form that closes itself (its exit button) takes its window with it, the close
    // box's guard included: a window without a close box must not outlive its form as
    // an empty frame.
    form->setAttribute(Qt::WA_DeleteOnClose);
    NoClose* guard = options.closable ? nullptr : new NoClose(sub);
    if (guard != nullptr) {
        sub->installEventFilter(guard);
    }
    connect(
        form, &QObject::destroyed, sub,
        [sub, guard] {
            if (guard != nullptr) {
                sub->removeEventFilter(guard);
            }
            // The frame of a maximised form goes back to normal first, so the area
            // passes no maximised state on to the window activated next.
            if (sub->isMaximized()) {
                sub->showNormal();
            }
            sub->close();
        },
        Qt::QueuedConnection);
    // Every form opens at its own size (never maximised after another form was),
    // centred where it asks to be, in front of the others with the focus.
    const QSize room = area_->viewport()->size();
    if (options.centred) {
        // At its own size: the size the form gave itself, else the one it asks for.
        if (!form->testAttribute(Qt::WA_Resized)) {
            sub->adjustSize();
        } else {
            sub->resize(sub->size().expandedTo(sub->sizeHint()));
        }
        sub->move(std::max(0, (room.width() - sub->width()) / 2),
                  std::max(0, (room.height() - sub->height()) / 2));
    } else if (!room.isEmpty()) {
        // Where the area puts the next window, but never running off its edge.
        sub->move(std::clamp(sub->x(), 0, std::max(0, room.width() - sub->width())),
                  std::clamp(sub->y(), 0, std::max(0, room.height() - sub->height())));
    }
    sub->showNormal();
    const auto toFront = [this, sub = QPointer<QMdiSubWindow>(sub)] {
        if (sub != nullptr && sub->widget() != nullptr) {
            sub->raise();
            area_->setActiveSubWindow(sub);
            sub->widget()->setFocus();
        }
    };
    toFront();
    // Once more when the event that opened it is over, and after a double-click's time:
    // the rest of the click (or the second click of a double-click) on the menu would
    // otherwise bring the menu back in front of the new form.
    QTimer::singleShot(0, this, toFront);
    QTimer::singleShot(QApplication::doubleClickInterval() + 50, this, toFront);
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
