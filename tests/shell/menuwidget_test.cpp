// The main menu form: the outline filled from the table, the pictures of expanding and
// collapsing, a click that opens a form, modal forms that hold the menu until they close,
// and the exit button with its question.
#include "shell/menuwidget.h"

#include "lib/ui.h"
#include "shell/app_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace lumhold::shell {
namespace {

using lib::Answer;
using lib::ScopedScriptedUi;

std::unique_ptr<QWidget> standIn(const QString& name) {
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    return w;
}

class RecordingHost : public FormHost {
  public:
    void showModeless(std::unique_ptr<QWidget> form) override { opened.append(form->objectName()); }
    void runModal(std::unique_ptr<QWidget> form) override {
        // The suffix folds the kind of opening into the name, so a plain list of strings can check
        // both form and modality.
        opened.append(form->objectName() + QStringLiteral(" modal"));
    }
    QStringList opened;
};

MenuController::PeriodsReader periods(int n) {
    // Gives the same count at each read, with an empty error text, so the settings never stop a
    // choice in these tests.
    return [n] { return StoredPeriods{n, {}}; };
}

QImage picture(const QIcon& icon) {
    // QIcon has no equality operator, so two icons are compared by the pixels they draw at one
    // fixed size.
    return icon.pixmap(16, 16).toImage();
}

int depthOf(const QTreeWidgetItem* item) {
    int d = 0;
    // Counts the ancestors: a top-level item has depth 0, and an item below a top-level one has
    // depth 1.
    for (const QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) {
        ++d;
    }
    return d;
}

class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Just two entries can open here: 19 (awrec, modeless) and 4 (awph, modal). Choosing
        // another entry that has a form would raise the \"not built\" box.
        registry.registerForm(QStringLiteral("awrec"), [] { return standIn("awrec"); });
        registry.registerForm(QStringLiteral("awph"), [] { return standIn("awph"); });
    }
    FormRegistry registry;
    RecordingHost host;
    ScopedScriptedUi ui;
};

TEST_F(MainMenuTest, TheOutlineHoldsTheEntriesByTheirIndents) {
    MainMenu menu(periods(8), host, registry, {});
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("學生生活管理系統"));
    EXPECT_FALSE(menu.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(menu.exitButton()->text(), QStringLiteral("離開(&X)"));

    QTreeWidget* tree = menu.tree();
    // The root and entry 10, which stands at indent 0 beside it.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0), menu.item(0));
    EXPECT_EQ(tree->topLevelItem(1), menu.item(10));
    for (const MenuEntry& e : menuEntries()) {
        SCOPED_TRACE(e.index);
        const QTreeWidgetItem* item = menu.item(e.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0), e.caption);
        // indexOf undoes item(): going from index to item and back must return the same index.
        EXPECT_EQ(MainMenu::indexOf(item), e.index);
        EXPECT_TRUE(item->isExpanded() || item->childCount() == 0);
        // Entries 11 and 12 hang directly below entry 10, one level in.
        EXPECT_EQ(depthOf(item), (e.index == 11 || e.index == 12) ? 1 : e.indent);
        EXPECT_EQ(item->icon(0).isNull(), e.picture == Picture::None);
    }
    EXPECT_EQ(menu.item(70), nullptr);
}

TEST_F(MainMenuTest, ExpandingAndCollapsingSetTheOpenAndClosedPictures) {
    MainMenu menu(periods(8), host, registry, {});
    QTreeWidgetItem* group = menu.item(13);
    // The table gives a group no picture; it gets one only once it is collapsed or expanded.
    ASSERT_TRUE(group->icon(0).isNull());
    // Collapsing has to come first: the outline starts expanded, and expanding an open item
    // changes nothing and so would set no picture.
    group->setExpanded(false);
    EXPECT_EQ(picture(group->icon(0)),
              picture(menu.style()->standardIcon(QStyle::SP_DirClosedIcon)));
    group->setExpanded(true);
    EXPECT_EQ(picture(group->icon(0)), picture(menu.style()->standardIcon(QStyle::SP_DirOpenIcon)));
}

TEST_F(MainMenuTest, AClickOnAnEntryOpensItsForm) {
    MainMenu menu(periods(8), host, registry, {});
    // The menu is shown and each item scrolled into view because the click goes to a point in the
    // viewport, and an item outside it could not be hit.
    menu.show();
    QSignalSpy chosen(&menu, &MainMenu::chosen);
    QTreeWidget* tree = menu.tree();
    for (int index : {19, 13, 4}) {
        QTreeWidgetItem* item = menu.item(index);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
    }
    EXPECT_EQ(host.opened, (QStringList{"awrec", "awph modal"}));
    // The signal is sent for each click, also for group 13, which opens nothing; the second record
    // carries its index and then the outcome.
    ASSERT_EQ(chosen.count(), 3);
    EXPECT_EQ(chosen[1][0].toInt(), 13);
    EXPECT_EQ(chosen[1][1].value<ChoiceOutcome>(), ChoiceOutcome::Nothing);
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(MainMenuTest, TheExitQuestionAnsweredNoKeepsTheMenu) {
    MainMenu menu(periods(8), host, registry, {});
    menu.show();
    QSignalSpy exited(&menu, &MainMenu::exitConfirmed);

    ui.answers = {Answer::No};
    QTest::mouseClick(menu.exitButton(), Qt::LeftButton);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(exited.count(), 0);
    // Closing the window any other way is refused.
    EXPECT_FALSE(menu.close());
    EXPECT_TRUE(menu.isVisible());

    ui.answers = {Answer::Yes};
    QTest::mouseClick(menu.exitButton(), Qt::LeftButton);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(exited.count(), 1);
    // Two questions for two clicks on the button: the refused close() in between asked nothing.
    EXPECT_EQ(ui.messageTexts(), (QStringList{"要離開了嗎?別忘了要定期備份資料哦!",
                                              "要離開了嗎?別忘了要定期備份資料哦!"}));
}

// With the real host a modal form holds the choice until it is closed; a modeless one
// joins the application window's work area and the choice returns at once.
TEST_F(MainMenuTest, AModalFormHoldsTheMenuUntilItCloses) {
    AppWindow window;
    window.show();
    WindowFormHost windows(&window);
    MainMenu menu(periods(8), windows, registry, {});

    QString modalSeen;
    // Queued before the choice because choose(4) does not return while the modal form is up. The
    // timer fires inside that form's event loop and closes it, which lets the call below go on.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // With no modal form up, modalSeen stays empty and the name check below fails instead of a
        // null pointer being followed.
        if (modal != nullptr) {
            modalSeen = modal->objectName();
            modal->close();
        }
    });
    const ChoiceResult r = menu.controller().choose(4);
    EXPECT_EQ(r.outcome, ChoiceOutcome::Opened);
    EXPECT_EQ(modalSeen, QStringLiteral("awph"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    menu.controller().choose(19);
    menu.controller().choose(19);  // a second window of the same form
    // Each choice builds a new form, so the same entry chosen twice gives two windows, and neither
    // call waited for a window to close.
    ASSERT_EQ(window.area()->subWindowList().size(), 2);
    EXPECT_EQ(window.area()->subWindowList()[0]->widget()->objectName(), QStringLiteral("awrec"));
}

}  // namespace
}  // namespace lumhold::shell
