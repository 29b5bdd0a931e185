// The attendance and reward recounts into the worksheet, on a small fixture of
// attendance records and reward sheets.
#include "conduct/recount.h"
#include "conduct/tally.h"
#include "conduct_fixture.h"

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::AttendanceRow;
using testsupport::fieldOf;
using testsupport::kClass;
using testsupport::kClass5;
using testsupport::kFirst;
using testsupport::kSecond;

class RecountTest : public testsupport::ConductFixture {
  protected:
    data::Term term() const { return {QStringLiteral("15"), QStringLiteral("1")}; }
    void addRows() {
        testsupport::addWorksheetRow(*school_, "dscou", kClass, kFirst, {{"ds_bas", "80"}});
        testsupport::addWorksheetRow(*school_, "dscou", kClass, kSecond, {{"ds_bas", "80"}});
    }
    void attend(const QDate& d, QByteArrayView stno, std::map<QString, QByteArray> codes,
                QByteArrayView class5 = kClass5) {
        school_->addAttendance({d, class5.toByteArray(), "01 ", stno.toByteArray(), std::move(codes)});
    }
};

TEST_F(RecountTest, AttendanceCountsPeriodsSlotsAndFullAttendance) {
    addRows();
    const QDate monday(2026, 10, 5);
    // Absent in period 3, late with sick leave in period 5; the same codes in period 8
    // are past the seven periods counted.
    attend(monday, kFirst, {{"ab_seg3", "A "}, {"ab_seg5", "BC"}, {"ab_seg8", "A "}});
    // Sick leave in the early-study slot counts nowhere; absent there counts one 早午.
    attend(monday.addDays(1), kFirst, {{"ab_sega", "AC"}, {"ab_segc", "A "}});
    // Flag lowering, and a record of another class of the same student.
    attend(monday.addDays(2), kFirst, {{"ab_segd", "A "}}, "30112");
    // After the week's Saturday: not counted.
    attend(monday.addDays(7), kFirst, {{"ab_seg1", "A "}});
    // Only bereavement, official and other leave, and an entry written in error.
    attend(monday, kSecond, {{"ab_seg1", "AE"}, {"ab_seg2", "BF"}, {"ab_seg3", "AG"}, {"ab_seg4", "DA"}});

    AttendanceRecount how{monday.addDays(5), 7, "3", true};
    ASSERT_TRUE(recountAttendance(*ws_, term(), {kClass}, how).ok());
    engine::Record first = worksheetRow("dscou", kClass, kFirst);
    EXPECT_EQ(fieldOf(first, "ds_abs1"), "  1");
    EXPECT_EQ(fieldOf(first, "ds_abs2"), "   ");
    EXPECT_EQ(fieldOf(first, "ds_abs3"), "  1");
    EXPECT_EQ(fieldOf(first, "ds_abs7"), "  1");
    EXPECT_EQ(fieldOf(first, "ds_abs8"), "  1");
    EXPECT_EQ(fieldOf(first, "ds_xabs"), " ");
    engine::Record second = worksheetRow("dscou", kClass, kSecond);
    EXPECT_EQ(fieldOf(second, "ds_abs5"), "  1");
    EXPECT_EQ(fieldOf(second, "ds_abs6"), "  1");
    EXPECT_EQ(fieldOf(second, "ds_xabs"), "3") << "喪, 公 and 其 keep the bonus";

    // 降旗不計: the flag-lowering miss counts nothing; a bonus of 0 is "0".
    how.countFlagLowering = false;
    how.fullBonus = "0";
    ASSERT_TRUE(recountAttendance(*ws_, term(), {kClass}, how).ok());
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_abs8"), "   ");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_xabs"), "0");
}

TEST_F(RecountTest, FlagRaisingMissTakesTheBonusAway) {
    addRows();
    attend(QDate(2026, 10, 5), kFirst, {{"ab_segb", "A "}});
    ASSERT_TRUE(recountAttendance(*ws_, term(), {kClass}, {QDate(2026, 10, 10), 8, "3", false}).ok());
    engine::Record first = worksheetRow("dscou", kClass, kFirst);
    EXPECT_EQ(fieldOf(first, "ds_abs8"), "  1");
    EXPECT_EQ(fieldOf(first, "ds_xabs"), " ");
}

TEST_F(RecountTest, AwardsTotalsTermClassCutoffAndReform) {
    addRows();
    const QDate d(2026, 10, 1);
    using testsupport::addAward;
    addAward(*school_, {"151001", kFirst, kClass5, {{"a_itema3", "2"}, {"a_itemb3", "1"}}, "", d, d});
    // Entered after the cut-off: counts on a click only.
    addAward(*school_, {"151002", kFirst, kClass5, {{"a_itema2", "1"}}, "", d, d.addDays(30)});
    // Reformed: left out while "不含改過遷善" is ticked.
    addAward(*school_, {"151003", kFirst, kClass5, {{"a_itemb2", "1"}}, "", d, d, d.addDays(3)});
    // Same term under the student's earlier class, and another term: never counted.
    addAward(*school_, {"151004", kFirst, "30112", {{"a_itema1", "1"}}, "", d, d});
    addAward(*school_, {"142001", kFirst, kClass5, {{"a_itema1", "1"}}, "", d, d});

    AwardRecount click{std::nullopt, "70", true};
    ASSERT_TRUE(recountAwards(*ws_, term(), {kClass}, click).ok());
    engine::Record r = worksheetRow("dscou", kClass, kFirst);
    EXPECT_EQ(fieldOf(r, "ds_aw1"), "  ");
    EXPECT_EQ(fieldOf(r, "ds_aw2"), " 1");
    EXPECT_EQ(fieldOf(r, "ds_aw3"), " 2");
    EXPECT_EQ(fieldOf(r, "ds_pu2"), "  ");
    EXPECT_EQ(fieldOf(r, "ds_pu3"), " 1");
    EXPECT_EQ(fieldOf(r, "ds_bas"), "80");

    AwardRecount marked{d.addDays(10), "70", false};
    ASSERT_TRUE(recountAwards(*ws_, term(), {kClass}, marked).ok());
    r = worksheetRow("dscou", kClass, kFirst);
    EXPECT_EQ(fieldOf(r, "ds_aw2"), "  ");
    EXPECT_EQ(fieldOf(r, "ds_pu2"), " 1");
}

TEST_F(RecountTest, OpenProbationSetsTheBaseUnlessTheStudentLeft) {
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kFirst, {{"ds_bas", "80"}});
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kSecond,
                                 {{"ds_bas", "80"}, {"ds_memo", testsupport::big5(u"退(休)")}});
    const QDate d(2025, 3, 1);
    // An open probation of an earlier year, for both students.
    for (const char* stno : {kFirst, kSecond}) {
        testsupport::addAward(*school_, {"132001", stno, "30111", {{"a_itemb1", "1"}}, "1", d, d});
    }
    ASSERT_TRUE(recountAwards(*ws_, term(), {kClass}, {std::nullopt, "70", true}).ok());
    engine::Record first = worksheetRow("dscou", kClass, kFirst);
    EXPECT_EQ(fieldOf(first, "ds_bas"), "70");
    EXPECT_EQ(text::trimBlankBytes(fieldOf(first, "ds_memo")), testsupport::big5(u"留察"));
    EXPECT_EQ(fieldOf(first, "ds_pu1"), "  ") << "an earlier term's punishment is no total";
    engine::Record second = worksheetRow("dscou", kClass, kSecond);
    EXPECT_EQ(fieldOf(second, "ds_bas"), "80");
}

TEST_F(RecountTest, CalendarWeekAndMarkedClasses) {
    testsupport::addWeek(*school_, "15", 1, 6, QDate(2026, 10, 10));
    auto sat = weekSaturday(*ws_, term(), 6);
    ASSERT_TRUE(sat.ok());
    EXPECT_EQ(**sat, QDate(2026, 10, 10));
    auto missing = weekSaturday(*ws_, term(), 7);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());

    school_->addClass("15301121", u"機一乙", 40);  // not marked
    school_->addClass("15301131", u"機一丙", 0);   // marked, not running
    markClass("15301131", "A");
    auto classes = markedRunningClasses(*ws_, term());
    ASSERT_TRUE(classes.ok());
    EXPECT_EQ(*classes, std::vector<QByteArray>{kClass});
}

}  // namespace
}  // namespace lumhold::conduct
