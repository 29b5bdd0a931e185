// The conduct worksheet record: the text codec of counts and scores, the remarks, the
// class view over the worksheet and the registrar's score table.
#include "conduct_school.h"
#include "data/catalog.h"
#include "data/dscou.h"
#include "engine/workspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumhold::data {
namespace {

using testsupport::big5;

TEST(WorksheetCodecTest, ReadsTextAsTheNumberItBeginsWith) {
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"", 0},      {"   ", 0},   {"85", 85},  {" 85", 85}, {"-3", -3},  {"+5", 5},
        {" -3", -3},  {"12x", 12},  {"x12", 0},  {"4.5", 4.5}, {"80 ", 80}, {"1 2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(dscou::value(c.text), c.value);
    }
}

TEST(WorksheetCodecTest, ScoreWithTheRegistrarsMarker) {
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"*85", 85}, {" *85", 85}, {"*8", 8}, {"*", 0}, {"85", 85}, {"8*5", 0},  // "*5"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(dscou::scoreValue(c.text), c.value);
    }
}

TEST(WorksheetCodecTest, WritesRightAlignedAndZeroCountsEmpty) {
    EXPECT_EQ(*dscou::countText(0, 3), QByteArray());
    EXPECT_EQ(*dscou::countText(5, 3), QByteArray("  5"));
    EXPECT_EQ(*dscou::countText(12, 2), QByteArray("12"));
    EXPECT_EQ(*dscou::numberText(0, 3), QByteArray("  0"));
    EXPECT_EQ(*dscou::scoreText(84.5), QByteArray(" 85"));
    EXPECT_EQ(*dscou::scoreText(-2.5), QByteArray(" -3"));
    EXPECT_EQ(*dscou::scoreText(100), QByteArray("100"));
    // A value that does not fit is refused, never cut to its first digits.
    EXPECT_FALSE(dscou::countText(100, 2).ok());
    EXPECT_FALSE(dscou::scoreText(-100).ok());
}

TEST(WorksheetRemarkTest, TestedByContent) {
    const QByteArray left = big5(u"退(休)");
    const QByteArray probation = big5(u"留察");
    EXPECT_TRUE(dscou::hasLeft(left));
    EXPECT_TRUE(dscou::beginsWithLeft(" " + left));
    EXPECT_TRUE(dscou::hasLeft(big5(u"已退學")));
    EXPECT_FALSE(dscou::beginsWithLeft(big5(u"已退學")));
    EXPECT_TRUE(dscou::onProbation(probation));
    EXPECT_FALSE(dscou::onProbation(left));
    EXPECT_TRUE(dscou::isLeftRemark(left + "  "));
    EXPECT_FALSE(dscou::isLeftRemark(probation));
}

class WorksheetViewTest : public testing::Test {
  protected:
    QTemporaryDir dir;
    testsupport::SmallSchool school{dir.path()};
};

TEST_F(WorksheetViewTest, ListsOneClassInSeatOrderAndWritesBack) {
    testsupport::addStudent(school, "15S11005", u"王小明");
    testsupport::addStudent(school, "15S11002", u"李大同");
    testsupport::addWorksheetRow(school, "dscou", "15301111", "15S11005",
                                 {{"ds_clno", "05 "}, {"ds_bas", "80"}});
    testsupport::addWorksheetRow(school, "dscou", "15301111", "15S11002",
                                 {{"ds_clno", "02 "}, {"ds_bas", "80"}});
    // Another class, and the same student in an earlier year.
    testsupport::addWorksheetRow(school, "dscou", "15301121", "15S12001", {{"ds_clno", "01 "}});
    testsupport::addWorksheetRow(school, "dscou", "14301111", "15S11005", {{"ds_clno", "07 "}});

    engine::Workspace ws(school.dataFolder());
    auto view = dscou::refreshView(ws, u"1", "15301111");
    ASSERT_TRUE(view.ok()) << view.status().toString().toStdString();
    engine::Cursor& v = **view;
    ASSERT_EQ(v.layout().fieldCount(), dscou::kViewColumnCount);
    EXPECT_EQ(v.layout().field(3).def.name.toLower(), QStringLiteral("p_name"));
    EXPECT_EQ(v.layout().field(29).def.name.toLower(), QStringLiteral("ds_memo"));
    auto rows = v.rows();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(v.current().field(u"ds_stno"), "15S11002");
    EXPECT_EQ(v.current().field(dscou::kViewSeatNameColumn),
              text::fitBytes(big5(u"02 李大同"), dscou::kSeatNameWidth));

    // A score typed into the view reaches the worksheet row.
    ASSERT_TRUE(v.replaceText(u"ds_sco", " 86").ok());
    ASSERT_TRUE(ws.flush().ok());
    const engine::Record stored =
        testsupport::findRow(school, "dscou", {{"ds_no", "15301111"}, {"ds_stno", "15S11002"}});
    EXPECT_EQ(testsupport::fieldOf(stored, "ds_sco"), " 86");

    // The second semester's view reads the other table.
    auto second = dscou::refreshView(ws, u"2", "15301111");
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE((*second)->eof());
}

TEST_F(WorksheetViewTest, RegistrarTableIsMadeEmptyWithItsKey) {
    const TableDef* def = findTable(u"stusco");
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(school.rows("stusco").empty());
    EXPECT_EQ(stusco::key("15S11005", stusco::kConductSubject), QByteArray("15S11005A2   "));
    EXPECT_EQ(stusco::scoreField(stusco::Column::SecondSemester, 2), QStringLiteral("d_scoL2"));
    for (const char* table : {"dscou", "dscol"}) {
        EXPECT_NE(findTable(QString::fromLatin1(table)), nullptr) << table;
    }
    EXPECT_EQ(dscou::key("15301111", "15S11005").size(), 16);
}

}  // namespace
}  // namespace lumhold::data
