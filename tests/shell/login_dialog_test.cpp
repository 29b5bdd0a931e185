// The login dialog's widgets: what the person sees and presses.
#include "shell/login_dialog.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "memory_accounts.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace lumhold::shell {
namespace {

class LoginDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        accounts.rows = {{QStringLiteral("admin     "), QStringLiteral("Ab12"), 1}};
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }

    lib::ScopedScriptedUi ui;
    lib::ScopedSession session{lib::Session{}};
    MemoryAccounts accounts;
    LoginDialog dialog{accounts};
};

TEST_F(LoginDialogTest, OpensInSignInModeWithoutACloseBox) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("檢查密碼"));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dialog.accountBox()->isVisible());
    EXPECT_TRUE(dialog.passwordBox()->isVisible());
    EXPECT_FALSE(dialog.newPasswordBox()->isVisible());
    EXPECT_FALSE(dialog.confirmationBox()->isVisible());
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("確定"));
    EXPECT_EQ(dialog.changeButton()->text(), QStringLiteral("變更"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("取消"));
    for (QLineEdit* box : {dialog.accountBox(), dialog.passwordBox(), dialog.newPasswordBox(),
                           dialog.confirmationBox()}) {
        EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
    }
}

TEST_F(LoginDialogTest, PasswordsShowAsStarsAndTheFocusedBoxIsPink) {
    QTest::keyClicks(dialog.passwordBox(), QStringLiteral("Ab12x"));
    EXPECT_EQ(dialog.passwordBox()->text(), QStringLiteral("Ab12")) << "four characters";
    EXPECT_EQ(dialog.passwordBox()->displayText(), QStringLiteral("****"));
    dialog.passwordBox()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.passwordBox()->styleSheet().contains(QStringLiteral("rgb(255,128,255)")));
    EXPECT_TRUE(dialog.accountBox()->styleSheet().contains(QStringLiteral("white")));
}

TEST_F(LoginDialogTest, EnterMovesOnInsteadOfSigningIn) {
    dialog.accountBox()->setFocus();
    QTest::keyClicks(dialog.accountBox(), QStringLiteral("admin"));
    QTest::keyClick(dialog.accountBox(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(dialog.passwordBox()->hasFocus());
    QTest::keyClicks(dialog.passwordBox(), QStringLiteral("Ab12"));
    QTest::keyClick(dialog.passwordBox(), Qt::Key_Return);
    EXPECT_TRUE(dialog.okButton()->hasFocus());
    QTest::keyClick(dialog.okButton(), Qt::Key_Return);
    EXPECT_TRUE(dialog.signedIn()) << "Enter on the button presses it";
}

TEST_F(LoginDialogTest, SignInClosesWithTrue) {
    QTest::keyClicks(dialog.accountBox(), QStringLiteral("admin"));
    QTest::keyClicks(dialog.passwordBox(), QStringLiteral("Ab12"));
    dialog.okButton()->click();
    EXPECT_TRUE(dialog.signedIn());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(dialog.passwordBox()->text().isEmpty()) << "nothing typed is kept";
    EXPECT_EQ(lib::session().gvarlevel, 1);
}

TEST_F(LoginDialogTest, CancelClosesWithFalseAndNoBox) {
    QTest::keyClicks(dialog.accountBox(), QStringLiteral("admin"));
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.signedIn());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(LoginDialogTest, ChangeShowsTheNewPasswordBoxesAndStoresTheNewPassword) {
    dialog.changeButton()->click();
    EXPECT_TRUE(dialog.newPasswordBox()->isVisible());
    EXPECT_TRUE(dialog.confirmationBox()->isVisible());
    QTest::keyClicks(dialog.accountBox(), QStringLiteral("admin"));
    QTest::keyClicks(dialog.passwordBox(), QStringLiteral("Ab12"));
    // Blanks and characters the 4-character field cannot hold are not taken.
    QTest::keyClicks(dialog.newPasswordBox(), QStringLiteral("x y"));
    EXPECT_EQ(dialog.newPasswordBox()->text(), QStringLiteral("xy"));
    QTest::keyClicks(dialog.newPasswordBox(), QStringLiteral("z9"));
    QTest::keyClicks(dialog.confirmationBox(), QStringLiteral("xyz9"));
    dialog.okButton()->click();
    EXPECT_FALSE(dialog.signedIn());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(accounts.rows[0].pwd, QStringLiteral("xyz9"));
}

}  // namespace
}  // namespace lumhold::shell
