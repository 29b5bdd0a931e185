// The announcement: the nine layouts, the whole-school and per-class selections and
// orders, the paging the layouts give, date mode, and the mail-merge table `aw_merge`.
#include "award_print_school.h"

#include "attendance/dbf_reader.h"
#include "awards/awpulst.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;

namespace {

TEST(AnnouncementLayouts, ByPaperAndPaging) {
    struct Case {
        AnnouncementPaper paper;
        bool perClass, pagePerClass;
        const char* layout;
    };
    const Case cases[] = {
        {AnnouncementPaper::Continuous, true, true, "awpulst1"},
        {AnnouncementPaper::Continuous, true, false, "awpulst2"},
        {AnnouncementPaper::Continuous, false, false, "awpulst"},
        {AnnouncementPaper::B4, true, true, "awlst1_L"},
        {AnnouncementPaper::B4, true, false, "awlst2_L"},
        {AnnouncementPaper::B4, false, true, "awlst_L"},
        {AnnouncementPaper::A4, true, true, "awlst1a4_L"},
        {AnnouncementPaper::A4, true, false, "awlst2a4_L"},
        {AnnouncementPaper::A4, false, false, "awlsta4_L"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(announcementLayout(c.paper, c.perClass, c.pagePerClass), c.layout);
    }
}

TEST(AnnouncementMerge, SentenceIsCutAtACharacterBoundary) {
    EXPECT_EQ(text::decodeBig5(mergeSentence(testsupport::big5(QStringLiteral(" 熱心服務  ")),
                                             QStringLiteral(" 嘉獎壹次 ")))
                  .value(),
              QStringLiteral("熱心服務，記嘉獎壹次。"));
    // Blank words: reason, "，記", "。".
    EXPECT_EQ(text::decodeBig5(mergeSentence(testsupport::big5(QStringLiteral("勵新")), QString()))
                  .value(),
              QStringLiteral("勵新，記。"));
    // 39 two-byte characters and one byte: the 40th character would cross byte 80.
    const QByteArray reason = "x" + testsupport::big5(QString(39, u'好'));
    const QByteArray said = mergeSentence(reason, QStringLiteral("警告壹次"));
    EXPECT_EQ(said.size(), 80);
    EXPECT_TRUE(text::decodeBig5(said).ok());
    EXPECT_TRUE(said.endsWith(" "));
}

class AnnouncementTest : public AwardPrintSchool {
  protected:
    void SetUp() override {
        AwardPrintSchool::SetUp();
        addAw("151001", student(kClassA, 2), "  1   ", ' ', QDate(2026, 9, 10));
        addAw("151001", student(kClassC, 1), "    1 ", ' ', QDate(2026, 9, 10), {}, kClassC);
        addAw("151001", student(kClassA, 1), "      ", '2', QDate(2026, 9, 10));
        addAw("151002", student(kClassB, 1), "      ", '6', QDate(2026, 9, 20), {}, kClassB);
        addAw("151002", student(kClassB, 3), "  1   ", ' ', QDate(2026, 9, 20), {},
              kClassB);                                                           // withdrawn
        addAw("151002", "15S99001", "     1", ' ', QDate(2026, 9, 20));           // no seat
        addAw("141009", student(kClassA, 1), "1     ", ' ', QDate(2025, 9, 20));  // last year
    }
    std::unique_ptr<AwPuLst> open(const QString& start = {}) {
        auto f = AwPuLst::open(*ws_, ui_, start);
        EXPECT_TRUE(f.ok());
        return f.ok() ? std::move(*f) : nullptr;
    }
    void markClass(const QByteArray& clNo, const char* mark) {
        auto t = table("class");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == clNo) {
                ASSERT_TRUE(r.setText(u"cl_mark2", mark).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
};

TEST_F(AnnouncementTest, WholeSchoolBySheetThenGradeDepartmentClassAndSeatAPageASheet) {
    auto f = open(QStringLiteral("141001"));
    f->options.end = QStringLiteral("151002");
    ASSERT_TRUE(f->run());
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{"找不到學號：15S99001的編班資料，系統會忽略列印此筆資料"});
    ASSERT_EQ(writer_->layouts(), QStringList{"awlst_L"});
    const output::RecordedReport& run = writer_->runs[0];
    EXPECT_EQ(run.fields, (QStringList{"sc_stno", "cl_no", "sc_clno", "p_name", "a_no", "awpu",
                                       "a_beca", "a_date"}));
    EXPECT_EQ(column(run, "a_no"), (QStringList{"141009", "151001", "151001", "151001", "151002"}));
    EXPECT_EQ(column(run, "cl_no"),
              (QStringList{"15301111", "15301111", "15301111", "15301211", "15301121"}));
    EXPECT_EQ(column(run, "sc_clno"), (QStringList{"01", "01", "02", "01", "01"}));
    EXPECT_EQ(column(run, "awpu"),
              (QStringList{"大功壹次", "退    學", "嘉獎壹次", "小過壹次", "應予休學"}));
    EXPECT_EQ(column(run, "p_name"),
              (QStringList{nameOf(kClassA, 1), nameOf(kClassA, 1), nameOf(kClassA, 2),
                           nameOf(kClassC, 1), nameOf(kClassB, 1)}));
    // A page at each sheet number.
    ASSERT_EQ(run.pages.size(), 3u);
    EXPECT_TRUE(run.pages[1].join("|").contains("獎懲單號：151001"));
    EXPECT_TRUE(run.pages[1].join("|").contains("機一甲"));
    EXPECT_TRUE(run.pages[1].join("|").contains("115/09/10"));
}

TEST_F(AnnouncementTest, PerClassTakesTheListedClassesOfThisYearOnly) {
    markClass("15301111", "1");
    markClass("15301211", "2");
    auto f = open(QStringLiteral("141001"));
    f->options.end = QStringLiteral("151002");
    f->options.perClass = true;
    f->options.pagePerClass = true;
    ASSERT_TRUE(f->run());
    f->options.pagePerClass = false;
    ASSERT_TRUE(f->run());
    ASSERT_EQ(writer_->layouts(), (QStringList{"awlst1_L", "awlst2_L"}));
    const output::RecordedReport& paged = writer_->runs[0];
    // Last year's sheet does not match this year's classes; grade 1 before grade 2.
    EXPECT_EQ(column(paged, "a_no"), (QStringList{"151001", "151001", "151001"}));
    EXPECT_EQ(column(paged, "cl_no"), (QStringList{"15301111", "15301111", "15301211"}));
    EXPECT_EQ(paged.pages.size(), 2u);
    EXPECT_EQ(writer_->runs[1].pages.size(), 1u);
    EXPECT_EQ(writer_->runs[1].rows, paged.rows);
}

TEST_F(AnnouncementTest, PerClassAfterClearingMarksTakesEveryClassTheListShows) {
    markClass("15301111", "1");
    auto f = open(QStringLiteral("151001"));
    f->options.end = QStringLiteral("151002");
    f->options.perClass = true;
    ASSERT_TRUE(f->build());
    ASSERT_TRUE(f->run());
    EXPECT_EQ(column(writer_->runs[0], "cl_no"), (QStringList{"15301111", "15301111"}));
    // 消記: every class of the term shown, unmarked, and taken.
    ASSERT_TRUE(f->selector().clearMarks().ok());
    ASSERT_TRUE(f->run());
    EXPECT_EQ(column(writer_->runs[1], "cl_no"),
              (QStringList{"15301111", "15301111", "15301121", "15301211"}));
}

TEST_F(AnnouncementTest, DateModeIgnoresTheSheetsAndTheMark) {
    auto f = open();
    f->options.dateMode = true;
    f->options.mark = QStringLiteral("Z");
    f->options.from = QDate(2026, 9, 15);
    f->options.to = QDate(2026, 9, 30);
    ASSERT_TRUE(f->build());
    ASSERT_TRUE(f->run());
    EXPECT_EQ(column(writer_->runs[0], "a_no"), (QStringList{"151002"}));
}

TEST_F(AnnouncementTest, EmptyStartBoxesStop) {
    auto f = open();
    EXPECT_FALSE(f->run());
    f->options.dateMode = true;
    EXPECT_FALSE(f->run());
    EXPECT_EQ(ui_.messageTexts(), (QStringList{"請先填入啟始單號", "請先填入啟始日期"}));
    EXPECT_TRUE(writer_->runs.empty());
}

TEST_F(AnnouncementTest, MergeOnlyWritesAwMergeInSelectionOrderAndShowsNoLayout) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    auto f = open(QStringLiteral("151001"));
    f->options.mergeOnly = true;
    ASSERT_TRUE(f->run());
    EXPECT_TRUE(writer_->runs.empty());
    QJsonArray rows = attendance::testing::readDbf(data_, QStringLiteral("aw_merge"));
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first.keys(), (QStringList{"A_SAY", "CL_NAME", "P_NAME"}));
    EXPECT_EQ(first["CL_NAME"].toString(), "機一甲");
    EXPECT_EQ(first["P_NAME"].toString(), nameOf(kClassA, 2));
    EXPECT_EQ(first["A_SAY"].toString(), "，記嘉獎壹次。");
    EXPECT_EQ(rows[2].toObject()["A_SAY"].toString(), "，記退    學。");
    // A second run replaces the table.
    f->options.start = QStringLiteral("151002");
    ASSERT_TRUE(f->run());
    rows = attendance::testing::readDbf(data_, QStringLiteral("aw_merge"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["CL_NAME"].toString(), "機一乙");
}

}  // namespace
