// The wishes over a small school's tables: the dialog's row made once and written as typed,
// the "***" after the dialog and its rebuild, and one assignment run written back into the
// seat list, the wish table and the clubs' counts.
#include "clubs/grpslt10.h"

#include "clubs/grpbase.h"
#include "data/grpslt10.h"
#include "engine/workspace.h"
#include "support/big5.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <deque>

namespace lumhold::clubs {
namespace {

using engine::RecNo;
using testsupport::big5;

class Wishes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(root_.path());
        term_ = *lib::makeTermKeys(115, 1, 1);
        school_->addClass("15301111", u"機一甲", 3);
        school_->addSeat("15301111", 1, "S1");
        school_->addSeat("15301111", 2, "S2");
        school_->addSeat("15301111", 3, "S3");
        school_->addSeat("14301111", 3, "OLD");
        auto t = school_->table("grpbase");
        for (auto [no, memo] : {std::pair{"001", "1人"}, std::pair{"002", "5"}}) {
            engine::Record r = t->blankRecord();
            ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray("151")).ok());
            ASSERT_TRUE(r.setText(u"gp_no", QByteArray(no)).ok());
            ASSERT_TRUE(r.setText(u"gp_name", big5(u"籃球社")).ok());
            ASSERT_TRUE(r.setText(u"gp_memo", big5(QString::fromUtf8(memo))).ok());
            ASSERT_TRUE(t->append(r).ok());
        }
        ws_ = std::make_unique<engine::Workspace>(school_->dataFolder());
    }
    // sc_grpno of each seat row of the term, in seat order.
    std::vector<QByteArray> seatClubs() {
        auto t = school_->table("scou");
        std::vector<QByteArray> out;
        for (RecNo n = 1; n <= t->recordCount(); ++n) {
            if (t->record(n).field(u"sc_no") == QByteArrayView("15301111")) {
                out.push_back(t->record(n).field(u"sc_grpno").toByteArray());
            }
        }
        return out;
    }
    RecNo enter(const char* student, const char* seat, std::vector<const char*> wishes) {
        const WishStudent who = splitWishArgument(QStringLiteral("15301111") +
                                                  QString::fromLatin1(student).leftJustified(8) +
                                                  QString::fromLatin1(seat) + QStringLiteral("王小明"));
        auto row = wishRow(*ws_, who);
        EXPECT_TRUE(row.ok()) << row.status().toString().toStdString();
        for (std::size_t i = 0; i < wishes.size(); ++i) {
            EXPECT_TRUE(setWish(*ws_, *row, static_cast<int>(i) + 1,
                                QString::fromLatin1(wishes[i])).ok());
        }
        return *row;
    }

    QTemporaryDir root_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::TermKeys term_;
};

TEST_F(Wishes, DialogRowIsMadeOnceAndWishesAreUpperCased) {
    const WishStudent who = splitWishArgument(QStringLiteral("15301111S1      01 王小明*"));
    EXPECT_EQ(who.classCode, "15301111");
    EXPECT_EQ(who.student, "S1      ");
    EXPECT_EQ(who.seat, "01 ");
    EXPECT_EQ(who.name, QStringLiteral("王小明*"));
    const RecNo first = enter("S1", "01 ", {});
    EXPECT_EQ(enter("S1", "01 ", {"a1", "002"}), first);
    auto t = school_->table("grpslt10");
    ASSERT_EQ(t->recordCount(), 1U);
    EXPECT_EQ(t->record(1).field(u"sc_clno"), QByteArrayView("01"));
    EXPECT_EQ(t->record(1).field(u"grp01"), QByteArrayView("A1 "));
    EXPECT_EQ(t->record(1).field(u"grp10"), QByteArrayView("   "));
}

TEST_F(Wishes, FirstWishMarksAndRebuild) {
    // S1: a first wish gives "***"; S2: a club stays; S3: a blank first wish clears "***".
    ASSERT_TRUE(*applyFirstWish(*ws_, term_, "15301111", "S1", "001"));
    ASSERT_TRUE(*applyFirstWish(*ws_, term_, "15301111", "S3", "001"));
    EXPECT_EQ(seatClubs(), (std::vector<QByteArray>{"***", "   ", "***"}));
    ASSERT_TRUE(*applyFirstWish(*ws_, term_, "15301111", "S3", ""));
    EXPECT_FALSE(*applyFirstWish(*ws_, term_, "15301111", "NOSEAT", "001"));
    EXPECT_EQ(seatClubs(), (std::vector<QByteArray>{"***", "   ", "   "}));

    // The rebuild marks only blank seats whose wish row has a first wish.
    enter("S2", "02 ", {"002"});
    enter("S3", "03 ", {"", "001"});
    EXPECT_EQ(*rebuildMarks(*ws_, term_), 1);
    EXPECT_EQ(seatClubs(), (std::vector<QByteArray>{"***", "***", "   "}));
}

TEST_F(Wishes, AssignmentWritesSeatsWishesAndCounts) {
    enter("S1", "01 ", {"001"});
    enter("S2", "02 ", {"001", "002"});
    enter("S3", "03 ", {"", "001"});
    enter("GONE", "04 ", {"002"});  // no seat row in the class
    auto draws = std::make_shared<std::deque<double>>(std::deque<double>{0.7, 0.2});
    auto out = runAssignment(*ws_, term_, [draws] {
        const double v = draws->front();
        draws->pop_front();
        return v;
    });
    ASSERT_TRUE(out.ok()) << out.status().toString().toStdString();
    // 001 has one place: S2 draws lower; S2 is placed, S1 is left, S3 finds 001 full at
    // wish 2; GONE is picked for 002 and its row is deleted.
    EXPECT_EQ(seatClubs(), (std::vector<QByteArray>{"   ", "001", "   "}));
    ASSERT_EQ(out->missing.size(), 1U);
    EXPECT_EQ(out->missing[0], QStringLiteral("找不到代碼(15301111GONE    )人數減1"));
    auto wishes = school_->table("grpslt10");
    EXPECT_TRUE(wishes->isDeleted(4));
    EXPECT_EQ(wishes->record(1).field(u"pio"), QByteArrayView(" 699"));
    EXPECT_EQ(wishes->record(2).field(u"pio"), QByteArrayView(" 200"));
    EXPECT_EQ(wishes->record(2).field(u"gp_no"), QByteArrayView("001"));
    auto clubs = school_->table("grpbase");
    EXPECT_EQ(clubs->record(1).field(u"gp_num"), QByteArrayView("  1"));
    EXPECT_EQ(clubs->record(2).field(u"gp_num"), QByteArrayView("  0"));
    EXPECT_EQ(out->lines.back().text, QStringLiteral("排入完畢!"));
}

}  // namespace
}  // namespace lumhold::clubs
