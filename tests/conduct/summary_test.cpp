// The multi-year conduct summary: the work table's rows from the register, the
// worksheets of six semesters and the reward rows, the range printed, and both layouts
// laid out over the rows and once to PDF.
#include "print_fixture.h"

#include "conduct/dprove.h"
#include "data/dprvtmp.h"
#include "lib/reports.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::Fields;

class SummaryTest : public testsupport::PrintFixture {
  protected:
    void SetUp() override {
        PrintFixture::SetUp();
        settings_.set(QStringLiteral("s_e_out"), QStringLiteral("X"));
        settings_.set(QStringLiteral("s_ttle3c"), QStringLiteral(" 示範高工 "));
        settings_.set(QStringLiteral("s_ttlno"), QStringLiteral("123456"));
        auto held = SummaryWorkTable::hold(*ws_);
        ASSERT_TRUE(held.ok()) << held.status().toString().toStdString();
        work_ = std::move(*held);
    }
    void TearDown() override {
        work_.reset();
        PrintFixture::TearDown();
    }

    void addRegister(QByteArrayView st, const char* year, const char* neano = "") {
        auto t = school_->table("studata");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"st_no", st.toByteArray()).ok());
        ASSERT_TRUE(r.setText(u"st_year", QByteArray(year)).ok());
        ASSERT_TRUE(r.setText(u"st_neano", QByteArray(neano)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }

    // The work rows as the table holds them.
    std::vector<engine::Record> workRows() {
        std::vector<engine::Record> out;
        for (engine::RecNo n : summaryRows(work_->cursor(), true, 0, 0)) {
            out.push_back(work_->cursor().table().copyRecord(n));
        }
        return out;
    }

    std::unique_ptr<SummaryWorkTable> work_;
};

QByteArray at(const engine::Record& r, const QString& field) {
    return r.view().field(field).toByteArray();
}

TEST_F(SummaryTest, WorkTableHasItsFieldsAndIsHeldAlone) {
    EXPECT_EQ(work_->cursor().layout().fieldCount(), data::dprvtmp::kFieldCount);
    EXPECT_EQ(work_->cursor().layout().field(work_->cursor().fieldIndex(u"addL3")).def.width, 3);
    engine::Workspace other(school_->dataFolder());
    auto second = SummaryWorkTable::hold(other);
    EXPECT_FALSE(second.ok());
}

TEST_F(SummaryTest, GatheringSixSemesters) {
    const QByteArray st = "15S20001";
    addRegister(st, "13");
    addRegister("15S20002", "13", "X1");  // has left
    testsupport::addStudent(*school_, st, u"張三");
    const Fields base{{"ds_abs1", "  2"}, {"ds_abs7", "  1"}, {"ds_xabs", ""}, {"ds_add", "-10"},
                      {"ds_cmt", testsupport::big5(u"上課認真，熱心服務，樂於助人，品行端正")}};
    auto row = [&](const char* score, const char* yearScore = "") {
        Fields f = base;
        f["ds_dsco"] = score;
        f["ds_dscot"] = yearScore;
        f["ds_clno"] = "07 ";
        return f;
    };
    // Grade 1 twice (repeated): the first year's rows count.
    testsupport::addWorksheetRow(*school_, "dscou", "12301111", st, row(" 85"));
    testsupport::addWorksheetRow(*school_, "dscou", "13301111", st, row(" 70"));
    testsupport::addWorksheetRow(*school_, "dscol", "12301112", st, row(" 86", " 86"));
    testsupport::addWorksheetRow(*school_, "dscou", "14301211", st, row(" 86"));
    testsupport::addWorksheetRow(*school_, "dscol", "14301212", st, row(" 87", " 87"));
    testsupport::addWorksheetRow(*school_, "dscou", "15301311", st, row(" 88"));
    testsupport::addWorksheetRow(*school_, "dscol", "15301312", st, row(" 88", " 88"));
    school_->addClass("15301311", u"機三甲", 40);
    school_->addClass("15301312", u"機三甲", 40);
    // 41 reward rows of grade 1's first semester (two terms), one without a fact date, one reformed.
    for (int n = 1; n <= 42; ++n) {
        testsupport::AwardRow a{(n % 2 ? "121" : "131") + QByteArray::number(n).rightJustified(3, '0'),
                                st, "30111", {{"a_itema3", "1"}}};
        a.date = n == 5 ? QDate() : QDate(2023, 9, 1).addDays(n);
        a.reformed = n == 42 ? QDate(2024, 1, 1) : QDate();
        testsupport::addAward(*school_, a);
    }
    auto n = gatherSummary(*ws_, work_->cursor(), {}, settings_);
    ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
    ASSERT_EQ(*n, 2);
    const std::vector<engine::Record> rows = workRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const engine::Record& r : rows) {
        EXPECT_EQ(at(r, QStringLiteral("st_no")), st);
        EXPECT_EQ(at(r, QStringLiteral("cl_name")).trimmed(), testsupport::big5(u"機三甲"));
        EXPECT_EQ(at(r, QStringLiteral("sc_clno")), QByteArray("07"));
    }
    const engine::Record& first = rows[0];
    EXPECT_EQ(at(first, QStringLiteral("scou1")), QByteArray(" 85"));  // the first year in grade 1
    EXPECT_EQ(at(first, QStringLiteral("scot1")), QByteArray(" 86"));
    EXPECT_EQ(at(first, QStringLiteral("addu1")), QByteArray("-10"));
    EXPECT_EQ(at(first, QStringLiteral("abs1u1")), QByteArray("  2"));
    EXPECT_EQ(at(first, QStringLiteral("absACu1")), QByteArray("  1"));
    // Scores 85, 86, 86, 87, 88, 88 average 86.67.
    EXPECT_EQ(at(first, QStringLiteral("at_tat")), QByteArray(" 87"));
    // The comment keeps its first 20 bytes: ten characters.
    EXPECT_EQ(at(first, QStringLiteral("cmtu1")), testsupport::big5(u"上課認真，熱心服務，"));
    // The row without a fact date comes first in date order and leaves its slot empty;
    // the reformed one is left out.
    EXPECT_TRUE(at(first, QStringLiteral("a_date1")).trimmed().isEmpty());
    EXPECT_TRUE(at(first, QStringLiteral("a_item1")).trimmed().isEmpty());
    EXPECT_EQ(at(first, QStringLiteral("a_date2")), QByteArray("12/09/02"));
    EXPECT_EQ(at(first, QStringLiteral("a_item2")).trimmed(), testsupport::big5(u"嘉獎1"));
    EXPECT_TRUE(at(first, QStringLiteral("aw3u1")).trimmed().isEmpty());
    const engine::Record& second = rows[1];
    EXPECT_EQ(at(second, QStringLiteral("a_date1")), QByteArray("12/10/12"));
    EXPECT_TRUE(at(second, QStringLiteral("a_date2")).trimmed().isEmpty());
    // The counts on the last row: 40 rows with a date, of both years' grade 1.
    EXPECT_EQ(at(second, QStringLiteral("aw3u1")), QByteArray("40"));
    EXPECT_EQ(at(second, QStringLiteral("at_aw3")), QByteArray("40"));
    EXPECT_TRUE(at(second, QStringLiteral("scou1")).trimmed().isEmpty());

    // With "退學除外" unticked the student who left is taken too.
    SummarySelection all;
    all.exceptLeft = false;
    auto again = gatherSummary(*ws_, work_->cursor(), all, settings_);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, 3);
    EXPECT_EQ(summaryRows(work_->cursor(), false, 2, 3).size(), 2u);
    EXPECT_EQ(summaryRows(work_->cursor(), false, 3, 5).size(), 1u);
}

// The work table had room for 80 entries a student: the 81st and later were lost.
TEST_F(SummaryTest, EntriesPastEightyContinueOnAFurtherWorkRow) {
    const QByteArray st = "15S20001";
    addRegister(st, "15");
    for (int n = 1; n <= 81; ++n) {
        testsupport::AwardRow a{"151" + QByteArray::number(n).rightJustified(3, '0'), st, "30111",
                                {{"a_itemb3", "1"}}};
        a.date = QDate(2026, 9, 1).addDays(n);
        testsupport::addAward(*school_, a);
    }
    auto n = gatherSummary(*ws_, work_->cursor(), {}, settings_);
    ASSERT_TRUE(n.ok());
    ASSERT_EQ(*n, 3);
    const std::vector<engine::Record> rows = workRows();
    EXPECT_EQ(at(rows[2], QStringLiteral("a_date1")), QByteArray("15/11/21"));
    EXPECT_TRUE(at(rows[2], QStringLiteral("a_date2")).trimmed().isEmpty());
    EXPECT_EQ(at(rows[2], QStringLiteral("pu3u1")), QByteArray("81"));
    EXPECT_TRUE(at(rows[1], QStringLiteral("pu3u1")).trimmed().isEmpty());
}

TEST_F(SummaryTest, AStudentWithFiveSemestersHasNoAverage) {
    const QByteArray st = "15S20001";
    addRegister(st, "14");
    testsupport::addWorksheetRow(*school_, "dscou", "14301111", st, {{"ds_dsco", " 80"}});
    SummarySelection one;
    one.studentNumber = QString::fromLatin1(st);
    auto n = gatherSummary(*ws_, work_->cursor(), one, settings_);
    ASSERT_TRUE(n.ok());
    ASSERT_EQ(*n, 1);
    EXPECT_TRUE(at(workRows()[0], QStringLiteral("at_tat")).trimmed().isEmpty());
    EXPECT_TRUE(at(workRows()[0], QStringLiteral("cl_name")).trimmed().isEmpty());
}

TEST_F(SummaryTest, BothLayoutsLayOutTheRows) {
    const QByteArray st = "15S20001";
    addRegister(st, "15");
    testsupport::addStudent(*school_, st, u"張三");
    testsupport::addWorksheetRow(*school_, "dscou", testsupport::kClass, st,
                                 {{"ds_dsco", " 82"}, {"ds_add", " -2"}, {"ds_clno", "05 "}});
    testsupport::AwardRow a{"151001", st, "30111", {{"a_itema1", "1"}}};
    a.date = QDate(2026, 10, 5);
    testsupport::addAward(*school_, a);
    ASSERT_TRUE(gatherSummary(*ws_, work_->cursor(), {}, settings_).ok());
    lib::ScopedReportWriter writer(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form"));
    for (const QString& layout : {kContinuousLayout, kB4Layout}) {
        for (bool additions : {false, true}) {
            const output::ReportRun run = summaryRun(
                layout, work_->cursor(), summaryRows(work_->cursor(), true, 0, 0), settings_, additions);
            ASSERT_TRUE(writer.preview(run).ok()) << layout.toStdString();
            const output::RecordedReport& r = writer.runs.back();
            ASSERT_EQ(r.pages.size(), 1u) << layout.toStdString();
            const QString page = r.pages[0].join(u'\n');
            EXPECT_TRUE(page.contains(QStringLiteral("示範高工  學生德行(育)成績總表"))) << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("學校代碼：123456")));
            EXPECT_TRUE(page.contains(QStringLiteral("姓名：張三")));
            EXPECT_TRUE(page.contains(QStringLiteral("115/10/05")));
            EXPECT_TRUE(page.contains(QStringLiteral("大功1")));
            EXPECT_EQ(r.pages[0].contains(QStringLiteral("-2")), additions) << layout.toStdString();
        }
    }
    // Once to PDF, read back.
    QTemporaryDir out;
    output::QtReportWriter pdf(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form"));
    const QString path = out.filePath(QStringLiteral("dprove_L.pdf"));
    ASSERT_TRUE(pdf.writePdf(summaryRun(kB4Layout, work_->cursor(),
                                        summaryRows(work_->cursor(), true, 0, 0), settings_, true),
                             path)
                    .ok());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("張三"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("導師評語")));
}

}  // namespace
}  // namespace lumhold::conduct
