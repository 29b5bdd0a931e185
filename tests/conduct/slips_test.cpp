// The homeroom return slip and the special group-education score with its sheet: sheets
// of 55 students with the head count on the class's last sheet, the counts of the slip,
// and the score computed from its three parts.
#include "print_fixture.h"

#include "conduct/dscoxlst.h"
#include "conduct/grpsco.h"
#include "conduct/scoxlst_grpsco.h"

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::kClass;

class SlipTest : public testsupport::PrintFixture {
  protected:
    // Seat rows 1 .. count of the class; even seats are girls, seat `left` has left.
    void addSeats(int count, int left = 0) {
        auto person = school_->table("perdata");
        auto seats = school_->table("scou");
        ASSERT_NE(person, nullptr);
        ASSERT_NE(seats, nullptr);
        for (int n = 1; n <= count; ++n) {
            const QByteArray st = "15S4" + QByteArray::number(n).rightJustified(4, '0');
            engine::Record p = person->blankRecord();
            ASSERT_TRUE(p.setText(u"p_no", st).ok());
            ASSERT_TRUE(p.setText(u"p_name", testsupport::big5(QStringLiteral(" 生%1 ").arg(n))).ok());
            ASSERT_TRUE(p.setNumber(u"p_sex", n % 2 == 0 ? 2 : 1).ok());
            ASSERT_TRUE(person->append(p).ok());
            engine::Record s = seats->blankRecord();
            ASSERT_TRUE(s.setText(u"sc_no", QByteArray(kClass)).ok());
            ASSERT_TRUE(s.setText(u"sc_stno", st).ok());
            ASSERT_TRUE(s.setText(u"sc_clno", data::seatOfNumber(n).toLatin1()).ok());
            ASSERT_TRUE(s.setText(u"sc_quit", QByteArray(n == left ? "Y" : "")).ok());
            ASSERT_TRUE(s.setNumber(u"sc_grpsco", 80 + n % 10).ok());
            ASSERT_TRUE(seats->append(s).ok());
        }
    }
    std::vector<RunClass> firstClass() {
        std::vector<RunClass> c = markedA();
        EXPECT_FALSE(c.empty());
        c.resize(1);
        return c;
    }
};

TEST_F(SlipTest, ReturnSlipContinuesPastFiftyFiveStudents) {
    addSeats(60, 3);
    auto xl = book(3);
    ASSERT_TRUE(fillReturnSlips(*ws_, *xl, firstClass(), {}, term()).ok());
    const QString first = QStringLiteral("機一甲  ");
    const QString next = QStringLiteral("機一甲  (續2)");
    EXPECT_EQ(xl->sheetNames(), (QStringList{first, next, QStringLiteral("Sheet3")}));
    const QString title = QStringLiteral("一佰十五學年度第　一學期導師加減分、評語回條(班級：<機一甲  >)");
    EXPECT_EQ(xl->text(first, QStringLiteral("A1")), title);
    EXPECT_EQ(xl->text(next, QStringLiteral("A1")), title);
    EXPECT_EQ(xl->text(first, QStringLiteral("A4")), QStringLiteral("15S40001"));
    EXPECT_EQ(xl->text(first, QStringLiteral("B4")), QStringLiteral("01 "));
    EXPECT_EQ(xl->text(first, QStringLiteral("C4")), QStringLiteral(" 生1"));
    EXPECT_EQ(xl->text(first, QStringLiteral("C5")), QStringLiteral("*生2"));
    EXPECT_EQ(xl->text(first, QStringLiteral("D6")), QStringLiteral("退(休)"));
    EXPECT_EQ(xl->text(first, QStringLiteral("A58")), QStringLiteral("15S40055"));
    EXPECT_EQ(xl->text(next, QStringLiteral("A8")), QStringLiteral("15S40060"));
    EXPECT_TRUE(xl->text(next, QStringLiteral("A9")).isEmpty());
    // The head count without the student who left, on the class's last sheet only.
    EXPECT_TRUE(xl->text(first, QStringLiteral("A60")).isEmpty());
    EXPECT_EQ(xl->text(next, QStringLiteral("A60")), QStringLiteral("合計人數：59 男：29 女：30"));
}

TEST_F(SlipTest, ReturnSlipCounts) {
    addSeats(1);
    const QByteArray st = "15S40001";
    const QDate end(2026, 11, 7);
    school_->addAttendance({QDate(2026, 11, 2), "30111", "01 ", st,
                            {{"ab_seg3", "A "}, {"ab_seg5", "BC"}, {"ab_seg6", "BD"}, {"ab_seg9", "AD"},
                             {"ab_sega", "A "}, {"ab_segb", "AC"}, {"ab_segd", "A "}}});
    school_->addAttendance({QDate(2026, 11, 9), "30111", "01 ", st, {{"ab_seg1", "A "}}});
    using testsupport::addAward;
    addAward(*school_, {"151001", st, "30111", {{"a_itema3", "2"}}, "1"});
    addAward(*school_, {"151002", st, "30111", {{"a_itemb2", "1"}}, "5"});
    addAward(*school_, {"152001", st, "30111", {{"a_itema1", "1"}}, "1"});  // another term
    auto counts = slipCounts(*ws_, st, end, "151");
    ASSERT_TRUE(counts.ok()) << counts.status().toString().toStdString();
    EXPECT_EQ(counts->extraSlots, 2);  // 早修 and 降旗; "AC" in 升旗 is not counted
    EXPECT_EQ(counts->absent, 1);
    EXPECT_EQ(counts->late, 0);
    EXPECT_EQ(counts->sick, 1);
    EXPECT_EQ(counts->personal, 2);  // late with personal leave too, and period 9
    EXPECT_EQ(counts->rewards[2], 2);
    EXPECT_EQ(counts->punishments[1], 1);
    EXPECT_EQ(counts->rewards[0], 0);
    EXPECT_EQ(counts->probation, 1);
}

// Column Q added up the status codes, so a 勵新活動 row (5) counted as five probations.
TEST_F(SlipTest, ProbationColumnCountsRowsNotStatusCodes) {
    addSeats(1);
    testsupport::addAward(*school_, {"151003", "15S40001", "30111", {}, "5"});
    SlipOptions o;
    o.countsUpTo = QDate(2026, 12, 31);
    auto xl = book(1);
    ASSERT_TRUE(fillReturnSlips(*ws_, *xl, firstClass(), o, term()).ok());
    EXPECT_EQ(xl->text(QStringLiteral("機一甲  "), QStringLiteral("Q4")), QStringLiteral("0"));
    EXPECT_TRUE(xl->text(QStringLiteral("機一甲  "), QStringLiteral("E4")).isEmpty());
}

TEST(GroupScore, FromItsThreeParts) {
    struct Case {
        const char* name;
        GroupParts parts;
        GroupBoxes boxes;
        double cap;
        double score;
    };
    const GroupBoxes start;
    const GroupBoxes averaged{false, false, true, true};
    const GroupBoxes corrections{true, true, true, true};
    const GroupBoxes noCap{false, true, true, false};
    const std::vector<Case> cases = {
        {"club and two corrections", {85, 2, -1}, start, 98, 86},
        {"capped at the highest conduct score", {97, 3, 0}, start, 98, 98},
        {"no cap without the box", {97, 3, 0}, noCap, 98, 100},
        {"two averaged, half up", {84, 87, 1}, averaged, 98, 87},
        {"85 and 86 average to 86", {85, 86, std::nullopt}, averaged, 98, 86},
        {"all corrections: 80 plus them", {5, 2, 0}, corrections, 98, 87},
        {"deductions may go below zero", {std::nullopt, -90, -5}, corrections, 98, -15},
        {"an empty club score is left out of the average", {std::nullopt, 2, -1}, start, 98, 81},
        {"a stored 0 club score is averaged", {0, 2, -1}, start, 98, 1},
        {"an empty club left out, the teacher averaged", {std::nullopt, 84, 1}, averaged, 98, 85},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(groupScore(c.parts, c.boxes, c.cap), c.score) << c.name;
    }
}

TEST_F(SlipTest, GroupScoresOfTheClassAndTheirSheet) {
    addSeats(56, 2);
    testsupport::writeSettings(*school_, {{QStringLiteral("s_dhsco"), 88}});
    auto n = computeGroupScores(*ws_, kClass, {});
    ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
    EXPECT_EQ(*n, 56);
    // Seat 9: club 89, no corrections, capped at 88; seat 1: 81.
    const engine::Record nine = testsupport::findRow(*school_, "scou", {{"sc_stno", "15S40009"}});
    EXPECT_EQ(nine.view().field(u"sc_grpsco3").trimmed(), QByteArray("88"));
    const engine::Record one = testsupport::findRow(*school_, "scou", {{"sc_stno", "15S40001"}});
    EXPECT_EQ(one.view().field(u"sc_grpsco3").trimmed(), QByteArray("81"));

    auto xl = book(3);
    GroupSheetOptions o;
    o.girlMark = QStringLiteral("#");
    ASSERT_TRUE(fillGroupScoreSheets(*ws_, *xl, firstClass(), o, term()).ok());
    const QString first = QStringLiteral("機一甲  ");
    const QString next = QStringLiteral("機一甲  (續2)");
    EXPECT_EQ(xl->text(first, QStringLiteral("A1")), QStringLiteral("一佰十五學年度第　一學期<群育成績>"));
    EXPECT_EQ(xl->text(first, QStringLiteral("A2")), QStringLiteral("班級：<機一甲  >     導師： 師"));
    EXPECT_EQ(xl->text(first, QStringLiteral("B6")), QStringLiteral("#生2"));
    EXPECT_EQ(xl->text(first, QStringLiteral("G6")), QStringLiteral("退學"));
    EXPECT_EQ(xl->text(first, QStringLiteral("C5")), QStringLiteral("81"));
    EXPECT_EQ(xl->text(first, QStringLiteral("F13")), QStringLiteral("88"));
    EXPECT_EQ(xl->text(first, QStringLiteral("A59")), QStringLiteral("55 "));
    // The 56th student continues on a sheet of its own; row 60 keeps the head count.
    EXPECT_TRUE(xl->text(first, QStringLiteral("A60")).isEmpty());
    EXPECT_EQ(xl->text(next, QStringLiteral("A5")), QStringLiteral("56 "));
    EXPECT_EQ(xl->text(next, QStringLiteral("A60")), QStringLiteral("合計人數：55 男：28 女：27"));
    EXPECT_TRUE(xl->calls.contains(QStringLiteral("fitColumns c:c")));
}

}  // namespace
}  // namespace lumhold::conduct
