// The semester absence totals on the small school: the columns of the ticked kinds, the
// limit, every day and period up to s_pind, the order of the list, the records of
// students not on the roll, and the work table the print leaves.
#include "absover_school.h"

#include "attendreports/abs_over1.h"
#include "data/absover.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::attendreports;
using namespace lumhold::attendreports::testing;

namespace {

class AbsOver1Test : public AbsOverSchool {
  protected:
    bool print() {
        writer_->runs.clear();
        return printAbsOver1(*ws_, options_);
    }
    AbsOver1Options options_;
};

TEST_F(AbsOver1Test, TheTickedColumnsAddUpToTheLimitAndOnlyTheyCount) {
    options_.limit = 4;
    // 曠 2, 病 1, 事 1 = 4 with the default boxes; 喪, 公, 其 and 遲 stay 0.
    absent(day(0), kClassA, 1, {"A ", "A ", "AC", "AD", "AE", "AF", "AG", "B "});
    absent(day(0), kClassA, 2, {"A ", "A ", "AC", "AE", "BC", "DA"});  // 3: not listed
    ASSERT_TRUE(print());
    ASSERT_EQ(writer_->layouts(), QStringList{QStringLiteral("abs_over1")});
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassA, 1))});
    for (const auto& [field, value] : std::vector<std::pair<const char*, const char*>>{
             {"a", "2"}, {"b", "0"}, {"ac", "1"}, {"ad", "1"}, {"ae", "0"}, {"af", "0"}, {"ag", "0"}}) {
        EXPECT_EQ(column(field), QStringList{QString::fromLatin1(value)}) << field;
    }
    EXPECT_EQ(column("cl_no"), QStringList{"15301111"});
    EXPECT_EQ(column("p_name"), QStringList{nameOf(kClassA, 1)});

    // Every box ticked: the second student's 喪 counts too and reaches the limit.
    options_.kinds = CountedKinds{true, true, true, true, true, true, true};
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno").size(), 2u);
    EXPECT_EQ(column("b"), (QStringList{"1", "0"}));
}

TEST_F(AbsOver1Test, LimitZeroListsEveryStudentWithARecordEvenWithATotalOfZero) {
    options_.limit = 0;
    absent(day(0), kClassA, 3, {"B ", "B "});  // late only, 遲 unticked
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassA, 3))});
    EXPECT_EQ(column("a"), QStringList{"0"});
}

TEST_F(AbsOver1Test, SaturdaysAndPeriodNineCountWhenTheDayHasNinePeriods) {
    attendance::testing::writeSettings({{"s_pind", 9}});
    options_.limit = 2;
    absent(day(5), kClassA, 1, {"", "", "", "", "", "", "", "", "A "});  // Saturday, period 9
    absent(day(6), kClassA, 1, {"A "});                                // Sunday
    ASSERT_TRUE(print());
    EXPECT_EQ(column("a"), QStringList{"2"});

    attendance::testing::writeSettings({{"s_pind", 8}});
    ASSERT_TRUE(print());
    EXPECT_TRUE(column("a").isEmpty());  // period 9 is past the day now: 1 below the limit
}

TEST_F(AbsOver1Test, TheListIsByClassCodeThenStudentNumberAndKeepsTheFirstSeat) {
    options_.limit = 1;
    absent(day(1), kClassB, 2, {"A "});
    absent(day(0), kClassA, 5, {"A "});
    absent(day(0), kClassA, 2, {"A "});
    absent(day(1), kClassA, 4, {"A "}, student(kClassA, 2));  // filed under another seat later
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno"), (QStringList{QString::fromLatin1(student(kClassA, 2)),
                                              QString::fromLatin1(student(kClassA, 5)),
                                              QString::fromLatin1(student(kClassB, 2))}));
    EXPECT_EQ(column("cl_no"), (QStringList{"15301111", "15301111", "15301121"}));
    EXPECT_EQ(column("sc_clno"), (QStringList{"02", "05", "02"}));
    EXPECT_EQ(column("a"), (QStringList{"2", "1", "1"}));
}

// A student's record filed under a seat that another student holds now was counted for
// the seat's holder.
TEST_F(AbsOver1Test, AbsencesCountForTheStudentNumberOfTheRecordNotTheSeatsHolder) {
    options_.limit = 1;
    absent(day(0), kClassA, 5, {"A "}, student(kClassA, 1));
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassA, 1))});
}

TEST_F(AbsOver1Test, AClassAndDatesBoundTheRecordsAndStrangersAreNamedOnce) {
    options_.limit = 1;
    absent(day(0), kClassA, 1, {"A "});
    absent(day(7), kClassA, 1, {"A "});
    absent(day(0), kClassB, 1, {"A "});
    absent(day(0), kClassB, 9, {"A "}, "15S99009");
    absent(day(1), kClassB, 9, {"A "}, "15S99009");
    options_.classCode = QStringLiteral("15301121 機一乙");
    options_.classCode = classCodeOfBox(options_.classCode);
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassB, 1))});
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text.count(QStringLiteral("找不到")), 2);

    options_.classCode.clear();
    options_.from = day(7);
    options_.to = day(7);
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassA, 1))});
}

TEST_F(AbsOver1Test, TheWorkTableHoldsTheListedRowsAndTheLayoutPrintsTheirTotals) {
    options_.limit = 2;
    absent(day(0), kClassA, 1, {"A ", "AC"});
    absent(day(0), kClassA, 2, {"A "});
    ASSERT_TRUE(print());
    auto t = table(data::absover::kTotalsTable, true);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->record(1).field(u"sc_stno"), student(kClassA, 1));
    const QString page = writer_->runs[0].pages.at(0).join(QLatin1Char('|'));
    EXPECT_TRUE(page.contains(QStringLiteral("學生缺課統計表"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("列出合計達 2 節以上")));
    EXPECT_TRUE(page.contains(QStringLiteral("本班 1 人")));
}

}  // namespace
