// Start-up in its order, the application window it dresses, and shut-down, with the
// login, the installation offer and the menu replaced where a test says so.
#include "shell/startup.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "shell/app_window.h"
#include "shell/login_dialog.h"
#include "shell/main_menu.h"
#include "tools/demo_school.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

namespace lumhold::shell {
namespace {

const QByteArray kSettings115 =
    "lumhold-settings 1\n"
    "s_ttl\tC\t  國立桐林高級工商職業學校 \n"
    "s_year\tN\t115\n"
    "s_ul\tN\t1\n"
    "s_exam\tN\t1\n";

const QString kTitle115 = QStringLiteral(
    "Tamrel生活輔導管理系統(學年學分版)國立桐林高級工商職業學校<115學年度第1學期第1考次>");

// A suite root, the scripted services and hooks that note what start-up asked for.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    void writeSettings(const QByteArray& bytes) {
        QFile f(root.filePath(QStringLiteral("sch")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Signs in with `level`, or fails when it is 0.
    StartHooks hooks(int level) {
        StartHooks h;
        h.offerInstallation = [this](const QString& folder) {
            steps << QStringLiteral("offer ") + folder;
            return false;
        };
        h.login = [this, level](AppWindow& w) {
            steps << QStringLiteral("login ") + w.windowTitle();
            if (level == 0) {
                return false;
            }
            lib::session().gvaracc = QStringLiteral("admin     ");
            lib::session().gvarlevel = level;
            return true;
        };
        h.openMenu = [this](AppWindow& w) {
            steps << QStringLiteral("menu");
            openMainMenu(w);
        };
        h.closeTables = [this] { steps << QStringLiteral("close tables"); };
        return h;
    }

    QTemporaryDir root;
    lib::ScopedScriptedUi ui;
    lib::ScopedSession session{lib::Session{}};
    QStringList steps;
};

TEST_F(StartupTest, DressesTheWindowByTheTitleRuleBeforeTheLogin) {
    writeSettings(kSettings115);
    Startup start(hooks(1));
    ASSERT_TRUE(start.prepare(root.path()));
    AppWindow* w = start.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), kTitle115);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(w->area()->background().color(), QColor(100, 130, 160));
    EXPECT_EQ(w->findChild<QMenuBar*>(), nullptr);
    EXPECT_EQ(w->findChild<QStatusBar*>(), nullptr);
    EXPECT_EQ(lib::session().gvaryear(), QStringLiteral("15"));
    EXPECT_EQ(lib::session().gvarul(), QStringLiteral("1"));
    EXPECT_EQ(lib::session().gvarexam(), QStringLiteral("1"));
    EXPECT_EQ(lib::session().rootFolder, QFileInfo(root.path()).absoluteFilePath());
    EXPECT_EQ(QDir::currentPath(), QFileInfo(root.path()).absoluteFilePath());

    // The close box does nothing during the run.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    ASSERT_TRUE(start.signIn());
    EXPECT_EQ(steps, QStringList{QStringLiteral("login ") + kTitle115});
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(StartupTest, ARefusedLoginEndsWithoutABox) {
    writeSettings(kSettings115);
    Startup start(hooks(0));
    EXPECT_EQ(start.exec(root.path()), 1);
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("login ") + kTitle115, QStringLiteral("close tables")}));
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(StartupTest, ALevelOtherThanOneOrFourIsRefusedAndTheMenuNeverOpens) {
    for (int level : {2, 3, 5}) {
        steps.clear();
        ui.calls.clear();
        writeSettings(kSettings115);
        Startup start(hooks(level));
        EXPECT_EQ(start.exec(root.path()), 1) << level;
        EXPECT_FALSE(steps.contains(QStringLiteral("menu"))) << level;
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{QStringLiteral("您並未被授權使用<生輔組>管理系統")})
            << level;
    }
}

TEST_F(StartupTest, TheRunEndsOnlyByTheMenusExitAnswerYes) {
    writeSettings(kSettings115);
    Startup start(hooks(4));
    ui.answers = {lib::Answer::No, lib::Answer::Yes};
    int presses = 0;
    bool openAfterNo = false;
    QPointer<QWidget> leftOpen;
    // Once the loop runs: close the window (nothing), press exit twice (No, then Yes)
    // with a form left open beside the menu.
    QTimer::singleShot(0, [&] {
        AppWindow* w = start.window();
        auto* exit = w->findChild<QPushButton*>();
        leftOpen = new QWidget;
        w->openForm(leftOpen);
        w->close();
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->text(), QStringLiteral("離開(&X)"));
        exit->click();
        ++presses;
        openAfterNo = w->running() && w->isVisible();
        exit->click();
        ++presses;
    });
    EXPECT_EQ(start.exec(root.path()), 0);
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(openAfterNo);
    const std::vector<lib::Message> boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0],
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Warning, lib::Buttons::YesNo,
                            QStringLiteral("要離開了嗎?別忘了要定期備份資料哦!")}));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("login ") + kTitle115, QStringLiteral("menu"),
                                  QStringLiteral("close tables")}));
    EXPECT_TRUE(leftOpen.isNull()) << "a form outlived the tables";
    EXPECT_TRUE(start.window()->area()->subWindowList().isEmpty());
    // After the exit the window may be closed again.
    EXPECT_FALSE(start.window()->running());
    EXPECT_TRUE(start.window()->close());
}

TEST_F(StartupTest, AFolderWithoutSettingsOffersAnInstallation) {
    Startup start(hooks(1));
    EXPECT_EQ(start.exec(root.path()), 1);
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("offer ") + QFileInfo(root.path()).absoluteFilePath(),
                           QStringLiteral("close tables")}));
    EXPECT_EQ(start.window(), nullptr);

    // An offer that makes the installation leads on to the login.
    steps.clear();
    StartHooks h = hooks(1);
    h.offerInstallation = [this](const QString&) {
        writeSettings(kSettings115);
        return true;
    };
    Startup made(h);
    EXPECT_TRUE(made.prepare(root.path()));
    EXPECT_EQ(made.window()->windowTitle(), kTitle115);
}

TEST_F(StartupTest, UnusableSettingsAreShownAndEndTheStart) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* mentions;
    };
    const Case cases[] = {
        {"damaged", "not a settings file\n", "sch"},
        {"no exam number", "lumhold-settings 1\ns_year\tN\t115\ns_ul\tN\t1\n", "s_exam"},
        {"semester 3", "lumhold-settings 1\ns_year\tN\t115\ns_ul\tN\t3\ns_exam\tN\t1\n", "學期"},
    };
    for (const Case& c : cases) {
        steps.clear();
        ui.calls.clear();
        writeSettings(c.bytes);
        Startup start(hooks(1));
        EXPECT_EQ(start.exec(root.path()), 1) << c.name;
        ASSERT_EQ(ui.messages().size(), 1u) << c.name;
        EXPECT_EQ(ui.messages()[0].icon, lib::Icon::Stop);
        EXPECT_TRUE(ui.messages()[0].text.contains(QString::fromUtf8(c.mentions)))
            << c.name << ": " << qPrintable(ui.messages()[0].text);
        EXPECT_EQ(steps, QStringList{QStringLiteral("close tables")}) << c.name;
    }
}

// What the README's run command does: the demo school, the program's own login over its
// `sirno`, the welcome box naming the level, the title of the title rule, the menu and
// its exit, and every table closed at the end.
TEST_F(StartupTest, TheDemoSchoolsAdministratorSignsInAndLeaves) {
    const auto demo = demo::makeDemoSchool(root.path());
    ASSERT_TRUE(demo) << demo.status().message().toStdString();
    StartHooks h = programHooks();
    bool closed = false;
    h.closeTables = [&closed, close = h.closeTables] {
        close();
        closed = true;
    };
    ui.answers = {lib::Answer::Ok, lib::Answer::Yes};
    QString titleAtLogin;
    // The login dialog comes up modal; type the demo account and press 確定. Then leave
    // through the menu's exit.
    std::function<void()> signIn = [&] {
        auto* dialog = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(5, signIn);
            return;
        }
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("檢查密碼"));
        titleAtLogin = appWindow()->windowTitle();
        dialog->accountBox()->setText(demo->account);
        dialog->passwordBox()->setText(demo->password);
        dialog->okButton()->click();
        QTimer::singleShot(0, [] {
            // A form of the run leaves a table open in the program's workspace.
            EXPECT_TRUE(lib::workspace().use(QStringLiteral("sirno.dbf"), {}).ok());
            auto* exit = appWindow()->findChild<QPushButton*>();
            ASSERT_NE(exit, nullptr);
            exit->click();
        });
    };
    QTimer::singleShot(0, signIn);
    Startup start(h);
    EXPECT_EQ(start.exec(root.path()), 0);
    EXPECT_EQ(titleAtLogin, kTitle115);
    EXPECT_EQ(start.window()->windowTitle(), kTitle115);
    const std::vector<lib::Message> boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0],
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Information, lib::Buttons::Ok,
                            QStringLiteral("歡迎進入本系統!\n使用者帳號：admin\n等級：管理者")}));
    EXPECT_EQ(boxes[1].text, QStringLiteral("要離開了嗎?別忘了要定期備份資料哦!"));
    EXPECT_EQ(lib::session().gvaracc, QStringLiteral("admin     "));
    EXPECT_EQ(lib::session().gvarlevel, 1);
    EXPECT_TRUE(closed);
    engine::OpenOptions exclusive;
    exclusive.share = engine::Share::Exclusive;
    EXPECT_TRUE(
        engine::Table::open(QDir(root.path()).filePath(QStringLiteral("data/sirno.dbf")), exclusive)
            .ok())
        << "a table of the run is still open";
}

TEST(AppWindowTest, FormsOpenSideBySideAndTheMenuCannotBeClosed) {
    AppWindow w;
    w.beginRun();
    w.show();
    auto* first = new QWidget;
    auto* second = new QWidget;
    auto* menu = new QWidget;
    QPointer<QMdiSubWindow> a = w.openForm(first);
    QPointer<QMdiSubWindow> b = w.openForm(second);
    QPointer<QMdiSubWindow> m = w.openForm(menu, {.closable = false, .centred = true});
    EXPECT_EQ(w.area()->subWindowList().size(), 3);
    EXPECT_TRUE(a->isVisible() && b->isVisible());

    EXPECT_FALSE(m->close());
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(m->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // A form that closes itself takes its window with it.
    first->close();
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(w.area()->subWindowList().size(), 2);

    w.endRun();
    EXPECT_TRUE(m->close());
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// An entry form, which has no close box, closed through its exit button left an empty
// frame with only a minimise button behind; such frames piled up.
TEST(AppWindowTest, AFormWithoutACloseBoxLeftAnEmptyFrameWhenItClosed) {
    AppWindow w;
    w.beginRun();
    w.show();
    QPointer<QMdiSubWindow> menu = w.openForm(new QWidget, {.closable = false, .centred = true});
    for (int round = 0; round < 3; ++round) {
        auto* entry = new QWidget;
        QPointer<QMdiSubWindow> frame = w.openForm(entry, {.closable = false});
        ASSERT_EQ(w.area()->subWindowList().size(), 2);
        EXPECT_FALSE(frame->close()) << "the close box's way stays shut";
        entry->close();  // its own exit button
        settle();
        EXPECT_TRUE(frame.isNull());
        EXPECT_EQ(w.area()->subWindowList().size(), 1);
    }
    EXPECT_FALSE(menu.isNull());
    w.endRun();
}

// Maximising one form and closing it made the menu and every later form open maximised;
// each form opens at its own size, in front of the others, active.
TEST(AppWindowTest, AMaximisedFormMadeEveryLaterFormOpenMaximised) {
    AppWindow w;
    w.beginRun();
    w.show();
    QPointer<QMdiSubWindow> menu = w.openForm(new QWidget, {.closable = false, .centred = true});
    auto* calendar = new QWidget;
    calendar->resize(300, 200);
    QPointer<QMdiSubWindow> big = w.openForm(calendar);
    big->showMaximized();
    ASSERT_TRUE(big->isMaximized());
    calendar->close();
    settle();
    ASSERT_TRUE(big.isNull());
    EXPECT_FALSE(menu->isMaximized());
    EXPECT_EQ(menu->windowState() & Qt::WindowMaximized, Qt::WindowNoState);

    for (int i = 0; i < 2; ++i) {
        auto* later = new QWidget;
        later->setMinimumSize(240, 160);
        QPointer<QMdiSubWindow> next = w.openForm(later);
        settle();
        EXPECT_FALSE(next->isMaximized());
        EXPECT_FALSE(menu->isMaximized());
        EXPECT_EQ(w.area()->activeSubWindow(), next.data());
        EXPECT_LT(next->width(), w.area()->viewport()->width());
        // In front of the menu: later in the area's stacking order.
        const QList<QMdiSubWindow*> stacked =
            w.area()->subWindowList(QMdiArea::StackingOrder);
        EXPECT_EQ(stacked.last(), next.data());
    }
    w.endRun();
}

TEST(AppWindowTest, ApplyingATermSetsTheKeysAndTheTitle) {
    lib::ScopedSession session{lib::Session{}};
    AppWindow w;
    const auto term = lib::makeTermKeys(89, 2, 1);
    ASSERT_TRUE(term.ok());
    applyTerm(*term, QStringLiteral(" 桐林高工 "));
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("Tamrel生活輔導管理系統(學年學分版)桐林高工<89學年度第2學期第1考次>"));
    EXPECT_EQ(lib::session().gvaryear(), QStringLiteral("89"));
    applyTerm(*term, QStringLiteral("桐林高工"), true);
    EXPECT_EQ(
        w.windowTitle(),
        QStringLiteral("Tamrel生活輔導管理系統(學年學分版) (桐林高工<89學年度第2學期第1考次>)"));
}

}  // namespace
}  // namespace lumhold::shell
