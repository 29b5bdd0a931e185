// The three report windows: their defaults, the boxes that follow one another, and the
// options they hand to their runs.
#include "attendreports/abspost_window.h"
#include "attendreports/absstat_window.h"
#include "attendreports/wkstat_window.h"

#include "basedata/clmarksel.h"
#include "report_school.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace lumhold::attendreports {
namespace {

class ReportWindows : public testing::ReportSchool {
  protected:
    void SetUp() override {
        ReportSchool::SetUp();
        lib::setUi(&ui_);
        addSeat({testing::kClassA, 1, "15S11001"});
        addDay(testing::kWeek6Monday, testing::kClassA, 1, "15S11001", {{"ab_seg1", "A "}});
    }
    void TearDown() override {
        lib::setUi(nullptr);
        ReportSchool::TearDown();
    }
    std::unique_ptr<basedata::ClassMarkSelector> selector() {
        auto s = basedata::ClassMarkSelector::open(*ws_);
        EXPECT_TRUE(s.ok());
        return s ? std::move(*s) : nullptr;
    }
    static void leave(QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
};

TEST_F(ReportWindows, NoticesDefaultsAndTheWeekBoxes) {
    writeSettings({{"s_pind", 8}, {"s_limit", 18}});
    AbspostWindow w(*ws_, selector());
    EXPECT_EQ(w.windowTitle(), u"學生缺曠(退<休>學)通知單列印"_s);
    NoticeOptions o = w.options();
    EXPECT_EQ(o.windowLimit, 3);
    EXPECT_EQ(o.totalLimit, 18);
    EXPECT_EQ(o.office, u"生活輔導組"_s);
    EXPECT_FALSE(o.heldBack);
    EXPECT_TRUE(o.mailingList);
    EXPECT_EQ(o.postal, PostalMark::None);
    EXPECT_EQ(o.paper, NoticePaper::A4);
    EXPECT_EQ(o.dismissal, DismissalKind::Dismissal);
    w.startWeekBox()->setText("6");
    leave(w.startWeekBox());
    w.endWeekBox()->setText("6");
    leave(w.endWeekBox());
    EXPECT_EQ(w.startDateBox()->text(), "115/10/05");
    EXPECT_EQ(w.endDateBox()->text(), "115/10/10");
    w.startWeekBox()->setText("9");
    leave(w.startWeekBox());
    EXPECT_EQ(w.startDateBox()->text(), "115/10/05") << "a week not found leaves the date";
    EXPECT_EQ(ui_.messageTexts(), QStringList{abspostText::kStartWeekMissing + "15109"});
}

TEST_F(ReportWindows, NoticesPrintFromTheButton) {
    AbspostWindow w(*ws_, selector());
    w.startWeekBox()->setText("6");
    w.startDateBox()->setText("115/10/05");
    w.endWeekBox()->setText("6");
    w.endDateBox()->setText("115/10/10");
    w.printButton()->click();
    EXPECT_EQ(reports_->layouts(), (QStringList{"abspst_nL", "abspstl_L"}));
    EXPECT_EQ(w.statusLabel()->text(), abspostText::kDone);
}

TEST_F(ReportWindows, DetailListBoxesFollowTheirTicks) {
    AbsstatWindow w(*ws_, selector());
    EXPECT_EQ(w.windowTitle(), u"學生缺曠明細表列印"_s);
    EXPECT_FALSE(w.weekdaySpinner()->isEnabled());
    EXPECT_EQ(w.weekdaySpinner()->value(), 3);
    EXPECT_FALSE(w.firstPeriodBox()->isEnabled());
    EXPECT_EQ(w.firstPeriodBox()->value(), 7);
    EXPECT_EQ(w.lastPeriodBox()->value(), 8);
    EXPECT_TRUE(w.startDateBox()->isEnabled());
    w.anyDateBox()->setChecked(true);
    EXPECT_FALSE(w.startDateBox()->isEnabled());
    EXPECT_FALSE(w.endDateBox()->isEnabled());
    w.weekdayBox()->setChecked(true);
    EXPECT_TRUE(w.weekdaySpinner()->isEnabled());
    w.periodsBox()->setChecked(true);
    EXPECT_TRUE(w.lastPeriodBox()->isEnabled());
    const DetailOptions o = w.options();
    EXPECT_TRUE(o.anyDate && o.weekdayOn && o.periodsOn);
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.limit, 0);
    EXPECT_TRUE(o.withDays);
    EXPECT_TRUE(o.byClass);
    EXPECT_EQ(o.paper, DetailPaper::A4);
    w.findChild<QPushButton*>("classes")->click();
    EXPECT_EQ(reports_->layouts(), QStringList{"absstatC"});
    EXPECT_EQ(w.statusLabel()->text(), absstatText::kDone);
}

TEST_F(ReportWindows, WeeklyStatisticsOneOfTheFifthKindsAndTheWeeks) {
    WkstatWindow w(*ws_, selector());
    EXPECT_EQ(w.windowTitle(), u"缺曠週統計表列印視窗"_s);
    EXPECT_TRUE(w.flagBox()->isChecked());
    EXPECT_FALSE(w.officialBox()->isChecked());
    w.officialBox()->setChecked(true);
    EXPECT_FALSE(w.flagBox()->isChecked());
    w.officialBox()->setChecked(false);
    EXPECT_TRUE(w.flagBox()->isChecked());
    w.flagBox()->setChecked(false);
    EXPECT_TRUE(w.officialBox()->isChecked());
    w.endWeekBox()->setText("9");
    w.startWeekBox()->setText("6");
    leave(w.startWeekBox());
    EXPECT_EQ(w.endWeekBox()->text(), "6");
    const WeeklyOptions o = w.options();
    EXPECT_TRUE(o.official);
    EXPECT_FALSE(o.onlyRange);
    EXPECT_EQ(o.paper, WeeklyPaper::UsStd);
    EXPECT_EQ(o.printDate, "115/10/12");
    w.findChild<QPushButton*>("print")->click();
    EXPECT_EQ(reports_->layouts(), QStringList{"weekstat"});
    EXPECT_EQ(w.statusLabel()->text(), wkstatText::kDone);
}

}  // namespace
}  // namespace lumhold::attendreports
