// Where the forms the menu opens are shown. The menu's logic hands a new form window to a
// host, either to stand beside the others or to run modal until it closes; tests use a host
// that records what it was given, the program one that shows real windows.
#pragma once

#include <QWidget>

#include <memory>

class QMdiArea;

namespace lumhold::shell {

class FormHost {
  public:
    virtual ~FormHost() = default;

    // Shows `form` as an ordinary window beside the others and returns at once. The host
    // owns it from now on and deletes it when it closes.
    virtual void showModeless(std::unique_ptr<QWidget> form) = 0;

    // Shows `form` modal and returns only when it has closed (or been hidden); the form is
    // deleted by then.
    virtual void runModal(std::unique_ptr<QWidget> form) = 0;
};

// Shows forms as real windows: modeless forms inside `area` when one is given (the
// application window's work area), else as top-level windows; modal forms always as
// top-level windows modal to the whole application.
class WindowFormHost : public FormHost {
  public:
    explicit WindowFormHost(QMdiArea* area = nullptr) : area_(area) {}

    void showModeless(std::unique_ptr<QWidget> form) override;
    void runModal(std::unique_ptr<QWidget> form) override;

    void setArea(QMdiArea* area) { area_ = area; }

  private:
    QMdiArea* area_;
};

}  // namespace lumhold::shell
