// The menu in a run of the program: after the sign-in it shows its tree in the
// application window, a choice opens the settings form beside it, and the settings form's
// "存儲" changes the running term and the window's title; the menu's exit ends the run.
#include "app/allforms.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "shell/app_window.h"
#include "shell/main_menu.h"
#include "shell/menuwidget.h"
#include "shell/pubvarwidget.h"
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace lumhold::shell {
namespace {

TEST(MenuRun, AfterTheSignInTheMenuOpensTheSettingsFormWhichAppliesTheTerm) {
    QTemporaryDir root;
    lib::ScopedSession session{lib::Session{}};
    lib::ScopedScriptedUi ui;
    {
        QFile f(root.filePath(QStringLiteral("sch")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "lumhold-settings 1\n"
            "s_ttl\tC\t國立桐林高級工商職業學校\n"
            "s_year\tN\t115\n"
            "s_ul\tN\t1\n"
            "s_exam\tN\t1\n"
            "s_pind\tC\t8\n");
    }
    if (!formRegistry().contains(QStringLiteral("pubvar"))) {
        app::registerAllForms(formRegistry());
    }

    StartHooks hooks;
    hooks.offerInstallation = [](const QString&) { return false; };
    hooks.login = [](AppWindow&) {
        lib::session().gvarlevel = 1;
        return true;
    };
    hooks.openMenu = openMainMenu;
    hooks.closeTables = [] {};
    Startup start(hooks);

    int entries = 0;
    QString title;
    QTimer::singleShot(0, [&] {
        AppWindow* w = start.window();
        auto* menu = w->findChild<MainMenu*>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        for (QTreeWidgetItemIterator it(menu->tree()); *it != nullptr; ++it) {
            ++entries;
        }
        // 公用變數設定
        QTreeWidget* tree = menu->tree();
        tree->scrollToItem(menu->item(2));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(menu->item(2)).center());
        auto* form = w->findChild<PubvarWidget*>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(w->area()->subWindowList().size(), 2);
        form->options(QStringLiteral("s_ul"))->button(2)->click();
        form->saveButton()->click();
        title = w->windowTitle();

        ui.answers = {lib::Answer::Yes};
        menu->exitButton()->click();
    });
    EXPECT_EQ(start.exec(root.path()), 0);
    EXPECT_EQ(entries, 70);
    EXPECT_EQ(lib::session().gvarul(), QStringLiteral("2"));
    EXPECT_EQ(title.toStdString(),
              std::string("Tamrel生活輔導管理系統(學年學分版)國立桐林高級工商職業學校"
                          "<115學年度第2學期第1考次>"));
    const lib::Settings stored = *lib::readSettings();
    EXPECT_EQ(stored.value("s_ul"), lib::SettingValue(2.0));
    EXPECT_EQ(stored.value("s_pind"), lib::SettingValue(8.0));
}

}  // namespace
}  // namespace lumhold::shell
