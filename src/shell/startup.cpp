#include "shell/startup.h"

#include "lib/desktop.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "shell/first_start.h"
#include "shell/login.h"
#include "shell/login_dialog.h"
#include "shell/main_menu.h"
#include "shell/sirno.h"
#include "text/winpath.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace lumhold::shell {

namespace {

bool loginOverSirno(AppWindow& window) {
    text::Result<std::unique_ptr<Accounts>> accounts = openSirno(lib::session().dataFolder());
    if (!accounts) {
        lib::showFailure(accounts.status());
        return false;
    }
    return runLogin(**accounts, &window);
}

}  // namespace

StartHooks programHooks() {
    StartHooks h;
    h.offerInstallation = [](const QString& root) { return offerInstallation(root); };
    h.login = loginOverSirno;
    h.openMenu = openMainMenu;
    h.closeTables = [] {
        if (const text::Status closed = lib::closeWorkspace(); !closed.ok()) {
            lib::showFailure(closed);
        }
    };
    return h;
}

Startup::Startup(StartHooks hooks) : hooks_(std::move(hooks)) {}

Startup::~Startup() = default;

bool Startup::prepare(const QString& root) {
    // 1. The environment: the start folder is the default folder and search path;
    // Qt's texts in Traditional Chinese; only the menu's exit ends the run.
    const QString absolute = QFileInfo(root).absoluteFilePath();
    if (!QDir(absolute).exists() || !QDir::setCurrent(absolute)) {
        lib::ui().stop(lib::kBoxTitle, QStringLiteral("找不到資料夾 %1").arg(absolute));
        return false;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    lib::installStandardTranslations();
    lib::installFontSubstitutes();

    // 2. The term keys and the user's keys, empty.
    lib::Session& s = lib::session();
    s = lib::Session{};
    s.rootFolder = absolute;

    // 3. Tables open shared: the engine's default.

    // 4. The settings file, or an installation made first.
    text::Result<lib::Settings> settings = lib::readSettings();
    if (!settings && settings.status().kind() == text::Status::Kind::NotFound) {
        if (!hooks_.offerInstallation || !hooks_.offerInstallation(absolute)) {
            return false;
        }
        settings = lib::readSettings();
    }
    if (!settings) {
        lib::showFailure(settings.status());
        return false;
    }
    // A setting of the wrong type is named now, with its file, not left for a form to
    // find missing; the program still starts (the settings form can put it right).
    (void)lib::showFailure(lib::checkSettingTypes(*settings, lib::settingsPath()));

    // 5. The term keys.
    const text::Result<lib::TermKeys> term = lib::termKeysFromSettings(*settings);
    if (!term) {
        lib::showFailure(term.status());
        return false;
    }

    // 6. The window, maximised, not to be closed during the run.
    window_ = std::make_unique<AppWindow>();
    if (const std::optional<QString> icon = text::findNoCase(absolute, u"drag.ico")) {
        window_->setWindowIcon(QIcon(*icon));
    }
    applyTerm(*term, settings->text(QStringLiteral("s_ttl")).value_or(QString()));
    window_->beginRun();
    // Where no window manager maximises it, the window still covers the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window_->setGeometry(screen->availableGeometry());
    }
    window_->showMaximized();
    return true;
}

bool Startup::signIn() {
    // 7. The login: a false result ends the program without a further box.
    if (!hooks_.login || !hooks_.login(*window_)) {
        return false;
    }
    // 8. The level test.
    return admitLevel(lib::session().gvarlevel);
}

int Startup::run() {
    if (hooks_.openMenu) {
        hooks_.openMenu(*window_);
    }
    return QApplication::exec();
}

void Startup::shutDown() {
    // The window's close box, buttons and movability back, then every table closed.
    if (window_ && window_->running()) {
        window_->endRun();
    }
    // Forms still open are put away without their closing steps (nothing is asked after
    // the exit), before the tables they work on are closed under them.
    if (window_) {
        for (QMdiSubWindow* sub : window_->area()->subWindowList()) {
            delete sub;
        }
    }
    if (hooks_.closeTables) {
        hooks_.closeTables();
    }
}

int Startup::exec(const QString& root) {
    if (!prepare(root)) {
        shutDown();
        return 1;
    }
    if (!signIn()) {
        shutDown();
        return 1;
    }
    const int code = run();
    shutDown();
    return code;
}

}  // namespace lumhold::shell
