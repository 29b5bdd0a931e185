// The exam disqualification list on the small school: who is listed under which
// offering, what counts on the grid, the records of students not on the roll, the
// refused boxes, the work table the print leaves, and the layout's pages.
#include "absover_school.h"

#include "attendreports/abs_over.h"
#include "data/absover.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::attendreports;
using namespace lumhold::attendreports::testing;

namespace {

const QByteArray kOfferA = "15301111";  // the offerings are taught to the first class

class AbsOverTest : public AbsOverSchool {
  protected:
    void SetUp() override {
        AbsOverSchool::SetUp();
        // 國文: three periods a week, Monday 1 to 3; limit 3 with one week and ratio 1.
        offer(kOfferA, "10001", QStringLiteral("國文"), "3", {"11", "12", "13"});
        for (int seat : {1, 2, 3, 4, 5}) {
            enrol(kOfferA, "10001", kClassA, seat);
        }
        options_.weeks = 1;
        options_.ratio = QStringLiteral("1");
    }

    bool print() { return printAbsOver(*ws_, options_); }
    AbsOverOptions options_;
};

TEST_F(AbsOverTest, ListsTheStudentsAtOrOverTheLimitOfEachOffering) {
    absent(day(0), kClassA, 1, {"A ", "AC", "AD"});  // three: listed
    absent(day(0), kClassA, 2, {"A ", "AC"});        // two: not
    absent(day(7), kClassA, 2, {"", "", "", "AE"});  // period 4 is no lesson of the course
    absent(day(0), kClassA, 4, {"AG", "AG", "AG"});  // listed, without a name
    ASSERT_TRUE(print());
    ASSERT_EQ(writer_->layouts(), QStringList{QStringLiteral("abs_over")});
    EXPECT_EQ(column("sc_stno"), (QStringList{QString::fromLatin1(student(kClassA, 1)),
                                              QString::fromLatin1(student(kClassA, 4))}));
    EXPECT_EQ(column("p_name"), (QStringList{nameOf(kClassA, 1), QString()}));
    EXPECT_EQ(column("cnt"), (QStringList{"3", "3"}));
    EXPECT_EQ(column("limit"), (QStringList{"3", "3"}));
    EXPECT_EQ(column("cl_no"), (QStringList{"15301111", "15301111"}));
    EXPECT_EQ(column("cl_name"), (QStringList{QStringLiteral("機一甲"), QStringLiteral("機一甲")}));
    EXPECT_EQ(column("cr_name"), (QStringList{QStringLiteral("國文"), QStringLiteral("國文")}));
    EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(AbsOverTest, CountsOnlyTickedWholeCodesOnWeekdaysWithinThePeriodsOfADay) {
    struct Case {
        const char* what;
        QDate date;
        std::vector<QByteArray> periods;
        CountedKinds kinds;
        int pind;
        bool listed;
    };
    CountedKinds noOther;
    noOther.other = false;
    CountedKinds official;
    official.official = true;
    const Case cases[] = {
        {"absent on a Monday", day(0), {"A ", "A ", "A "}, {}, 8, true},
        {"the same on a Saturday", day(5), {"A ", "A ", "A "}, {}, 8, false},
        {"late codes only, the record is passed over", day(0), {"B ", "BC", "BD"}, {}, 8, false},
        {"official leave unticked by default", day(0), {"AF", "AF", "AF"}, {}, 8, false},
        {"official leave ticked", day(0), {"AF", "AF", "AF"}, official, 8, true},
        {"other leave unticked", day(0), {"AG", "AG", "AG"}, noOther, 8, false},
        {"written in error", day(0), {"DA", "DC", "DD"}, {}, 8, false},
        {"periods past s_pind", day(0), {"A ", "A ", "A "}, {}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearAbsence();
        attendance::testing::writeSettings({{"s_pind", double(c.pind)}});
        absent(c.date, kClassA, 1, c.periods);
        options_.kinds = c.kinds;
        writer_->runs.clear();
        ASSERT_TRUE(print());
        EXPECT_EQ(column("sc_stno").size(), c.listed ? 1u : 0u);
    }
}

// A student's record filed under a seat that another student holds now was counted for
// the seat's holder, who could lose the exam for absences that were not his.
TEST_F(AbsOverTest, AbsencesCountForTheStudentNumberOfTheRecordNotTheSeatsHolder) {
    // Filed under seat 05 of the class, but the record is seat 01's student's.
    absent(day(0), kClassA, 5, {"A ", "A ", "A "}, student(kClassA, 1));
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassA, 1))});
}

TEST_F(AbsOverTest, RecordsOfStudentsNotOnTheRollAreNamedInOneBox) {
    absent(day(0), kClassA, 7, {"A "}, "15S99007");
    absent(day(1), kClassA, 8, {"A "}, "15S99008");
    absent(day(0), kClassA, 1, {"A ", "A ", "A "});
    ASSERT_TRUE(print());
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    EXPECT_EQ(ui_.messages()[0].text,
              QStringLiteral("找不到15301111 07  15S99007\n找不到15301111 08  15S99008"));
    EXPECT_EQ(column("sc_stno").size(), 1u);  // the print went on
}

TEST_F(AbsOverTest, ARatioOrWeeksThatCannotMakeALimitStopThePrintWithABox) {
    absent(day(0), kClassA, 1, {"A ", "A ", "A "});
    const struct {
        const char* ratio;
        int weeks;
        QString box;
    } cases[] = {
        {"abc", 18, absOverText::kBadRatio}, {"1/0", 18, absOverText::kBadRatio},
        {"0", 18, absOverText::kBadRatio},   {"1/3", 0, absOverText::kBadWeeks},
        {"1/3", -2, absOverText::kBadWeeks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        ui_.calls.clear();
        options_.ratio = QString::fromLatin1(c.ratio);
        options_.weeks = c.weeks;
        EXPECT_FALSE(print());
        ASSERT_EQ(ui_.messageTexts(), QStringList{c.box});
        EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    }
    EXPECT_TRUE(writer_->runs.empty());
}

TEST_F(AbsOverTest, AChosenClassWeighsOnlyItsOfferingsAndItsStudents) {
    // The second class's own course, with a student of the first class on its roster.
    offer("15301121", "20001", QStringLiteral("英文"), "1", {"11"});
    enrol("15301121", "20001", kClassB, 1);
    enrol("15301121", "20001", kClassA, 1);
    absent(day(0), kClassA, 1, {"A ", "A ", "A "});
    absent(day(0), kClassB, 1, {"A "});
    options_.classCode = QStringLiteral("15301121");
    ASSERT_TRUE(print());
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassB, 1))});
    EXPECT_EQ(column("cr_no"), QStringList{"20001"});

    options_.classCode.clear();  // every class: both offerings, in the order of ta_no
    ASSERT_TRUE(print());
    EXPECT_EQ(column("cr_no"), (QStringList{"10001", "20001", "20001"}));
}

TEST_F(AbsOverTest, OfferingsWithoutWeeklyPeriodsOrTimetableArePassedOverSilently) {
    offer(kOfferA, "10002", QStringLiteral("數學"), "  ", {"11", "12", "13"});
    offer(kOfferA, "10003", QStringLiteral("物理"), "2", {}, false);
    offer(kOfferA, "10004", QStringLiteral("化學"), "1", {"11", "11"});  // Monday 1 twice
    for (const char* course : {"10002", "10003", "10004"}) {
        enrol(kOfferA, course, kClassA, 1);
    }
    absent(day(0), kClassA, 1, {"A ", "A ", "A "});
    ASSERT_TRUE(print());
    EXPECT_EQ(column("cr_no"), (QStringList{"10001", "10004"}));
    EXPECT_EQ(column("cnt"), (QStringList{"3", "2"}));
    EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(AbsOverTest, DatesBoundTheRecordsBothEndsIncluded) {
    absent(day(0), kClassA, 1, {"A "});
    absent(day(7), kClassA, 1, {"A "});
    absent(day(14), kClassA, 1, {"A "});
    offer(kOfferA, "10005", QStringLiteral("體育"), "1", {"11"});
    enrol(kOfferA, "10005", kClassA, 1);
    struct Case {
        std::optional<QDate> from, to;
        const char* count;
    };
    const Case cases[] = {{{}, {}, "3"},           {day(7), {}, "2"},      {{}, day(7), "2"},
                          {day(7), day(7), "1"},  {day(1), day(6), ""}};
    for (const Case& c : cases) {
        options_.from = c.from;
        options_.to = c.to;
        writer_->runs.clear();
        ASSERT_TRUE(print());
        const QStringList counts = column("cnt");
        EXPECT_EQ(counts.isEmpty() ? QString() : counts.back(), QString::fromLatin1(c.count));
    }
}

TEST_F(AbsOverTest, TheWorkTableHoldsTheGridAndIsLetGoWhenThePreviewCloses) {
    absent(day(0), kClassA, 1, {"A ", "AC"});
    absent(day(1), kClassA, 1, {"", "", "AD"});
    ASSERT_TRUE(print());
    // Another workstation can take the table now: the print holds it no longer.
    auto t = table(data::absover::kDisqualifyTable, true);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->recordCount(), 1);
    const engine::RecordView r = t->record(1);
    EXPECT_EQ(r.field(u"cl_no"), kClassA);
    EXPECT_EQ(r.field(u"sc_stno"), student(kClassA, 1));
    EXPECT_EQ(r.field(u"d11").trimmed(), "1");
    EXPECT_EQ(r.field(u"d12").trimmed(), "1");
    EXPECT_EQ(r.field(u"d23").trimmed(), "1");
    EXPECT_EQ(r.field(u"d13").trimmed(), "0");
}

TEST_F(AbsOverTest, AnotherWorkstationsRunHoldingTheTableIsToldNotOverwritten) {
    absent(day(0), kClassA, 1, {"A ", "A ", "A "});
    auto other = table(data::absover::kDisqualifyTable, true);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(print());
    EXPECT_EQ(ui_.messageTexts(), QStringList{kAbsOverBusy});
}

TEST_F(AbsOverTest, TheLayoutLaysOutItsTitleColumnsAndRows) {
    absent(day(0), kClassA, 1, {"A ", "A ", "A "});
    ASSERT_TRUE(print());
    ASSERT_EQ(writer_->runs.size(), 1u);
    const auto& pages = writer_->runs[0].pages;
    ASSERT_EQ(pages.size(), 1u);
    const QString page = pages[0].join(QLatin1Char('|'));
    EXPECT_TRUE(page.contains(QStringLiteral("115學年度第1學期學生缺課扣考名單"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("國文")));
    EXPECT_TRUE(page.contains(nameOf(kClassA, 1)));
    EXPECT_TRUE(page.contains(QStringLiteral("每週節數×1週×1")));
}

}  // namespace
