// The conduct print windows as a clerk meets them: the options they open with, a print
// from the button, the discipline statistics moving the term, the group-score grid and
// its computation, the summary refusing a work table held elsewhere, and the return
// slip refusing a week the calendar lacks.
#include "print_fixture.h"

#include "basedata/clmarksel_widgets.h"
#include "conduct/dprove_window.h"
#include "conduct/dscoprn_window.h"
#include "conduct/dscostat_window.h"
#include "conduct/dscoxlst_window.h"
#include "conduct/grpsco_window.h"
#include "data/classcode.h"
#include "lib/grid.h"
#include "lib/workspace.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::Fields;
using testsupport::kClass;

class PrintWindowsTest : public testsupport::PrintFixture {
  protected:
    void SetUp() override {
        PrintFixture::SetUp();
        ws_.reset();  // the windows work on the program's workspace
    }
    void TearDown() override {
        ASSERT_TRUE(lib::closeWorkspace().ok());
        PrintFixture::TearDown();
    }
    std::unique_ptr<basedata::ClassMarkSelector> selector() {
        auto s = basedata::ClassMarkSelector::open(lib::workspace());
        EXPECT_TRUE(s.ok());
        return s ? std::move(*s) : nullptr;
    }
    void installTemplate(const char* name) {
        QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + QString::fromLatin1(name),
                    QDir(dir_.path()).filePath(QString::fromLatin1(name)));
    }
};

TEST_F(PrintWindowsTest, GradeSheetWindowPrintsTheMarkedClasses) {
    addStudents("dscou", kClass, 1, [](int) { return Fields{{"ds_dsco", " 82"}}; });
    installTemplate("dscou.xltx");
    GradeSheetWindow w(selector());
    w.show();
    EXPECT_FALSE(w.firstConductBox()->isEnabled());
    EXPECT_FALSE(w.failingOnlyBox()->isChecked());
    w.markBox()->setText(QStringLiteral("A"));
    lib::ScopedSpreadsheetRecorder rec;
    w.printButton()->click();
    ASSERT_NE(rec.last(), nullptr);
    EXPECT_TRUE(rec.last()->published());
    EXPECT_EQ(rec.last()->text(QStringLiteral("機一甲"), QStringLiteral("W5")), QStringLiteral("82"));
}

TEST_F(PrintWindowsTest, AMissingTemplateWhoseDialogIsCancelledPrintsNothing) {
    GradeSheetWindow w(selector());
    ui_.files.push_back(std::nullopt);
    lib::ScopedSpreadsheetRecorder rec;
    EXPECT_EQ(w.print(), lib::PrintEnd::Cancelled);
    EXPECT_EQ(rec.last(), nullptr);
}

TEST_F(PrintWindowsTest, DisciplineStatisticsUpdateMovesTheTermForLaterForms) {
    school_->addClass("89301112", u"舊二甲", 40);
    auto t = school_->table("class");
    for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
        engine::Record r = t->copyRecord(n);
        if (r.view().field(u"cl_no") == QByteArrayView("89301112")) {
            ASSERT_TRUE(r.setText(u"cl_mark2", "1").ok());
            ASSERT_TRUE(t->update(n, r).ok());
        }
    }
    std::vector<lib::TermKeys> applied;
    DisciplineStatsWindow w(selector(), nullptr, [&](const lib::TermKeys& k) {
        applied.push_back(k);
        lib::session().term = k;
    });
    EXPECT_EQ(w.yearBox()->value(), 115);
    EXPECT_TRUE(w.semesterOption(1)->isChecked());
    EXPECT_TRUE(w.countingOption(Counting::Times)->isChecked());
    // A year chosen without "更新" changes nothing.
    w.yearBox()->setValue(89);
    w.semesterOption(2)->setChecked(true);
    EXPECT_TRUE(applied.empty());
    w.updateButton()->click();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(lib::session().gvaryear(), QStringLiteral("89"));
    EXPECT_EQ(lib::session().gvarul(), QStringLiteral("2"));
    auto rows = w.selector().rows();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1u);
}

TEST_F(PrintWindowsTest, GroupScoreWindowComputesTheClassShown) {
    school_->addSeat(kClass, 1, testsupport::kFirst);
    school_->addSeat(kClass, 2, testsupport::kSecond);
    {
        auto seats = school_->table("scou");
        for (engine::RecNo n = 1; n <= seats->recordCount(); ++n) {
            engine::Record r = seats->copyRecord(n);
            ASSERT_TRUE(r.setNumber(u"sc_grpsco", n == 1 ? 85 : 90).ok());
            ASSERT_TRUE(r.setNumber(u"sc_grpsco1", 2).ok());
            ASSERT_TRUE(seats->update(n, r).ok());
        }
    }
    std::unique_ptr<GroupScoreWindow> w = GroupScoreWindow::create();
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->grid()->model()->rowCount(), 2);
    EXPECT_FALSE(w->box(0)->isChecked());
    EXPECT_TRUE(w->box(1)->isChecked());
    w->computeButton()->click();
    const engine::Record first = testsupport::findRow(*school_, "scou", {{"sc_stno", testsupport::kFirst}});
    EXPECT_EQ(first.view().field(u"sc_grpsco3").trimmed(), QByteArray("87"));
    EXPECT_EQ(w->grid()->model()->data(w->grid()->model()->index(1, 7)).toString().trimmed(),
              QStringLiteral("92"));
    w->close();
    // Closing lifts the class list's limitation for the forms after it.
    auto c = data::use(lib::workspace(), data::classes::kTable);
    ASSERT_TRUE(c.ok());
    EXPECT_FALSE((*c)->hasFilter());
}

TEST_F(PrintWindowsTest, SummaryWindowNeedsTheWorkTableToItself) {
    engine::Workspace other(school_->dataFolder());
    auto held = SummaryWorkTable::hold(other);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(SummaryWindow::create(), nullptr);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_TRUE(ui_.messages()[0].text.startsWith(QStringLiteral("無法獨佔開啟暫存檔dprvtmp")));
    held->reset();
    std::unique_ptr<SummaryWindow> w = SummaryWindow::create(QStringLiteral("15S11001"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->numberBox()->text(), QStringLiteral("15S11001"));
    EXPECT_TRUE(w->b4Option()->isChecked());
    EXPECT_TRUE(w->allBox()->isChecked());
    EXPECT_FALSE(w->fromBox()->isEnabled());
}

TEST_F(PrintWindowsTest, ReturnSlipRefusesAWeekTheCalendarLacks) {
    ReturnSlipDialog d(selector(), nullptr, [](QWidget*) { return 7; });
    d.withCountsBox()->setChecked(true);
    lib::ScopedSpreadsheetRecorder rec;
    EXPECT_EQ(d.print(), lib::PrintEnd::Cancelled);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("查無行事曆資料，請先行編曆")});
    EXPECT_EQ(rec.last(), nullptr);
    EXPECT_EQ(d.girlMarkBox()->text(), QStringLiteral("*"));
}

}  // namespace
}  // namespace lumhold::conduct
