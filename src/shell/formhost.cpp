// The real form host: modeless forms become windows beside the others (sub-windows of the
// work area when there is one), modal forms run in a local event loop until they close.
#include "shell/formhost.h"

#include "shell/app_window.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace lumhold::shell {

namespace {

// Ends a local event loop when the watched form is hidden (closed) or destroyed. A hide
// the window system sends (the window minimised) leaves the form open.
class CloseWatcher : public QObject {
  public:
    CloseWatcher(QWidget* form, QEventLoop* loop) : loop_(loop) {
        form->installEventFilter(this);
        connect(form, &QObject::destroyed, loop, &QEventLoop::quit);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            loop_->quit();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEventLoop* loop_;
};

}  // namespace

void WindowFormHost::showModeless(std::unique_ptr<QWidget> form) {
    if (form == nullptr) {
        return;
    }
    QWidget* w = form.release();
    if (window_ != nullptr) {
        FormOptions options;
        if (const QVariant closable = w->property(kFormClosableProperty); closable.isValid()) {
            options.closable = closable.toBool();
        }
        options.centred = w->property(kFormCentredProperty).toBool();
        window_->openForm(w, options);
        return;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void WindowFormHost::runModal(std::unique_ptr<QWidget> form) {
    if (form == nullptr) {
        return;
    }
    // The host deletes the form itself once the loop has ended, so that a form that
    // deletes itself on close does not leave the pointer dangling.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QWidget> guard(form.get());
    if (auto* dialog = qobject_cast<QDialog*>(form.get())) {
        if (window_ != nullptr) {
            window_->runModal(dialog);
        } else {
            dialog->exec();
        }
    } else {
        if (window_ != nullptr) {
            form->setParent(window_, form->windowFlags() | Qt::Dialog);
        }
        form->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        CloseWatcher watcher(form.get(), &loop);
        form->show();
        if (guard != nullptr && guard->isVisible()) {
            loop.exec();
        }
    }
    if (guard == nullptr) {
        (void)form.release();  // it deleted itself
    }
}

}  // namespace lumhold::shell
