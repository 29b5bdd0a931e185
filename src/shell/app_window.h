// The application window in which every form opens: the title of the title rule, the
// background colour red 100, green 130, blue 160, maximised, no menu bar or status bar,
// and no way to close it while the system runs (only the main menu's exit ends a run).
// Modeless forms open in its MDI area, side by side; modal ones over it.
#pragma once

#include "lib/session.h"
#include "lib/window_parts.h"

#include <QMainWindow>

class QDialog;
class QMdiArea;
class QMdiSubWindow;

namespace lumhold::shell {

// The dynamic properties a modeless form may carry to ask the form host for FormOptions
// (lib/window_parts.h).
using lib::kFormCentredProperty;
using lib::kFormClosableProperty;

struct FormOptions {
    // The form's window has a close box (the main menu's has none).
    bool closable = true;
    // Opened in the middle of the area at its own size, rather than where the area
    // puts the next window.
    bool centred = false;
};

class AppWindow : public QMainWindow {
    Q_OBJECT
  public:
    AppWindow();
    ~AppWindow() override;

    // Opens a modeless form beside the others; the window takes it over and deletes it
    // when it closes. Returns its window in the area.
    QMdiSubWindow* openForm(QWidget* form, FormOptions options = {});
    // Shows a modal form or dialog over the window and returns its exec() result.
    int runModal(QDialog* dialog);
    QMdiArea* area() const { return area_; }

    // The run: from beginRun() until endRun() the window cannot be closed. endRun() is
    // shut-down's first step: it gives the close box, the buttons and movability back.
    // Neither touches the event loop; the main menu's exit ends that.
    void beginRun();
    void endRun();
    bool running() const { return running_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QMdiArea* area_;
    bool running_ = false;
};

// The program's window, or nullptr outside a run (before start-up makes it).
AppWindow* appWindow();

// Sets the session's term keys and the window's title, as start-up does and the
// settings form does on "存儲" (provisional false) and "暫存" (provisional true).
void applyTerm(const lib::TermKeys& term, const QString& fullTitle, bool provisional = false);

}  // namespace lumhold::shell
