// The top-N list's dense ranking and its sheet, and the discipline statistics' figures
// per class in the three ways of counting, with their sheets of 30 classes.
#include "print_fixture.h"

#include "conduct/dscostat.h"
#include "conduct/ndsco.h"

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::Fields;
using testsupport::kClass;
using testsupport::kSecondClass;

std::vector<engine::Record> rowsWith(std::initializer_list<const char*> scores) {
    std::vector<engine::Record> rows;
    for (const char* s : scores) {
        engine::Record r(engine::Layout::of(data::dscou::fields()));
        EXPECT_TRUE(r.setText(u"ds_dsco", QByteArray(s)).ok());
        rows.push_back(r);
    }
    return rows;
}

TEST(TopRows, DenseRanksDownToN) {
    struct Case {
        const char* name;
        std::vector<engine::Record> rows;
        int n;
        std::vector<std::pair<QByteArray, int>> listed;  // 德行 and rank
    };
    const std::vector<Case> cases = {
        {"ties share a rank, the 85 is rank 4",
         rowsWith({" 88", " 95", " 90", " 85", " 95", " 88"}),
         3,
         {{" 95", 1}, {" 95", 1}, {" 90", 2}, {" 88", 3}, {" 88", 3}}},
        {"one score: the whole class at rank 1", rowsWith({" 80", " 80", " 80"}), 1,
         {{" 80", 1}, {" 80", 1}, {" 80", 1}}},
        {"an empty 德行 ranks below every score", rowsWith({"", " 60", " 70"}), 5,
         {{" 70", 1}, {" 60", 2}, {"", 3}}},
        {"fewer scores than N lists everybody", rowsWith({" 70"}), 3, {{" 70", 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<RankedRow> got = topRows(c.rows, c.n);
        ASSERT_EQ(got.size(), c.listed.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].row.view().field(u"ds_dsco").trimmed(), c.listed[i].first.trimmed()) << c.name;
            EXPECT_EQ(got[i].rank, c.listed[i].second) << c.name << " " << i;
        }
    }
}

class RankingStatsTest : public testsupport::PrintFixture {};

TEST_F(RankingStatsTest, TopListFollowsTheClassesOneAfterAnother) {
    // Equal scores keep the order in which they were stored: student 3 before 1.
    addStudents("dscou", kClass, 3, [](int n) {
        const char* s[] = {" 90", " 80", " 95"};
        return Fields{{"ds_dsco", s[n - 1]}};
    });
    testsupport::addWorksheetRow(*school_, "dscou", kClass, "15S29999", {{"ds_dsco", " 95"}});
    addStudents("dscou", kSecondClass, 1, [](int) { return Fields{{"ds_dsco", " 70"}}; }, "15S3");
    auto xl = book(1);
    ASSERT_TRUE(fillTopList(*ws_, *xl, markedA(), 1, term()).ok());
    const QString s = QStringLiteral("Sheet1");
    EXPECT_EQ(xl->text(s, QStringLiteral("A1")), QStringLiteral("115學年度第1學期德行成績前Ｎ名一覽表"));
    EXPECT_EQ(xl->text(s, QStringLiteral("C3")), QStringLiteral("15S20003"));
    EXPECT_EQ(xl->text(s, QStringLiteral("C4")), QStringLiteral("15S29999"));
    EXPECT_TRUE(xl->text(s, QStringLiteral("E4")).isEmpty());  // not in perdata
    EXPECT_EQ(xl->text(s, QStringLiteral("G4")), QStringLiteral("1"));
    EXPECT_EQ(xl->text(s, QStringLiteral("A5")), QString::fromLatin1(kSecondClass));
    EXPECT_EQ(xl->text(s, QStringLiteral("B5")), QStringLiteral("機一乙  "));
    EXPECT_EQ(xl->text(s, QStringLiteral("F5")), QStringLiteral("70"));
    EXPECT_TRUE(xl->text(s, QStringLiteral("A6")).isEmpty());
    EXPECT_TRUE(xl->calls.contains(QStringLiteral("fitColumns a:g")));
}

TEST(DisciplineFigures, ThreeWaysOfCounting) {
    // A class of 40 whose rows hold 曠 3 and 5 for two students and nothing else.
    std::vector<engine::Record> rows;
    for (const char* absent : {"  3", "  5", ""}) {
        engine::Record r(engine::Layout::of(data::dscou::fields()));
        EXPECT_TRUE(r.setText(u"ds_abs1", QByteArray(absent)).ok());
        EXPECT_TRUE(r.setText(u"ds_xabs", QByteArray(*absent ? "" : "3")).ok());
        EXPECT_TRUE(r.setText(u"ds_dsco", QByteArray(*absent ? " 85" : "")).ok());
        rows.push_back(r);
    }
    const ClassFigures times = classFigures(rows, 40, Counting::Times);
    EXPECT_EQ(times[0], 8);
    EXPECT_EQ(times[8], 1);   // K: full attendance, students
    EXPECT_EQ(times[16], 2);  // S: 80 to 89
    EXPECT_EQ(times[19], 1);  // V: an empty score counts as 59 or less
    const ClassFigures people = classFigures(rows, 40, Counting::People);
    EXPECT_EQ(people[0], 2);
    const ClassFigures percent = classFigures(rows, 40, Counting::Percent);
    EXPECT_DOUBLE_EQ(*percent[0], 0.2);
    EXPECT_DOUBLE_EQ(*percent[16], 5.0);
}

// Dividing by a head count of 0 gave infinities in the cells: they are left empty.
TEST(DisciplineFigures, QuotientOverNoHeadCountIsLeftEmpty) {
    std::vector<engine::Record> rows(1, engine::Record(engine::Layout::of(data::dscou::fields())));
    const ClassFigures percent = classFigures(rows, 0, Counting::Percent);
    for (const auto& v : percent) {
        EXPECT_FALSE(v.has_value());
    }
    EXPECT_EQ(classFigures(rows, 0, Counting::Times)[19], 1);
}

TEST_F(RankingStatsTest, ThirtyClassesASheet) {
    std::vector<RunClass> classes;
    for (int n = 0; n < 31; ++n) {
        classes.push_back({QByteArray("1530") + QByteArray::number(1000 + n).right(3) + "1",
                           testsupport::big5(QStringLiteral("班%1").arg(n + 1)), {}});
    }
    classes[0] = {kClass, testsupport::big5(u"機一甲  "), {}};
    addStudents("dscou", kClass, 2, [](int n) { return Fields{{"ds_abs1", n == 1 ? "  4" : ""}}; });
    auto xl = book(2);
    ASSERT_TRUE(fillDisciplineStats(*ws_, *xl, classes, Counting::Percent, settings_, term()).ok());
    EXPECT_EQ(xl->sheetNames(), (QStringList{QStringLiteral("第1頁"), QStringLiteral("第2頁")}));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("A1")),
              QStringLiteral("市立示範高工  115學年度 上 學期    <訓導狀況(百分比)統計表>"));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("B5")), QStringLiteral("40"));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("C5")), QStringLiteral("0.1"));
    EXPECT_EQ(xl->text(QStringLiteral("第1頁"), QStringLiteral("V5")), QStringLiteral("5"));
    // A class the class table does not hold has no head count: B and the quotients stay empty.
    EXPECT_TRUE(xl->text(QStringLiteral("第1頁"), QStringLiteral("B6")).isEmpty());
    EXPECT_TRUE(xl->text(QStringLiteral("第1頁"), QStringLiteral("C6")).isEmpty());
    EXPECT_EQ(xl->text(QStringLiteral("第2頁"), QStringLiteral("A5")), QStringLiteral("班31"));
}

TEST_F(RankingStatsTest, UpdateMovesTheTermForTheRun) {
    auto t = termOfUpdate(88, 2);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->gvaryear, QStringLiteral("88"));
    EXPECT_EQ(t->gvarul, QStringLiteral("2"));
    EXPECT_EQ(t->exam, term().exam);
    EXPECT_FALSE(termOfUpdate(88, 3).ok());
}

}  // namespace
}  // namespace lumhold::conduct
