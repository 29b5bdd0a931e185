// The semester grade sheet and the pieces every conduct sheet shares: the heading, class
// and weights lines, the sheets of a class past 60 lines, the failing-only narrowing and
// the first-semester 德行 of the second semester's sheet.
#include "print_fixture.h"

#include "conduct/dscoprn.h"

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::Fields;
using testsupport::kClass;
using testsupport::kSecondClass;

class GradeSheetTest : public testsupport::PrintFixture {};

TEST_F(GradeSheetTest, SheetLinesAreWrittenOnce) {
    const PrintedWeights w = weightsFrom(settings_);
    EXPECT_EQ(weightsLine(w),
              QStringLiteral("( 曠:6  遲:2  病:10  事:5  早午修:4  升降旗:120 次扣一分 )"
                             "  大功過:9  小功過:3  嘉獎警告:1 分"));
    EXPECT_EQ(termHeading(QStringLiteral(" 市立示範高工 "), term(), QStringLiteral(" 學期")),
              QStringLiteral("市立示範高工  115學年度 上 學期"));
    EXPECT_EQ(dateLine(QDate(2026, 12, 26)), QStringLiteral("列印日期:115/12/26"));
    const auto line = classLine(testsupport::big5(u"機一甲  "), testsupport::big5(u"陳老"),
                                QDate(2026, 12, 26));
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(*line, QStringLiteral("班級：機一甲  ") + QString(10, u' ') +
                         QStringLiteral("導師：陳老 老師 ") + QString(37, u' ') +
                         QStringLiteral("列印日期:115/12/26"));
}

TEST_F(GradeSheetTest, AClassPastSixtyLinesGoesOnToAContinuationSheet) {
    addStudents("dscou", kClass, 61, [](int n) {
        return Fields{{"ds_bas", "80"}, {"ds_dsco", n == 61 ? " 77" : " 85"}, {"ds_gp", " 90"}};
    });
    addStudents("dscou", kSecondClass, 1, [](int) { return Fields{{"ds_dsco", " 91"}}; }, "15S3");
    auto xl = book(4);
    ASSERT_TRUE(fillGradeSheets(*ws_, *xl, markedA(), {}, settings_, term(), text::Clock::today())
                    .ok());

    EXPECT_EQ(xl->sheetNames(), (QStringList{QStringLiteral("機一甲"), QStringLiteral("機一甲(續2)"),
                                             QStringLiteral("機一乙"), QStringLiteral("Sheet4")}));
    const QString weights = weightsLine(weightsFrom(settings_));
    for (const QString& sheet : {QStringLiteral("機一甲"), QStringLiteral("機一甲(續2)"),
                                 QStringLiteral("機一乙")}) {
        SCOPED_TRACE(sheet.toStdString());
        EXPECT_EQ(xl->text(sheet, QStringLiteral("A1")),
                  QStringLiteral("市立示範高工  115學年度 上 學期    <德行成績表>"));
        EXPECT_TRUE(xl->text(sheet, QStringLiteral("A2")).startsWith(QStringLiteral("班級：")));
        EXPECT_EQ(xl->text(sheet, QStringLiteral("A65")), weights);
    }
    // Line 60 on row 64, the 61st on row 5 of the continuation sheet; 群育 then 德行.
    EXPECT_EQ(xl->text(QStringLiteral("機一甲"), QStringLiteral("B64")), QStringLiteral("學生60"));
    EXPECT_EQ(xl->text(QStringLiteral("機一甲(續2)"), QStringLiteral("B5")), QStringLiteral("學生61"));
    EXPECT_EQ(xl->text(QStringLiteral("機一甲(續2)"), QStringLiteral("W5")), QStringLiteral("77"));
    EXPECT_EQ(xl->text(QStringLiteral("機一甲(續2)"), QStringLiteral("V5")), QStringLiteral("90"));
    EXPECT_TRUE(xl->text(QStringLiteral("機一甲(續2)"), QStringLiteral("B6")).isEmpty());
    EXPECT_EQ(xl->text(QStringLiteral("機一乙"), QStringLiteral("W5")), QStringLiteral("91"));
}

TEST_F(GradeSheetTest, FailingOnlyListsEmptyConductAndKeepsEmptyClasses) {
    addStudents("dscou", kClass, 3, [](int n) {
        const char* scores[] = {" 59", " 60", ""};
        Fields f{{"ds_dsco", scores[n - 1]}};
        if (n == 3) {
            f["ds_memo"] = testsupport::big5(u"退(休)");
        }
        return f;
    });
    auto xl = book(3);
    GradeSheetOptions o;
    o.failingOnly = true;
    ASSERT_TRUE(fillGradeSheets(*ws_, *xl, markedA(), o, settings_, term(), text::Clock::today()).ok());
    const QString a = QStringLiteral("機一甲");
    EXPECT_TRUE(xl->text(a, QStringLiteral("A1")).endsWith(QStringLiteral("<德行不及格成績表>")));
    EXPECT_EQ(xl->text(a, QStringLiteral("B5")), QStringLiteral("學生1"));
    EXPECT_EQ(xl->text(a, QStringLiteral("B6")), QStringLiteral("學生3"));
    EXPECT_EQ(xl->text(a, QStringLiteral("Y6")), QStringLiteral("退(休)"));
    EXPECT_TRUE(xl->text(a, QStringLiteral("B7")).isEmpty());
    // The second class has no rows: its sheet carries the three lines alone.
    EXPECT_FALSE(xl->text(QStringLiteral("機一乙"), QStringLiteral("A65")).isEmpty());
    EXPECT_TRUE(xl->text(QStringLiteral("機一乙"), QStringLiteral("A5")).isEmpty());
}

TEST_F(GradeSheetTest, SecondSemesterTakesTheFirstSemesterConductFromItsSources) {
    useTerm(2);
    const QByteArray second = "15301112";
    school_->addClass(second, u"機一甲", 40);
    markClass(second, "B");
    // One with a first-semester row whose 德行 is empty (the registrar's value is not
    // used then), one with the registrar's value only, one with neither.
    addStudents("dscol", second, 3, [](int) { return Fields{{"ds_dsco", " 80"}, {"ds_dscot", " 81"}}; });
    testsupport::addWorksheetRow(*school_, "dscou", "15301111", "15S20001", {{"ds_dsco", ""}});
    testsupport::addScoreRow(*school_, "15S20001", "A2   ", {{"d_scoU1", " 77"}});
    testsupport::addScoreRow(*school_, "15S20002", "A2   ", {{"d_scoU1", " 85"}});
    auto classes = markedClasses(*ws_, QStringLiteral("B"));
    ASSERT_TRUE(classes.ok());
    auto xl = book(2);
    GradeSheetOptions o;
    o.firstConduct = true;
    ASSERT_TRUE(fillGradeSheets(*ws_, *xl, *classes, o, settings_, term(), text::Clock::today()).ok());
    const QString s = QStringLiteral("機一甲");
    EXPECT_TRUE(xl->text(s, QStringLiteral("A1")).contains(QStringLiteral("學年度 下 學期")));
    EXPECT_TRUE(xl->text(s, QStringLiteral("X5")).isEmpty());
    EXPECT_EQ(xl->text(s, QStringLiteral("X6")), QStringLiteral("85"));
    EXPECT_TRUE(xl->text(s, QStringLiteral("X7")).isEmpty());
    EXPECT_EQ(xl->text(s, QStringLiteral("Y5")), QStringLiteral("80"));  // 德行
    EXPECT_EQ(xl->text(s, QStringLiteral("Z5")), QStringLiteral("81"));  // 學年德行
    EXPECT_EQ(gradeSheetTemplate(u"2", true), QStringLiteral("dscoLP.xltx"));
    EXPECT_EQ(gradeSheetTemplate(u"2", false), QStringLiteral("dscoL.xltx"));
    EXPECT_EQ(gradeSheetTemplate(u"1", true), QStringLiteral("dscou.xltx"));
}

TEST_F(GradeSheetTest, NoMarkedClassWritesNothing) {
    auto xl = book(2);
    auto none = markedClasses(*ws_, QStringLiteral("Z"));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    ASSERT_TRUE(fillGradeSheets(*ws_, *xl, *none, {}, settings_, term(), text::Clock::today()).ok());
    EXPECT_EQ(xl->calls, (QStringList{QStringLiteral("start"),
                                      QStringLiteral("addWorkbook template.xltx")}));
}

}  // namespace
}  // namespace lumhold::conduct
