// The menu in a run of the program: after the sign-in it shows its tree in the
// application window, a choice opens the settings form beside it, and the settings form's
// "存儲" changes the running term and the window's title while "暫存" changes them
// without writing; the menu's exit ends the run.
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
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace lumhold::shell {
namespace {

// Clicks the tree's item of entry `index` where the person would.
void clickEntry(MainMenu* menu, int index) {
    QTreeWidget* tree = menu->tree();
    tree->scrollToItem(menu->item(index));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(menu->item(index)).center());
}

TEST(MenuRun, AfterTheSignInTheMenuOpensTheSettingsFormWhichAppliesTheTerm) {
    QTemporaryDir root;
    lib::ScopedSession session{lib::Session{}};
    lib::ScopedScriptedUi ui;
    {
        QFile f(root.filePath(QStringLiteral("sch")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes =
            "lumhold-settings 1\n"
            "s_ttl\tC\t國立桐林高級工商職業學校\n"
            "s_year\tN\t115\n"
            "s_ul\tN\t1\n"
            "s_exam\tN\t1\n"
            "s_pind\tC\t8\n";
        for (const char* divisor :
             {"s_abs1", "s_abs2", "s_abs3", "s_abs4", "s_abs5", "s_abs6", "s_abs7", "s_abs8"}) {
            bytes += QByteArray(divisor) + "\tN\t3\n";
        }
        f.write(bytes);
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
    bool treeShown = false;
    QString savedTitle;
    QString keptTitle;
    QByteArray afterSave;
    QByteArray afterKeep;
    QStringList boxesBeforeExit;
    const auto fileBytes = [&root] {
        QFile f(root.filePath(QStringLiteral("sch")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTimer::singleShot(0, [&] {
        AppWindow* w = start.window();
        auto* menu = w->findChild<MainMenu*>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        for (QTreeWidgetItemIterator it(menu->tree()); *it != nullptr; ++it) {
            ++entries;
        }
        treeShown =
            menu->tree()->isVisible() && !menu->tree()->visualItemRect(menu->item(2)).isEmpty();

        // 公用變數設定: "存儲" with the second semester.
        clickEntry(menu, 2);
        auto* form = w->findChild<PubvarWindow*>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(w->area()->subWindowList().size(), 2);
        form->options(QStringLiteral("s_ul"))->button(2)->click();
        form->saveButton()->click();
        savedTitle = w->windowTitle();
        afterSave = fileBytes();

        // Again: "暫存" with year 90 and nine periods a day; the file stays as it was.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clickEntry(menu, 2);
        form = w->findChild<PubvarWindow*>();
        ASSERT_NE(form, nullptr);
        form->yearBox()->setValue(90);
        form->lineEdit(QStringLiteral("s_pind"))->selectAll();
        QTest::keyClicks(form->lineEdit(QStringLiteral("s_pind")), "9");
        form->keepButton()->click();
        keptTitle = w->windowTitle();
        afterKeep = fileBytes();

        // The daily entry follows the stored eight periods, not the kept nine.
        clickEntry(menu, 14);
        boxesBeforeExit = ui.messageTexts();

        ui.answers = {lib::Answer::Yes};
        menu->exitButton()->click();
    });
    EXPECT_EQ(start.exec(root.path()), 0);
    EXPECT_EQ(entries, 70);
    EXPECT_TRUE(treeShown);
    EXPECT_EQ(savedTitle.toStdString(),
              std::string("Tamrel生活輔導管理系統(學年學分版)國立桐林高級工商職業學校"
                          "<115學年度第2學期第1考次>"));
    EXPECT_EQ(keptTitle.toStdString(),
              std::string("Tamrel生活輔導管理系統(學年學分版) (國立桐林高級工商職業學校"
                          "<90學年度第2學期第1考次>)"));
    EXPECT_EQ(afterKeep, afterSave);
    EXPECT_EQ(lib::session().gvaryear(), QStringLiteral("90"));
    EXPECT_EQ(lib::session().gvarul(), QStringLiteral("2"));
    const lib::Settings stored = *lib::readSettings();
    EXPECT_EQ(stored.value("s_ul"), lib::SettingValue(2.0));
    EXPECT_EQ(stored.value("s_year"), lib::SettingValue(115.0));
    EXPECT_EQ(stored.value("s_pind"), lib::SettingValue(8.0));
    // The one box before the exit question: entry 14's form for eight periods opened
    // and, this root having no data folder, told which table it could not open (the
    // form for nine periods is not built, and would have said so).
    ASSERT_EQ(boxesBeforeExit.size(), 1);
    EXPECT_TRUE(boxesBeforeExit[0].contains(QStringLiteral("class.dbf")))
        << boxesBeforeExit[0].toStdString();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("要離開了嗎?別忘了要定期備份資料哦!"));

    // The next start derives the stored term, not the kept year.
    const text::Result<lib::TermKeys> next = lib::termKeysFromSettings(stored);
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(next->gvaryear, QStringLiteral("15"));
    EXPECT_EQ(next->gvarul, QStringLiteral("2"));
}

}  // namespace
}  // namespace lumhold::shell
