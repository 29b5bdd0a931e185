// The reward prints on the demo school with its reward sheets: the letters of the term's
// first sheet, the whole-school announcement a page a sheet, the weekly statistics of
// every class a page a class, and the head counts of the term, each agreeing with the
// rows of `awrec` as an independent count reads them.
#include "awards/awpulst.h"
#include "awards/awpupost.h"
#include "awards/awpuwk.h"
#include "awards/calaw.h"
#include "data/awrec.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "support/demo_school.h"
#include "text/clock.h"
#include "tools/demo_activities.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;

namespace {

class DemoPrintsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data_ = QDir(root_.path()).filePath(QStringLiteral("data"));
        testsupport::copyDemoSchool(data_);
        ASSERT_TRUE(demo::makeDemoActivities(data_, 115, 1).ok());
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        lib::Settings settings;
        settings.set(QStringLiteral("s_ttle3c"), QStringLiteral("桐林高工"));
        ASSERT_TRUE(settings.write(lib::settingsPath()).ok());
        ws_ = std::make_unique<engine::Workspace>(data_);
        lib::setUi(&ui_);
    }
    void TearDown() override {
        lib::setUi(nullptr);
        ws_.reset();
    }

    // The live awrec rows of the current term's sheets, in stored order.
    std::vector<engine::Record> termRows() {
        auto t = engine::Table::open(QDir(data_).filePath(QStringLiteral("awrec.dbf")));
        std::vector<engine::Record> out;
        for (engine::RecNo n = 1; n <= (*t)->recordCount(); ++n) {
            if (!(*t)->isDeleted(n) && (*t)->record(n).field(u"a_no").startsWith("151")) {
                out.push_back((*t)->copyRecord(n));
            }
        }
        return out;
    }

    QTemporaryDir root_;
    QString data_;
    std::unique_ptr<lib::ScopedSession> session_;
    text::PinnedClock clock_{QDate(2026, 12, 1)};
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScriptedUi ui_;
    lib::ScopedReportWriter writer_{QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form")};
};

TEST_F(DemoPrintsTest, NoticesAnnouncementAndWeeklyListAgreeWithTheSheets) {
    const std::vector<engine::Record> rows = termRows();
    ASSERT_FALSE(rows.empty());
    QSet<QByteArray> sheets;
    QByteArray first = rows.front().view().field(u"a_no").toByteArray();
    for (const engine::Record& r : rows) {
        sheets.insert(r.view().field(u"a_no").toByteArray());
        first = std::min(first, r.view().field(u"a_no").toByteArray());
    }
    std::size_t onFirst = 0;
    for (const engine::Record& r : rows) {
        onFirst += r.view().field(u"a_no") == first;
    }

    auto notices = AwPuPost::open(*ws_, ui_, QString::fromLatin1(first));
    ASSERT_TRUE(notices.ok());
    ASSERT_TRUE((*notices)->print());
    ASSERT_EQ(writer_.layouts(), (QStringList{"awpost_nL", "awptlst_L"}));
    // The demo's students are all placed in the current seat list; a withdrawn one would
    // get no letter.
    EXPECT_LE(writer_.runs[0].rows.size(), onFirst);
    EXPECT_GT(writer_.runs[0].rows.size(), 0u);
    EXPECT_EQ(writer_.runs[0].pages.size(), writer_.runs[0].rows.size());

    auto announcement = AwPuLst::open(*ws_, ui_, QStringLiteral("151001"));
    ASSERT_TRUE(announcement.ok());
    (*announcement)->options.end = QStringLiteral("151999");
    ASSERT_TRUE((*announcement)->run());
    const output::RecordedReport& all = writer_.runs[2];
    EXPECT_EQ(all.layout, "awlst_L");
    QSet<QString> listed;
    const int sheetField = all.fields.indexOf("a_no");
    for (const QStringList& r : all.rows) {
        listed.insert(r[sheetField]);
    }
    EXPECT_EQ(all.pages.size(), std::size_t(listed.size()));
    EXPECT_LE(listed.size(), sheets.size());

    auto weekly = AwPuWk::open(*ws_, ui_);
    ASSERT_TRUE(weekly.ok());
    ASSERT_TRUE((*weekly)->selector().markAll().ok());
    (*weekly)->options.basis = DateBasis::Fact;
    (*weekly)->options.from = QDate(2026, 8, 1);
    (*weekly)->options.to = QDate(2027, 1, 31);
    ASSERT_TRUE((*weekly)->run());
    const output::RecordedReport& week = writer_.runs[3];
    QSet<QString> classes;
    const int classField = week.fields.indexOf("cl_no");
    for (const QStringList& r : week.rows) {
        classes.insert(r[classField]);
    }
    // Withdrawn students are listed too: every row of the term's classes.
    EXPECT_EQ(week.rows.size(), rows.size());
    EXPECT_EQ(week.pages.size(), std::size_t(classes.size()));
}

TEST_F(DemoPrintsTest, HeadCountsAddUpTheTermsItems) {
    const std::vector<engine::Record> rows = termRows();
    int rewardTimes = 0;
    for (const engine::Record& r : rows) {
        if (!data::awrec::isReformed(data::awrec::cancelDate(r.view()))) {
            for (const char* f : {"a_itema1", "a_itema2", "a_itema3"}) {
                rewardTimes += data::awrec::countValue(r.view().field(QString::fromLatin1(f)));
            }
        }
    }
    auto counts = CalAw::open(*ws_, ui_);
    ASSERT_TRUE(counts.ok());
    text::Result<HeadCounts> c = (*counts)->count();
    ASSERT_TRUE(c.ok());
    int times = 0;
    for (int col = 10; col <= 15; ++col) {
        times += c->at(10, col) + c->at(12, col) + c->at(14, col);
        EXPECT_LE(c->at(9, col), c->at(10, col));
        EXPECT_LE(c->at(8, col), c->at(9, col) + c->at(11, col) + c->at(13, col));
    }
    EXPECT_GT(times, 0);
    EXPECT_EQ(times, rewardTimes);
    EXPECT_GT(c->firstHeadCount + c->secondHeadCount, 0);
}

}  // namespace
