// The excellent and the failing lists: their conditions on a worksheet row, pages of 60
// lines across classes, the counts after the remark under "入學至今", and the list that
// finds nobody.
#include "print_fixture.h"

#include "conduct/dscoprn1.h"
#include "conduct/dscoprn2.h"

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::Fields;
using testsupport::kClass;
using testsupport::kSecondClass;

engine::Record worksheetRow(const Fields& f) {
    engine::Record r(engine::Layout::of(data::dscou::fields()));
    for (const auto& [field, value] : f) {
        EXPECT_TRUE(r.setText(field, value).ok()) << field.toStdString();
    }
    return r;
}

TEST(ConductListConditions, Excellence) {
    struct Case {
        const char* name;
        Fields row;
        ExcellentScore score;
        bool excellent;
    };
    const Fields clean{{"ds_sco", " 92"}, {"ds_dsco", " 95"}};
    auto with = [&](const char* f, const char* v) {
        Fields r = clean;
        r[QString::fromLatin1(f)] = v;
        return r;
    };
    const std::vector<Case> cases = {
        {"both scores 90 and a clean record", clean, ExcellentScore::Both, true},
        {"bereavement and official leave do not count", with("ds_abs5", "  2"), ExcellentScore::Both, true},
        {"rewards do not count", with("ds_aw3", " 3"), ExcellentScore::Both, true},
        {"one warning excludes", with("ds_pu3", " 1"), ExcellentScore::Both, false},
        {"one lateness excludes", with("ds_abs2", "  1"), ExcellentScore::Both, false},
        {"a stored 0 is not blank", with("ds_abs8", "  0"), ExcellentScore::Both, false},
        {"德行 89 fails both", with("ds_dsco", " 89"), ExcellentScore::Both, false},
        {"德行 89 passes 德育 only", with("ds_dsco", " 89"), ExcellentScore::Moral, true},
        {"德育 89 passes 德行 only", with("ds_sco", " 89"), ExcellentScore::Conduct, true},
        {"an empty score reads 0", Fields{}, ExcellentScore::Moral, false},
    };
    for (const Case& c : cases) {
        const engine::Record r = worksheetRow(c.row);
        EXPECT_EQ(isExcellent(r.view(), c.score), c.excellent) << c.name;
    }
}

TEST(ConductListConditions, Failing) {
    struct Case {
        const char* name;
        Fields row;
        FailingScore score;
        bool year;
        bool failing;
    };
    const Fields passing{{"ds_sco", " 70"}, {"ds_dsco", " 72"}};
    auto with = [&](std::initializer_list<std::pair<const char*, const char*>> fields) {
        Fields r = passing;
        for (auto [f, v] : fields) {
            r[QString::fromLatin1(f)] = v;
        }
        return r;
    };
    const QByteArray probation = testsupport::big5(u"留察");
    const std::vector<Case> cases = {
        {"passing", passing, FailingScore::Either, false, false},
        {"德育 58, 德行 61: either", with({{"ds_sco", " 58"}, {"ds_dsco", " 61"}}), FailingScore::Either, false, true},
        {"德育 58, 德行 61: 德行 only", with({{"ds_sco", " 58"}, {"ds_dsco", " 61"}}), FailingScore::Conduct, false, false},
        {"empty 德行 reads 0", with({{"ds_dsco", ""}}), FailingScore::Conduct, false, true},
        {"on probation whatever the scores", Fields{{"ds_sco", " 90"}, {"ds_dsco", " 90"}, {"ds_memo", probation}},
         FailingScore::Moral, false, true},
        {"year 德育 below 60", with({{"ds_scot", " 59"}}), FailingScore::Conduct, true, true},
        {"year 德育 without the box", with({{"ds_scot", " 59"}}), FailingScore::Conduct, false, false},
        {"year 德行 is not the year test", with({{"ds_dscot", " 50"}}), FailingScore::Conduct, true, false},
    };
    for (const Case& c : cases) {
        const engine::Record r = worksheetRow(c.row);
        EXPECT_EQ(isFailing(r.view(), c.score, c.year), c.failing) << c.name;
    }
}

// A first-semester row has no year score: read as 0 it would list every student.
TEST(ConductListConditions, YearTestSkipsRowsWithoutAYearScore) {
    const engine::Record firstSemester = worksheetRow({{"ds_sco", " 80"}, {"ds_dsco", " 82"}});
    EXPECT_FALSE(isFailing(firstSemester.view(), FailingScore::Either, true));
}

class ConductListTest : public testsupport::PrintFixture {};

TEST_F(ConductListTest, PagesOfSixtyLinesRunAcrossClasses) {
    addStudents("dscou", kClass, 40, [](int) { return Fields{{"ds_sco", " 92"}, {"ds_dsco", " 93"}}; });
    addStudents("dscou", kSecondClass, 21,
                [](int n) { return Fields{{"ds_sco", " 91"}, {"ds_dsco", n == 21 ? " 99" : " 90"}}; },
                "15S3");
    auto xl = book(3);
    ASSERT_TRUE(fillExcellentList(*ws_, *xl, markedA(), {}, settings_, term(), text::Clock::today()).ok());
    EXPECT_EQ(xl->sheetNames(),
              (QStringList{QStringLiteral("第1頁"), QStringLiteral("第2頁"), QStringLiteral("Sheet3")}));
    for (const QString& page : {QStringLiteral("第1頁"), QStringLiteral("第2頁")}) {
        EXPECT_EQ(xl->text(page, QStringLiteral("A1")),
                  QStringLiteral("市立示範高工  115學年度 上 學期    <德行(優等)成績表列印>"));
        EXPECT_EQ(xl->text(page, QStringLiteral("A2")), QStringLiteral("列印日期:115/12/26"));
        EXPECT_EQ(xl->text(page, QStringLiteral("A65")), weightsLine(weightsFrom(settings_)));
    }
    // The second class follows on the same page; its 21st student opens page 2.
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("A45")), QStringLiteral("機一乙  "));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("C64")), QStringLiteral("學生20"));
    EXPECT_EQ(xl->text(QStringLiteral("第2頁"), QStringLiteral("C5")), QStringLiteral("學生21"));
    EXPECT_EQ(xl->text(QStringLiteral("第2頁"), QStringLiteral("X5")), QStringLiteral("99"));
}

TEST_F(ConductListTest, NobodyListedLeavesOnlyTheWeightsLine) {
    addStudents("dscou", kClass, 2, [](int) { return Fields{{"ds_sco", " 80"}, {"ds_dsco", " 80"}}; });
    auto xl = book(2);
    ASSERT_TRUE(fillExcellentList(*ws_, *xl, markedA(), {}, settings_, term(), text::Clock::today()).ok());
    EXPECT_EQ(xl->sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    ASSERT_NE(xl->sheet(QStringLiteral("Sheet1")), nullptr);
    EXPECT_EQ(xl->sheet(QStringLiteral("Sheet1"))->cells.size(), 1u);
    EXPECT_EQ(xl->text(QStringLiteral("Sheet1"), QStringLiteral("A65")), weightsLine(weightsFrom(settings_)));
}

TEST_F(ConductListTest, SinceEntryCountsTheStudentsRows) {
    useTerm(2);
    const QByteArray now = "15301112";
    school_->addClass(now, u"機一甲", 40);
    markClass(now, "C");
    // 15S20001: excellent in three first-semester and two second-semester rows.
    // 15S20002: excellent now, not in one earlier row.
    // 15S20003: failed once, in an earlier first semester.
    addStudents("dscol", now, 3, [](int n) {
        return n == 3 ? Fields{{"ds_sco", " 70"}, {"ds_dsco", " 70"}, {"ds_memo", "ok"}}
                      : Fields{{"ds_sco", " 95"}, {"ds_dsco", " 95"}};
    });
    const Fields excellent{{"ds_sco", " 95"}, {"ds_dsco", " 96"}};
    for (const char* cl : {"13301111", "14301211", "15301111"}) {
        testsupport::addWorksheetRow(*school_, "dscou", cl, "15S20001", excellent);
    }
    testsupport::addWorksheetRow(*school_, "dscol", "14301212", "15S20001", excellent);
    testsupport::addWorksheetRow(*school_, "dscou", "15301111", "15S20002",
                                 {{"ds_sco", " 95"}, {"ds_dsco", " 95"}, {"ds_abs2", "  1"}});
    testsupport::addWorksheetRow(*school_, "dscou", "14301211", "15S20003", {{"ds_dsco", " 50"}});
    auto classes = markedClasses(*ws_, QStringLiteral("C"));
    ASSERT_TRUE(classes.ok());

    ExcellentOptions e;
    e.scope = ListScope::SinceEntry;
    auto xl = book(2);
    ASSERT_TRUE(fillExcellentList(*ws_, *xl, *classes, e, settings_, term(), text::Clock::today()).ok());
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("C5")), QStringLiteral("學生1"));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("AB5")), QStringLiteral("( 3- 2)"));
    EXPECT_TRUE(xl->text(QStringLiteral("第1頁"), QStringLiteral("C6")).isEmpty());

    FailingOptions f;
    f.scope = ListScope::SinceEntry;
    f.firstConduct = true;  // no effect since entry
    EXPECT_EQ(failingTemplate(u"2", f.scope, f.firstConduct), QStringLiteral("dscolA.xltx"));
    auto xl2 = book(2);
    ASSERT_TRUE(fillFailingList(*ws_, *xl2, *classes, f, settings_, term(), text::Clock::today()).ok());
    EXPECT_EQ(xl2->text(QStringLiteral("第1頁"), QStringLiteral("C5")), QStringLiteral("學生3"));
    EXPECT_EQ(xl2->text(QStringLiteral("第1頁"), QStringLiteral("AB5")), QStringLiteral("ok( 1- 0)"));
    EXPECT_EQ(xl2->text(QStringLiteral("第1頁"), QStringLiteral("A1")),
              QStringLiteral("市立示範高工  115學年度 下 學期    <德行(育)丁等、留察成績表列印>"));
}

TEST_F(ConductListTest, FailingListWithTheFirstSemesterColumn) {
    useTerm(2);
    const QByteArray now = "15301112";
    school_->addClass(now, u"機一甲", 40);
    markClass(now, "C");
    addStudents("dscol", now, 1, [](int) { return Fields{{"ds_dsco", " 55"}, {"ds_cmt", "x"}}; });
    testsupport::addWorksheetRow(*school_, "dscou", "15301111", "15S20001", {{"ds_dsco", " 66"}});
    auto classes = markedClasses(*ws_, QStringLiteral("C"));
    ASSERT_TRUE(classes.ok());
    FailingOptions f;
    f.firstConduct = true;
    EXPECT_EQ(failingTemplate(u"2", f.scope, f.firstConduct), QStringLiteral("dscolAP.xltx"));
    auto xl = book(2);
    ASSERT_TRUE(fillFailingList(*ws_, *xl, *classes, f, settings_, term(), text::Clock::today()).ok());
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("Y5")), QStringLiteral("66"));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("Z5")), QStringLiteral("55"));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("AB5")), QStringLiteral("x"));
}

}  // namespace
}  // namespace lumhold::conduct
