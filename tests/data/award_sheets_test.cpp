// Award sheet numbers as they are handed out: by the last stored row, the current term's
// first when that row is of an earlier term (or has no number), a later term's numbering
// going on, the refusal past 999, and two workstations opening sheets at once.
#include "data/award.h"
#include "data/catalog.h"

#include "engine/cursor.h"
#include "engine/workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::data;

namespace {

// Each test builds an award table in its own temporary folder and opens it through a workspace,
// and the numbering functions are then driven through the cursor aw_. Rows go in through add, in a
// chosen order, because the last row and not the highest number steers the next sheet. The tests
// on reopening and on two processes first drop the fixture's workspace, and from then on they
// leave aw_ alone, since it was obtained from that workspace.
class AwardNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path();
        ASSERT_TRUE(award::createIfMissing(folder_).ok());
        ws_ = std::make_unique<engine::Workspace>(folder_);
        auto c = use(*ws_, u"award");
        ASSERT_TRUE(c.ok()) << c.status().toString().toStdString();
        aw_ = *c;
    }

    // Appends at the end, so the order of the calls is the stored order. A failed assertion here
    // only leaves this helper; the calling test runs on.
    void add(const char* sheet) {
        engine::Record r = aw_->blankRecord();
        ASSERT_TRUE(r.setText(u"aw_no", sheet).ok());
        ASSERT_TRUE(aw_->append(r).ok());
    }

    // Declared before ws_ and so destroyed after it: the workspace is gone before the folder is
    // removed.
    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<engine::Workspace> ws_;
    engine::Cursor* aw_ = nullptr;
};

TEST_F(AwardNumbers, NewSheetFollowsTheLastStoredRow) {
    struct Case {
        const char* name;
        std::vector<const char*> stored;
        const char* expected;  // empty: refused
    };
    // All cases ask for term 151. With 151007 and then 151003 stored, the answer is 151004,
    // although 151007 is higher; with 142010 last it is 151001, although 151004 is stored.
    const std::vector<Case> cases = {
        {"empty table", {}, "151001"},
        {"next of the term", {"151001", "151002"}, "151003"},
        {"the last row, not the highest", {"151007", "151003"}, "151004"},
        {"an earlier term's last row", {"151004", "142010"}, "151001"},
        {"a blank number last", {"151004", ""}, "151001"},
        {"a later term goes on", {"152004"}, "152005"},
        {"past 999", {"151999"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table. Deleting only marks a row, so the record count stays put
        // during the loop, and rows marked for an earlier case have to be skipped.
        for (engine::RecNo n = 1; n <= aw_->table().recordCount(); ++n) {
            if (!aw_->table().isDeleted(n)) {
                ASSERT_TRUE(aw_->goTo(n).ok());
                ASSERT_TRUE(aw_->deleteCurrent().ok());
            }
        }
        for (const char* s : c.stored) {
            add(s);
        }
        // The count includes the marked rows of earlier cases, so only its change tells whether a
        // row was written.
        const engine::RecNo before = aw_->table().recordCount();
        auto made = award::reserveNewSheet(*aw_, "151");
        ASSERT_TRUE(made.ok());
        // An empty expected string starts with its terminating zero. Even then the call itself has
        // succeeded: a refusal is reported in the result, not as an error status.
        if (*c.expected == 0) {
            EXPECT_TRUE(made->refused);
            EXPECT_EQ(aw_->table().recordCount(), before) << "nothing is written past 999";
        } else {
            EXPECT_FALSE(made->refused);
            EXPECT_EQ(made->number, c.expected);
            EXPECT_EQ(aw_->table().recordCount(), before + 1);
            EXPECT_EQ(aw_->current().field(u"aw_no"), c.expected);
        }
    }
}

TEST_F(AwardNumbers, MovingOnMakesTheSheetOnce) {
    auto made = award::ensureSheet(*aw_, "151001");
    ASSERT_TRUE(made.ok());
    // True means the row was made now, false that the sheet was already there.
    EXPECT_TRUE(*made);
    made = award::ensureSheet(*aw_, "151001");
    ASSERT_TRUE(made.ok());
    EXPECT_FALSE(*made);
    EXPECT_EQ(award::rowsOfSheet(*aw_, "151001").valueOr({}).size(), 1u);
    // Stored last but numbered lower, so the next checks tell stored order from number order. An
    // empty term takes in the whole table, and "14" is enough to find 142003.
    add("142003");
    EXPECT_EQ(award::lastSheet(*aw_, "").valueOr({}), "142003");
    EXPECT_EQ(award::lastSheet(*aw_, "151").valueOr({}), "151001");
    EXPECT_EQ(award::firstSheet(*aw_, "14").valueOr({}), "142003");
}

TEST_F(AwardNumbers, CreatedOnlyWhenMissing) {
    add("151001");
    // The row must be written out and the workspace closed, so that the second workspace reads it
    // from the folder.
    ASSERT_TRUE(ws_->flush().ok());
    ws_.reset();
    ASSERT_TRUE(award::createIfMissing(folder_).ok());
    engine::Workspace ws(folder_);
    auto c = use(ws, u"award");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ((*c)->table().recordCount(), 1u) << "a table already there is kept";
    EXPECT_EQ((*c)->layout().fields().size(), 14u);
}

TEST_F(AwardNumbers, TwoWorkstationsNeverGetOneNumber) {
    ws_.reset();
    const int each = 25;
    // Both processes are started before either is waited for; otherwise they would run one after
    // the other and never compete.
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(LUMHOLD_AWREC_WORKER),
                 {folder_, QStringLiteral("151"), QString::number(each), QStringLiteral("award")});
        ASSERT_TRUE(p->waitForStarted(10000));
        workers.push_back(std::move(p));
    }
    QSet<QByteArray> numbers;
    for (auto& p : workers) {
        ASSERT_TRUE(p->waitForFinished(30000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                EXPECT_FALSE(numbers.contains(line)) << line.toStdString() << " given twice";
                numbers.insert(line);
            }
        }
    }
    // The table starts empty, so 2 * 25 reservations run from 151001 to 151050. A number given
    // twice would leave the set smaller than 50.
    EXPECT_EQ(numbers.size(), 2 * each);
    EXPECT_TRUE(numbers.contains("151001"));
    EXPECT_TRUE(numbers.contains("151050"));
}

}  // namespace
