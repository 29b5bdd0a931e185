// Where the forms the menu opens are shown. The menu's logic hands a new form window to a
// host, either to stand beside the others or to run modal until it closes; tests use a host
// that records what it was given, the program one that shows real windows.
#pragma once

#include <QWidget>

#include <memory>

namespace lumhold::shell {

class AppWindow;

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

// Shows forms as real windows: modeless forms in the application window's work area
// (top-level windows when there is no application window), modal forms over it, modal
// to the whole application.
class WindowFormHost : public FormHost {
  public:
    // `window` must outlive the host; null: plain top-level windows.
    explicit WindowFormHost(AppWindow* window = nullptr) : window_(window) {}

    void showModeless(std::unique_ptr<QWidget> form) override;
    void runModal(std::unique_ptr<QWidget> form) override;

  private:
    AppWindow* window_;
};

}  // namespace lumhold::shell
