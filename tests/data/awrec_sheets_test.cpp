// Sheet numbers of the reward and punishment table as they are handed out: the first
// sheet of a term, the next, a later term's numbering, the refusal past 999, deleted
// rows that no longer count, and two workstations opening sheets at the same time.
#include "data/awrec.h"
#include "data/catalog.h"

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "text/big5.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::data;

namespace {

// Checks how awrec picks sheet numbers, with this fixed entry date so that the stored date can be
// compared exactly. The fixture creates the catalog's tables in a named subfolder and leaves aw_
// on awrec in sheet order; openIn can be called again for an empty set of tables. Tests store rows
// with add, ask for a number, then look at the result and at the row the cursor is left on. The
// last test closes the workspace and lets two worker processes compete in the same folder.
const QDate kToday(2026, 10, 6);

class SheetNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        openIn(QStringLiteral("data"));
    }

    // A fresh data folder `name` in the test's folder, with awrec open in order a_no.
    void openIn(const QString& name) {
        // The old workspace goes before folder_ changes. The cursor in aw_ came from it and must
        // not be used until it is set again below.
        ws_.reset();
        folder_ = QDir(dir_.path()).filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder_));
        ASSERT_TRUE(createMissingTables(folder_).ok());
        ws_ = std::make_unique<engine::Workspace>(folder_);
        auto c = use(*ws_, u"awrec");
        ASSERT_TRUE(c.ok());
        aw_ = *c;
        ASSERT_TRUE(aw_->setOrder(QString::fromLatin1(awrec::kTagSheet)).ok());
    }

    void add(const char* sheet, bool deleted = false) {
        engine::Record r = aw_->blankRecord();
        ASSERT_TRUE(r.setText(u"a_no", sheet).ok());
        ASSERT_TRUE(aw_->append(r).ok());
        // Appending leaves the cursor on the new row, so this marks that row and no other.
        if (deleted) {
            ASSERT_TRUE(aw_->deleteCurrent().ok());
        }
    }

    std::size_t rowsOf(const QByteArray& sheet) {
        // Compares the whole stored field, which works because a sheet number fills all six
        // characters. A failed count becomes 0, so a check that expects one row fails.
        return aw_->count([&](const engine::RecordView& r) { return r.field(u"a_no") == sheet; })
            .valueOr(0);
    }

    QTemporaryDir dir_;
    QString folder_;
    std::unique_ptr<engine::Workspace> ws_;
    engine::Cursor* aw_ = nullptr;
};

TEST_F(SheetNumbers, NewSheetFollowsTheHighestOfTheTable) {
    struct Case {
        const char* name;
        std::vector<const char*> stored;
        const char* opened;  // "" when refused
    } cases[] = {
        {"empty table: the term's first sheet", {}, "151001"},
        {"the term goes on", {"151003", "151007", "151002"}, "151008"},
        {"an earlier term's sheets: the term starts", {"142007"}, "151001"},
        {"a later term's sheets: its numbering goes on", {"151004", "152007"}, "152008"},
        {"past 999 refused", {"151999"}, ""},
        {"rows without a number do not count", {"      ", "151002"}, "151003"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, case1, case2 and so on, so no row of an earlier case can
        // raise the highest number.
        openIn(QStringLiteral("case%1").arg(++n));
        for (const char* s : c.stored) {
            add(s);
        }
        // With 151003, 151007 and 151002 stored, the highest is 151007 and the new sheet 151008,
        // whatever the order they were added in.
        auto made = awrec::reserveNewSheet(*aw_, "151", kToday);
        ASSERT_TRUE(made.ok()) << made.status().toString().toStdString();
        EXPECT_EQ(made->number, c.opened);
        // The flag and the number must agree: a refused request carries an empty number.
        EXPECT_EQ(made->refused, std::string(c.opened).empty());
        if (!made->refused) {
            // The first row holds the number and the entry date, and is current.
            EXPECT_EQ(rowsOf(made->number), 1u);
            EXPECT_EQ(aw_->current().field(u"a_no"), made->number);
            // An unreadable date turns into a null date, which differs from kToday and fails the
            // check.
            EXPECT_EQ(aw_->current().date(aw_->fieldIndex(u"a_ddate")).valueOr(QDate()), kToday);
        }
    }
}

TEST_F(SheetNumbers, DeletedSheetIsAsIfItHadNeverBeen) {
    add("151001");
    // The deleted 151002 is the highest number in the table, yet it is handed out again, because
    // only the live 151001 counts.
    add("151002", true);
    auto made = awrec::reserveNewSheet(*aw_, "151", kToday);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made->number, "151002");
}

TEST_F(SheetNumbers, MovingOnMakesTheSheetOnce) {
    auto made = awrec::ensureSheet(*aw_, "151001", kToday);
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(*made);
    made = awrec::ensureSheet(*aw_, "151001", kToday);
    ASSERT_TRUE(made.ok());
    EXPECT_FALSE(*made);
    // The second call must find the row the first one made; a further row under the same number
    // would give 2 here.
    EXPECT_EQ(rowsOf("151001"), 1u);
    EXPECT_EQ(awrec::highestSheet(*aw_).valueOr({}), "151001");
}

TEST_F(SheetNumbers, TwoWorkstationsNeverGetOneNumber) {
    // The workers only open tables and do not create them, so they rely on those that SetUp made
    // in folder_.
    ws_.reset();
    const int each = 25;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 2; ++w) {
        auto p = std::make_unique<QProcess>();
        // Without a fourth argument the worker reserves in awrec.
        p->start(QStringLiteral(LUMHOLD_AWREC_WORKER),
                 {folder_, QStringLiteral("151"), QString::number(each)});
        ASSERT_TRUE(p->waitForStarted(10000));
        workers.push_back(std::move(p));
    }
    QSet<QByteArray> numbers;
    for (auto& p : workers) {
        ASSERT_TRUE(p->waitForFinished(30000));
        // The worker exits with 0 only if all its reservations and the final flush succeeded, so
        // its output is then complete.
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                EXPECT_FALSE(numbers.contains(line)) << line.toStdString() << " given twice";
                numbers.insert(line);
            }
        }
    }
    // Two workers with 25 sheets each, from an empty table: 50 different numbers, the first 151001
    // and the last 151050.
    EXPECT_EQ(numbers.size(), 2 * each);
    EXPECT_TRUE(numbers.contains("151001"));
    EXPECT_TRUE(numbers.contains("151050"));
}

}  // namespace
