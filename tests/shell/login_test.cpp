// The login: every row of its failure table, the sign-in and its welcome box, the
// password change, and start-up's level test, through the scripted services.
#include "shell/login.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "memory_accounts.h"

#include <gtest/gtest.h>

namespace lumhold::shell {
namespace {

using lib::Icon;
using lib::Message;

Message stopBox(const QString& text) {
    return {lib::kBoxTitle, Icon::Stop, lib::Buttons::Ok, text};
}

// The accounts of a small school office: an administrator, a teaching-office operator,
// a guidance operator whose stored password has blanks around it, and an account that
// another module created without a password.
class LoginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        accounts.rows = {
            {QStringLiteral("admin     "), QStringLiteral("Ab12"), 1},
            {QStringLiteral("teach     "), QStringLiteral("t2t2"), 2},
            {QStringLiteral("guide     "), QStringLiteral(" g4 "), 4},
            {QStringLiteral("nopass    "), QStringLiteral("    "), 4},
            {QStringLiteral("odd       "), QStringLiteral("oooo"), 7},
        };
        original = accounts.rows;
    }

    lib::ScopedScriptedUi ui;
    lib::ScopedSession session{lib::Session{}};
    MemoryAccounts accounts;
    std::vector<Account> original;
};

TEST_F(LoginTest, TheFailureTable) {
    struct Case {
        const char* name;
        bool change;
        const char* account;
        const char* password;
        const char* newPassword;
        const char* confirmation;
        const char* box;  // nullptr: no box
    };
    const Case cases[] = {
        {"account box empty", false, "", "Ab12", "", "", nullptr},
        {"account box of blanks", false, "   ", "Ab12", "", "", nullptr},
        {"account box empty in change mode", true, "", "Ab12", "1111", "1111", nullptr},
        {"account not in sirno", false, "nobody", "Ab12", "", "", "您尚未註冊，請先向管理者申請"},
        {"account not in sirno, change mode", true, "nobody", "Ab12", "1111", "1111",
         "您尚未註冊，請先向管理者申請"},
        {"wrong password", false, "admin", "ab12", "", "", "密碼錯誤!"},
        {"no password typed", false, "admin", "", "", "", "密碼錯誤!"},
        {"leading blanks make another account", false, " admin", "Ab12", "", "",
         "您尚未註冊，請先向管理者申請"},
        {"stored password of blanks", false, "nopass", "", "", "", "密碼錯誤!"},
        {"wrong old password", true, "admin", "Ab13", "1111", "1111", "舊密碼錯誤!"},
        {"new and confirmation differ", true, "admin", "Ab12", "1111", "1112",
         "請確認新密碼和確認密碼相同!"},
        {"new password blank", true, "admin", "Ab12", "", "", "新密碼不可空白!"},
        {"new password of blanks", true, "admin", "Ab12", "    ", "    ", "新密碼不可空白!"},
        {"new password with a blank inside", true, "admin", "Ab12", "a b", "a b",
         "新密碼只能用英文字母、數字或符號，最多4個字!"},
        {"new password a field cannot hold", true, "admin", "Ab12", "密碼", "密碼",
         "新密碼只能用英文字母、數字或符號，最多4個字!"},
    };
    for (const Case& c : cases) {
        ui.calls.clear();
        Login login(accounts);
        if (c.change) {
            login.startChange();
        }
        const bool result =
            login.confirm(QString::fromUtf8(c.account), QString::fromUtf8(c.password),
                          QString::fromUtf8(c.newPassword), QString::fromUtf8(c.confirmation));
        EXPECT_FALSE(result) << c.name;
        if (c.box == nullptr) {
            EXPECT_TRUE(ui.calls.empty()) << c.name;
        } else {
            EXPECT_EQ(ui.messages(), std::vector<Message>{stopBox(QString::fromUtf8(c.box))})
                << c.name;
        }
        EXPECT_EQ(accounts.rows, original) << c.name << ": nothing written";
        EXPECT_EQ(accounts.writes, 0) << c.name;
        EXPECT_TRUE(lib::session().gvaracc.isEmpty()) << c.name;
        EXPECT_EQ(lib::session().gvarlevel, 0) << c.name;
    }
}

TEST_F(LoginTest, SignInShowsTheWelcomeBoxAndSetsTheAccountAndLevel) {
    struct Case {
        const char* account;
        const char* password;
        int level;
        const char* levelName;
    };
    const Case cases[] = {
        {"admin", "Ab12", 1, "管理者"},
        {"teach", "t2t2", 2, "教學組操作者"},
        // The stored " g4 " signs in with the characters typed without their blanks.
        {"guide", "g4", 4, "生輔組操作者"},
        {"guide", "  g4", 4, "生輔組操作者"},
        {"odd", "oooo", 7, "7"},
    };
    for (const Case& c : cases) {
        ui.calls.clear();
        Login login(accounts);
        ASSERT_TRUE(login.confirm(QString::fromUtf8(c.account), QString::fromUtf8(c.password)))
            << c.account;
        const QString text = QStringLiteral("歡迎進入本系統!\n使用者帳號：%1\n等級：%2")
                                 .arg(QString::fromUtf8(c.account), QString::fromUtf8(c.levelName));
        EXPECT_EQ(
            ui.messages(),
            (std::vector<Message>{{lib::kBoxTitle, Icon::Information, lib::Buttons::Ok, text}}));
        EXPECT_EQ(lib::session().gvaracc, QString::fromUtf8(c.account).leftJustified(10, u' '));
        EXPECT_EQ(lib::session().gvarlevel, c.level);
        EXPECT_FALSE(ui.messageTexts().join(u'|').contains(QString::fromUtf8(c.password).trimmed()))
            << "the password is never shown";
    }
}

TEST_F(LoginTest, AChangeWithMatchingNewPasswordsIsStoredAndStillEndsTheStart) {
    Login login(accounts);
    login.startChange();
    EXPECT_TRUE(login.changeMode());
    EXPECT_FALSE(login.confirm(QStringLiteral("admin"), QStringLiteral("Ab12"),
                               QStringLiteral("Zz9!"), QStringLiteral("Zz9!")));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(accounts.writes, 1);
    EXPECT_EQ(accounts.rows[0].pwd, QStringLiteral("Zz9!"));
    EXPECT_TRUE(lib::session().gvaracc.isEmpty()) << "a change signs nobody in";

    // The next start: only the new password is accepted.
    Login next(accounts);
    EXPECT_FALSE(next.confirm(QStringLiteral("admin"), QStringLiteral("Ab12")));
    Login again(accounts);
    EXPECT_TRUE(again.confirm(QStringLiteral("admin"), QStringLiteral("Zz9!")));
}

// A stored password of blanks would otherwise let anyone who knows the account in, at
// once or by giving it a password of their own first.
TEST_F(LoginTest, AnAccountWithoutAPasswordNeitherSignsInNorTakesANewOne) {
    Login login(accounts);
    login.startChange();
    EXPECT_FALSE(login.confirm(QStringLiteral("nopass"), QString(), QStringLiteral("n0pw"),
                               QStringLiteral("n0pw")));
    EXPECT_EQ(ui.messages(), std::vector<Message>{stopBox(loginText::kWrongOldPassword)});
    EXPECT_EQ(accounts.rows, original);
    EXPECT_EQ(accounts.writes, 0);
}

TEST_F(LoginTest, TheTablesOwnErrorIsShown) {
    accounts.failure = text::Status::ioError(QStringLiteral("/x/data/sirno.dbf: read failed"));
    Login login(accounts);
    EXPECT_FALSE(login.confirm(QStringLiteral("admin"), QStringLiteral("Ab12")));
    // In the person's words, naming the table and its file.
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("無法讀寫資料表 sirno（/x/data/sirno.dbf）。"
                                         "請確認磁碟空間與存取權限後再試。")});
}

TEST(LevelTest, OnlyTheAdministratorAndTheGuidanceOperatorEnter) {
    for (int level = 0; level <= 6; ++level) {
        lib::ScopedScriptedUi ui;
        const bool admitted = admitLevel(level);
        EXPECT_EQ(admitted, level == 1 || level == 4) << level;
        if (admitted) {
            EXPECT_TRUE(ui.calls.empty()) << level;
        } else {
            EXPECT_EQ(ui.messages(),
                      (std::vector<Message>{{QStringLiteral("訊息視窗"), Icon::Information,
                                             lib::Buttons::Ok,
                                             QStringLiteral("您並未被授權使用<生輔組>管理系統")}}))
                << level;
        }
    }
}

TEST(UsablePassword, PrintableAsciiOfOneToFour) {
    for (const char* ok : {"a", "Ab12", "!@#$", "~~~~"}) {
        EXPECT_TRUE(usablePassword(QString::fromUtf8(ok))) << ok;
    }
    for (const char* bad : {"", "abcde", "a b", " ab", "\t", "密", "ab\x7f"}) {
        EXPECT_FALSE(usablePassword(QString::fromUtf8(bad))) << bad;
    }
}

}  // namespace
}  // namespace lumhold::shell
