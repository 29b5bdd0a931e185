// The club registry on a small school: numbering under the lock (gaps, an empty term,
// the end at "999"), the duplicate check, the mark stamp, the recount over the seat list
// and the copy of the previous term's clubs.
#include "clubs/grpbase.h"

#include "data/grpbase.h"
#include "engine/workspace.h"
#include "support/big5.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace lumhold::clubs {
namespace {

using engine::Cursor;
using engine::RecNo;
using testsupport::big5;

struct Club {
    const char* yrul;
    const char* no;
    const char* name = "";
    const char* memo = "";
};

class Registry : public ::testing::Test {
  protected:
    // A fresh school for each case of a table.
    void SetUp() override {
        ws_.reset();
        school_.reset();
        root_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root_->isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(root_->path());
        term_ = *lib::makeTermKeys(115, 1, 1);
    }
    void addClubs(const std::vector<Club>& clubs, bool deleted = false) {
        auto t = school_->table("grpbase");
        for (const Club& c : clubs) {
            engine::Record r = t->blankRecord();
            ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray(c.yrul)).ok());
            ASSERT_TRUE(r.setText(u"gp_no", QByteArray(c.no)).ok());
            ASSERT_TRUE(r.setText(u"gp_name", big5(QString::fromUtf8(c.name))).ok());
            ASSERT_TRUE(r.setText(u"gp_sir", big5(u"王老師")).ok());
            ASSERT_TRUE(r.setText(u"gp_memo", big5(QString::fromUtf8(c.memo))).ok());
            auto n = t->append(r);
            ASSERT_TRUE(n.ok());
            if (deleted) {
                ASSERT_TRUE(t->setDeleted(*n, true).ok());
            }
        }
    }
    Cursor& clubs() {
        auto c = openTermClubs(*ws_, term_);
        EXPECT_TRUE(c.ok()) << c.status().toString().toStdString();
        return **c;
    }
    // The term's clubs as "number:field" in number order.
    std::vector<QByteArray> listed(Cursor& c, const char16_t* field) {
        std::vector<QByteArray> out;
        const std::vector<RecNo> rows = *c.rows();
        for (RecNo n : rows) {
            const auto row = c.table().record(n);
            out.push_back(row.field(u"gp_no").toByteArray() + ":" +
                          row.field(field).toByteArray().trimmed());
        }
        return out;
    }

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::TermKeys term_;

    void open() { ws_ = std::make_unique<engine::Workspace>(school_->dataFolder()); }
};

TEST_F(Registry, NumberingOfNewClubs) {
    struct Case {
        const char* name;
        std::vector<Club> live;
        std::vector<Club> deleted;
        const char* expected;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"an empty term starts at 001", {{"142", "005"}}, {}, "001"},
        {"after 012 comes 013 past gaps", {{"151", "012"}, {"151", "003"}}, {}, "013"},
        {"deleted clubs do not count", {{"151", "002"}}, {{"151", "009"}}, "003"},
        {"numbers not all digits are passed over", {{"151", "004"}, {"151", "X01"}}, {}, "005"},
        {"past 999 a new club is refused", {{"151", "999"}}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addClubs(c.live);
        addClubs(c.deleted, true);
        open();
        Cursor& cl = clubs();
        auto made = addClub(*ws_, term_, cl);
        if (*c.expected == 0) {
            ASSERT_FALSE(made.ok());
            EXPECT_EQ(made.status().message(), grpbaseText::kNumbersFull);
            continue;
        }
        ASSERT_TRUE(made.ok()) << made.status().toString().toStdString();
        EXPECT_EQ(*made, c.expected);
        EXPECT_EQ(cl.current().field(u"gp_yrul"), QByteArrayView("151"));
        EXPECT_EQ(cl.current().field(u"gp_no"), QByteArrayView(c.expected));
    }
}

TEST_F(Registry, DuplicateNumberIsFoundAmongOtherClubsOfTheTerm) {
    addClubs({{"151", "001"}, {"151", "002"}, {"142", "003"}});
    open();
    Cursor& cl = clubs();
    const std::vector<RecNo> rows = *cl.rows();
    const RecNo first = rows.front();
    EXPECT_TRUE(*numberTaken(cl, term_, "002", first));
    EXPECT_FALSE(*numberTaken(cl, term_, "001", first));  // the club itself
    EXPECT_FALSE(*numberTaken(cl, term_, "003", first));  // another term's
}

TEST_F(Registry, MarkStampAndRecount) {
    addClubs({{"151", "001"}, {"151", "002"}, {"151", "003"}, {"142", "001"}});
    school_->addSeat("15301111", 1, "S1");
    school_->addSeat("15301111", 2, "S2");
    school_->addSeat("15301111", 3, "S3");
    school_->addSeat("14301111", 3, "OLD");  // another term's seat row
    {
        auto t = school_->table("scou");
        for (RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            ASSERT_TRUE(r.setText(u"sc_grpno", QByteArray(n == 2 ? "002" : "001")).ok());
            ASSERT_TRUE(t->update(n, r).ok());
        }
    }
    open();
    Cursor& cl = clubs();
    const auto rows = *cl.rows();
    ASSERT_TRUE(stampMark(cl, {rows[0], rows[2]}, u"b").ok());
    EXPECT_EQ(listed(cl, u"gp_mark"), (std::vector<QByteArray>{"001:B", "002:", "003:B"}));
    ASSERT_TRUE(stampMark(cl, {rows[0]}, u"").ok());
    EXPECT_EQ(listed(cl, u"gp_mark"), (std::vector<QByteArray>{"001:", "002:", "003:B"}));

    ASSERT_TRUE(cl.goTo(rows[1]).ok());
    ASSERT_TRUE(recount(*ws_, term_, cl).ok());
    EXPECT_EQ(cl.recno(), rows[1]);
    std::vector<QByteArray> counts;
    for (RecNo n : rows) {
        counts.push_back(cl.table().record(n).field(u"gp_num").toByteArray());
    }
    EXPECT_EQ(counts, (std::vector<QByteArray>{"  2", "  1", "  0"}));
}

TEST_F(Registry, CopyOfThePreviousTerm) {
    struct Case {
        const char* name;
        int year, semester;
        std::vector<Club> clubs;
        int appended;
        std::vector<QByteArray> names;  // the current term's clubs after the copy
    };
    const std::vector<Case> cases = {
        {"semester 1 reads semester 2 of the year before", 115, 1,
         {{"142", "001", "籃球社"}, {"142", "002", "吉他社"}, {"151", "002", "舊名", "30人"}},
         1, {"001:" + big5(u"籃球社"), "002:" + big5(u"吉他社")}},
        {"year 90 semester 1 reads 892", 90, 1, {{"892", "001", "棋藝社"}, {"901", "001", "x"}},
         0, {"001:" + big5(u"棋藝社")}},
        {"semester 2 reads semester 1", 115, 2, {{"151", "004", "熱舞社"}}, 1,
         {"004:" + big5(u"熱舞社")}},
        {"no clubs before: nothing changes", 115, 1, {{"151", "001", "自己"}}, 0,
         {"001:" + big5(u"自己")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        term_ = *lib::makeTermKeys(c.year, c.semester, 1);
        addClubs(c.clubs);
        open();
        Cursor& cl = clubs();
        auto appended = copyPreviousTerm(*ws_, term_, cl);
        ASSERT_TRUE(appended.ok()) << appended.status().toString().toStdString();
        EXPECT_EQ(*appended, c.appended);
        EXPECT_EQ(listed(cl, u"gp_name"), c.names);
        // Twice adds nothing more and leaves the same names.
        EXPECT_EQ(*copyPreviousTerm(*ws_, term_, cl), 0);
        EXPECT_EQ(listed(cl, u"gp_name"), c.names);
    }
}

TEST_F(Registry, CopyKeepsRemarkAndRoomOfExistingClubs) {
    addClubs({{"142", "002", "吉他社"}, {"151", "002", "舊名", "30人"}});
    open();
    Cursor& cl = clubs();
    ASSERT_TRUE(copyPreviousTerm(*ws_, term_, cl).ok());
    EXPECT_EQ(listed(cl, u"gp_memo"), (std::vector<QByteArray>{"002:" + big5(u"30人")}));
    EXPECT_EQ(data::grpbase::capacity(cl.current().field(u"gp_memo")), 30);
}

}  // namespace
}  // namespace lumhold::clubs
