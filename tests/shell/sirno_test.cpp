// The accounts table `sirno` on real files: its fields as the suite's modules share
// them, look-ups by the stored bytes of the account, a password change that reaches the
// file at once, and the login over it.
#include "shell/sirno.h"
#include "data/accounts.h"
#include "engine/table.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "shell/login.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lumhold::shell {
namespace {

using engine::FieldDef;
using engine::FieldType;
using text::Status;

// A data folder whose `sirno` holds rows as another module of the suite wrote them.
class SirnoTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(data.isValid()); }

    QString sirnoPath() const { return data.filePath(QStringLiteral("sirno.dbf")); }

    // Appends rows of raw bytes: account, password, level text, deleted flag.
    void writeRows(const std::vector<std::tuple<QByteArray, QByteArray, QByteArray, bool>>& rows,
                   std::vector<FieldDef> fields = data::accounts::fields()) {
        // Replacing an existing file lets one test call this helper repeatedly on the same path,
        // as the loop over wrong layouts does.
        auto t = engine::Table::create(sirnoPath(), fields, {.replace = true});
        // A failed ASSERT here returns from this helper only; the calling test runs on with the
        // failure recorded.
        ASSERT_TRUE(t) << t.status().message().toStdString();
        for (const auto& [acc, pwd, level, deleted] : rows) {
            engine::Record r = (*t)->blankRecord();
            // Raw bytes bypass text encoding, so a test can store a half character or a leading
            // blank. Values shorter than the field are padded with blanks: "admin" fills 10 bytes
            // as five letters and five blanks.
            ASSERT_TRUE(r.setRaw(0, acc).ok());
            ASSERT_TRUE(r.setRaw(1, pwd).ok());
            ASSERT_TRUE(r.setRaw(2, level).ok());
            auto n = (*t)->append(r);
            ASSERT_TRUE(n);
            if (deleted) {
                // A deleted row keeps its place in the file and only its flag changes, so a
                // look-up has to skip it.
                ASSERT_TRUE((*t)->setDeleted(*n, true).ok());
            }
        }
    }

    std::unique_ptr<Accounts> open() {
        auto a = openSirno(data.path());
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A failed open
        // is recorded with its message and comes back as null.
        EXPECT_TRUE(a) << a.status().message().toStdString();
        return a ? std::move(*a) : nullptr;
    }

    QTemporaryDir data;
};

TEST_F(SirnoTest, AMissingTableIsNotFoundUnlessItIsToBeMade) {
    const auto missing = openSirno(data.path());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.status().kind(), Status::Kind::NotFound);
    EXPECT_TRUE(missing.status().message().contains(sirnoPath()));
    // The failed open must leave no empty table behind, or the next open would succeed without
    // accounts.
    EXPECT_FALSE(QFile::exists(sirnoPath()));

    // The result is a temporary, gone at the end of this statement, before the file is opened
    // again below.
    ASSERT_TRUE(openSirno(data.path(), true));
    auto t = engine::Table::open(sirnoPath());
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->layout().defs(),
              (std::vector<FieldDef>{{QStringLiteral("ACC"), FieldType::Char, 10, 0},
                                     {QStringLiteral("PWD"), FieldType::Char, 4, 0},
                                     {QStringLiteral("OP_LEVEL"), FieldType::Numeric, 1, 0}}));
    EXPECT_EQ((*t)->recordCount(), 0u);
}

TEST_F(SirnoTest, TheTableIsFoundWithoutRegardToCase) {
    writeRows({{"admin", "Ab12", "1", false}});
    // On a case-sensitive file system no file of the lower-case name is left, so only a search
    // that ignores case can succeed.
    ASSERT_TRUE(QFile::rename(sirnoPath(), data.filePath(QStringLiteral("SIRNO.DBF"))));
    auto a = open();
    ASSERT_TRUE(a);
    auto row = a->find(QStringLiteral("admin"));
    // The result has two layers: the outer one tells whether the look-up worked, the inner one
    // whether a row was found.
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->level, 1);
}

TEST_F(SirnoTest, AccountsAreFoundByTheirStoredBytes) {
    // Three characters take six bytes in Big5, so the 10-byte field gets four blanks of padding,
    // which the expected account below also carries.
    const QByteArray guidance = QByteArray::fromHex("a5cdbbb2b2d5");  // 生輔組
    // Row order matters: both "admin" rows are live and the first must win, giving level 1 and not
    // 2. The blank at the start of " Ab1" belongs to the password and must survive the read.
    writeRows({
        {"gone", "dead", "4", true},
        {guidance, "g4g4", "4", false},
        {"admin", " Ab1", "1", false},
        {"admin", "late", "2", false},
        {"gone", "live", "5", false},
    });
    auto a = open();
    ASSERT_TRUE(a);
    struct Case {
        QString account;
        std::optional<Account> row;
    };
    // Blanks after the account make no difference, but a leading blank or other letter case does.
    // "admin12345x" has 11 bytes and cannot fit the field, and the emoji has no Big5 form; both
    // count as not found, not as errors.
    const Case cases[] = {
        {QStringLiteral("生輔組"),
         Account{QStringLiteral("生輔組    "), QStringLiteral("g4g4"), 4}},
        {QStringLiteral("admin"), Account{QStringLiteral("admin     "), QStringLiteral(" Ab1"), 1}},
        {QStringLiteral("admin     "),
         Account{QStringLiteral("admin     "), QStringLiteral(" Ab1"), 1}},
        // A deleted row is hidden; the live one after it is found.
        {QStringLiteral("gone"), Account{QStringLiteral("gone      "), QStringLiteral("live"), 5}},
        {QStringLiteral(" admin"), std::nullopt},
        {QStringLiteral("ADMIN"), std::nullopt},
        {QStringLiteral("admin12345x"), std::nullopt},
        {QStringLiteral("😀"), std::nullopt},
    };
    for (const Case& c : cases) {
        auto row = a->find(c.account);
        ASSERT_TRUE(row) << c.account.toStdString() << ": " << row.status().message().toStdString();
        EXPECT_EQ(*row, c.row) << c.account.toStdString();
    }
}

TEST_F(SirnoTest, APasswordChangeReachesTheFileAtOnceAndTouchesOnlyItsRow) {
    writeRows({{"admin", "Ab12", "1", false}, {"guide", "g4g4", "4", false}});
    auto a = open();
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->setPassword(QStringLiteral("guide"), QStringLiteral("Zz")).ok());
    // Letting go of the accounts object first means the rows below come from a fresh open of the
    // file.
    a.reset();
    auto t = engine::Table::open(sirnoPath());
    ASSERT_TRUE(t);
    ASSERT_EQ((*t)->recordCount(), 2u);
    // A row is 16 bytes: a blank deletion flag, 10 of account, 4 of password, 1 of level. Record
    // numbers start at 1.
    EXPECT_EQ((*t)->record(1).bytes(), QByteArrayView(" admin     Ab121"));
    // The two-character password is padded to four, so no "g4" of the old one remains behind "Zz".
    EXPECT_EQ((*t)->record(2).bytes(), QByteArrayView(" guide     Zz  4"));
}

TEST_F(SirnoTest, AnAccountIsAddedOnce) {
    auto a = openSirno(data.path(), true);
    ASSERT_TRUE(a);
    ASSERT_TRUE((*a)->add({QStringLiteral("admin"), QStringLiteral("Ab12"), 1}).ok());
    // The second password differs so that the look-up below can tell a refused add from one that
    // overwrote the row.
    EXPECT_EQ((*a)->add({QStringLiteral("admin"), QStringLiteral("Cd34"), 1}).kind(),
              Status::Kind::Exists);
    auto row = (*a)->find(QStringLiteral("admin"));
    ASSERT_TRUE(row && row->has_value());
    EXPECT_EQ((*row)->pwd, QStringLiteral("Ab12"));
}

TEST_F(SirnoTest, ATableOfAnotherFormIsRefusedClearly) {
    struct Case {
        const char* name;
        std::vector<FieldDef> fields;
    };
    // Each case departs from the expected form in one column: 12 bytes for 10, 8 for 4, or a text
    // column `level` in place of the number `op_level`.
    const Case cases[] = {
        {"account wider",
         {FieldDef::text(QStringLiteral("acc"), 12), FieldDef::text(QStringLiteral("pwd"), 4),
          FieldDef::number(QStringLiteral("op_level"), 1)}},
        {"password wider",
         {FieldDef::text(QStringLiteral("acc"), 10), FieldDef::text(QStringLiteral("pwd"), 8),
          FieldDef::number(QStringLiteral("op_level"), 1)}},
        {"no level",
         {FieldDef::text(QStringLiteral("acc"), 10), FieldDef::text(QStringLiteral("pwd"), 4),
          FieldDef::text(QStringLiteral("level"), 1)}},
    };
    for (const Case& c : cases) {
        // Without rows, the refusal can only come from the column definitions.
        writeRows({}, c.fields);
        const auto a = openSirno(data.path());
        ASSERT_FALSE(a) << c.name;
        EXPECT_EQ(a.status().kind(), Status::Kind::Corruption) << c.name;
        EXPECT_TRUE(a.status().message().contains(sirnoPath())) << c.name;
    }
}

TEST_F(SirnoTest, ADamagedPasswordIsReportedWithoutItsBytes) {
    // The first three bytes are "ABC"; a4 begins a two-byte Big5 character whose second half would
    // lie beyond the 4-byte field, so the password cannot be decoded.
    writeRows({{"admin", QByteArray::fromHex("414243a4"), "1", false}});
    auto a = open();
    ASSERT_TRUE(a);
    const auto row = a->find(QStringLiteral("admin"));
    // The look-up itself must fail; an empty result would pass the damaged row off as an unknown
    // account.
    ASSERT_FALSE(row);
    EXPECT_EQ(row.status().kind(), Status::Kind::Corruption);
    QString message = row.status().message();
    EXPECT_TRUE(message.contains(sirnoPath()));
    // The path goes first, since the random name of the temporary folder could itself contain
    // "abc" or "a4".
    message.remove(sirnoPath());
    EXPECT_FALSE(message.contains(QStringLiteral("ABC"), Qt::CaseInsensitive))
        << message.toStdString();
    // This covers a message that prints the bytes as hex digits.
    EXPECT_FALSE(message.contains(QStringLiteral("a4"), Qt::CaseInsensitive))
        << message.toStdString();
}

// The login's change and the next start, on the file.
TEST_F(SirnoTest, AChangedPasswordIsTheOnlyOneTheNextStartAccepts) {
    writeRows({{"admin", "Ab12", "1", false}});
    lib::ScopedScriptedUi ui;
    lib::ScopedSession session{lib::Session{}};
    {
        // Each block opens the table anew, as a new start would, so the password can pass from one
        // to the next only through the file.
        auto a = open();
        Login login(*a);
        login.startChange();
        // Changing the password does not sign in, hence false even on success; the absence of any
        // box shows that nothing was refused.
        EXPECT_FALSE(login.confirm(QStringLiteral("admin"), QStringLiteral("Ab12"),
                                   QStringLiteral("Zz9!"), QStringLiteral("Zz9!")));
        EXPECT_TRUE(ui.calls.empty());
    }
    {
        auto a = open();
        Login login(*a);
        EXPECT_FALSE(login.confirm(QStringLiteral("admin"), QStringLiteral("Ab12")));
        EXPECT_EQ(ui.messageTexts(), QStringList{loginText::kWrongPassword});
    }
    {
        auto a = open();
        Login login(*a);
        EXPECT_TRUE(login.confirm(QStringLiteral("admin"), QStringLiteral("Zz9!")));
        // The level comes from the account's row and reaches the session through the login.
        EXPECT_EQ(lib::session().gvarlevel, 1);
    }
}

}  // namespace
}  // namespace lumhold::shell
