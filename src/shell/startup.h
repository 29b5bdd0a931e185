// Start-up and shut-down: the one way into the system. In order: the environment,
// the term keys, the settings file (or the offer to make an installation), the window
// dressed by the title rule, the login, the level test, the main menu and the event
// loop; at the end every table is closed.
#pragma once

#include "shell/app_window.h"

#include <QString>

#include <functional>
#include <memory>

namespace lumhold::shell {

// The steps that talk to the person or to the tables, replaceable in tests.
struct StartHooks {
    // A folder without a settings file: offers to make an installation there; true when
    // one was made.
    std::function<bool(const QString& root)> offerInstallation;
    // Shows the login dialog over the window and returns its result.
    std::function<bool(AppWindow& window)> login;
    // Opens the main menu.
    std::function<void(AppWindow& window)> openMenu;
    // Closes every open table (shut-down, also after a start that ended early).
    std::function<void()> closeTables;
};

// The program's own: the first-start dialog, the login over `sirno`, the main menu and
// the program's workspace (lib/workspace.h), whose tables shut-down flushes and closes; a
// flush that fails is shown in a stop box.
StartHooks programHooks();

class Startup {
  public:
    explicit Startup(StartHooks hooks);
    ~Startup();

    // Steps 1 to 6 for the suite root `root`. False when the program is to end (any
    // box has been shown).
    bool prepare(const QString& root);
    // Steps 7 and 8: the login and the level test. False when the program is to end.
    bool signIn();
    // Step 9: opens the menu and runs the event loop until the menu's exit; returns the
    // loop's code.
    int run();
    // Shut-down: gives the window its close box back, puts away the forms still open
    // (their windows deleted, no closing step of theirs run) and closes every table.
    void shutDown();

    // The whole of it, with the exit code of the program: 0 after a normal shut-down,
    // 1 when start-up ended the program (the login did not succeed, a level refused, no
    // usable settings file).
    int exec(const QString& root);

    AppWindow* window() const { return window_.get(); }

  private:
    StartHooks hooks_;
    std::unique_ptr<AppWindow> window_;
};

}  // namespace lumhold::shell
