// Opens the main menu in the application window after a successful sign-in: the tree of
// the menu's forms over the program's form registry, the stored settings read before each
// choice, forms opened in the window's work area, and the exit that ends the run.
#include "shell/main_menu.h"

#include "lib/session.h"
#include "shell/app_window.h"
#include "shell/formregistry.h"
#include "shell/menuwidget.h"

#include <QCoreApplication>

namespace lumhold::shell {

void openMainMenu(AppWindow& window) {
    auto* menu = new MainMenu(readStoredPeriods, std::make_unique<WindowFormHost>(&window),
                              formRegistry(), menuPictureFolder(lib::session().rootFolder));
    // The exit ends start-up's event loop; shut-down then gives the window back its close
    // box and closes the tables.
    QObject::connect(menu, &MainMenu::exitConfirmed, &window, [] { QCoreApplication::exit(0); });
    window.openForm(menu, {.closable = false, .centred = true});
}

}  // namespace lumhold::shell
