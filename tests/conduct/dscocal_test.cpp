// The computation run over the worksheet tables: the rows of the student mark, the rows
// of students who left, the reformed probation, the conditional entry mode's counts
// since the probation, and the second semester's first-semester sources.
#include "conduct/dscocal.h"
#include "conduct_fixture.h"
#include "data/dscou.h"

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::big5;
using testsupport::fieldOf;
using testsupport::kClass;
using testsupport::kClass5;
using testsupport::kFirst;
using testsupport::kSecond;

class DscocalTest : public testsupport::ConductFixture {
  protected:
    Weights weights() const {
        Weights w;
        w.awpu = {9, 3, 1};
        w.abs = {6, 2, 3, 3, 0, 0, 4, 4};
        return w;
    }
    data::Term term(int semester = 1) const {
        return {QStringLiteral("15"), QString::number(semester)};
    }
};

TEST_F(DscocalTest, ComputesTheMarkedRowsAndPassesOverStudentsWhoLeft) {
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kFirst,
                                 {{"ds_bas", "80"}, {"ds_aw3", " 2"}, {"ds_gp", " 90"}});
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kSecond,
                                 {{"ds_bas", "80"}, {"ds_mark", "A"}, {"ds_sco", " 77"}});
    testsupport::addWorksheetRow(*school_, "dscou", kClass, "15S11003",
                                 {{"ds_bas", "80"}, {"ds_memo", big5(u"退(休)")}, {"ds_sco", " 66"}});
    auto n = computeClasses(*ws_, term(), {kClass}, QString(), {}, weights());
    ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
    EXPECT_EQ(*n, 1);
    engine::Record first = worksheetRow("dscou", kClass, kFirst);
    EXPECT_EQ(fieldOf(first, "ds_sco"), " 82");
    EXPECT_EQ(fieldOf(first, "ds_dsco"), " 87");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_sco"), " 77");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, "15S11003"), "ds_sco"), " 66");

    ASSERT_EQ(*computeClasses(*ws_, term(), {kClass}, QStringLiteral("A"), {}, weights()), 1);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_sco"), " 80");
}

// A student whose probation had been reformed was still computed as on probation while
// the remark said "留察".
TEST_F(DscocalTest, ReformedProbationIsNotComputedAsProbation) {
    const QByteArray probation = big5(u"留察");
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kFirst,
                                 {{"ds_bas", "70"}, {"ds_pu1", " 1"}, {"ds_memo", probation}});
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kSecond,
                                 {{"ds_bas", "70"}, {"ds_pu1", " 1"}, {"ds_memo", probation}});
    const QDate d(2026, 10, 1);
    // The first student's probation is open: a 大過 before it, a 嘉獎 after it.
    testsupport::addAward(*school_, {"151001", kFirst, kClass5, {{"a_itemb1", "1"}}, "1", d, d});
    testsupport::addAward(*school_, {"151002", kFirst, kClass5, {{"a_itema3", "2"}}, "", d.addDays(5), d.addDays(5)});
    // Absent once before the probation, late twice after it (2 at 2 → 1 point).
    school_->addAttendance({d.addDays(-3), kClass5, "01 ", kFirst, {{"ab_seg1", "A "}}});
    school_->addAttendance({d.addDays(3), kClass5, "01 ", kFirst, {{"ab_seg1", "B "}, {"ab_seg2", "B "}}});
    // The second student's probation was reformed.
    testsupport::addAward(*school_, {"151003", kSecond, kClass5, {{"a_itemb1", "1"}}, "1", d, d, d.addDays(20)});

    Options o;
    o.probation = ProbationMode::Sixty;
    ASSERT_TRUE(computeClasses(*ws_, term(), {kClass}, QString(), o, weights()).ok());
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_sco"), " 60");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_sco"), " 61")
        << "a reformed probation is computed as any other";

    o.probation = ProbationMode::ConditionalEntry;
    ASSERT_TRUE(computeClasses(*ws_, term(), {kClass}, QString(), o, weights()).ok());
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_sco"), " 71");  // 70 + 2 - 1
}

TEST_F(DscocalTest, SecondSemesterReadsTheFirstSemesterSources) {
    const char* second = "15301112";
    // From the first-semester worksheet (another class of the same year).
    testsupport::addWorksheetRow(*school_, "dscou", "15301121", kFirst, {{"ds_sco", " 55"}, {"ds_dsco", " 55"}});
    testsupport::addWorksheetRow(*school_, "dscol", second, kFirst, {{"ds_bas", "62"}});
    // From the registrar's score, with the marker.
    testsupport::addScoreRow(*school_, kSecond, "A2   ", {{"d_scoU1", "*90"}});
    testsupport::addWorksheetRow(*school_, "dscol", second, kSecond, {{"ds_bas", "80"}});
    // Neither: this semester's scores.
    testsupport::addWorksheetRow(*school_, "dscol", second, "15S11003", {{"ds_bas", "75"}});

    Options o;
    o.creditSystem = false;
    ASSERT_TRUE(computeClasses(*ws_, term(2), {second}, QString(), o, weights()).ok());
    engine::Record a = worksheetRow("dscol", second, kFirst);
    EXPECT_EQ(fieldOf(a, "ds_scot"), " 60");  // round(58.5) = 59, raised with the limit 55
    EXPECT_EQ(fieldOf(a, "ds_dscot"), " 60");
    engine::Record b = worksheetRow("dscol", second, kSecond);
    EXPECT_EQ(fieldOf(b, "ds_scot"), " 85");
    engine::Record c = worksheetRow("dscol", second, "15S11003");
    EXPECT_EQ(fieldOf(c, "ds_scot"), " 75");
    EXPECT_EQ(fieldOf(c, "ds_dsco"), " 75");
}

}  // namespace
}  // namespace lumhold::conduct
