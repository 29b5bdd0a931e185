// The print forms' windows under a display (offscreen): the controls' opening states, the
// boxes that show and hide, and a press of 列印 reaching the report writer with what the
// controls hold.
#include "award_print_school.h"

#include "awards/awpulst_window.h"
#include "awards/awpupost_window.h"
#include "awards/awpuwk_window.h"
#include "awards/calaw_window.h"
#include "basedata/clmarksel_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;

namespace {

class PrintWindowsTest : public AwardPrintSchool {};

TEST_F(PrintWindowsTest, NoticesOpenOnTheGivenSheetAndPrintWhatTheControlsHold) {
    addAw("151001", student(kClassA, 1), "  1   ");
    auto logic = AwPuPost::open(*ws_, ui_, QStringLiteral("151001"));
    ASSERT_TRUE(logic.ok());
    AwPuPostWindow w(*ws_, std::move(*logic));
    w.show();
    EXPECT_EQ(w.windowTitle(), "學生獎懲通知單列印");
    EXPECT_EQ(w.startBox()->text(), "151001");
    EXPECT_TRUE(w.reformedBox()->isChecked());
    EXPECT_TRUE(w.a4Button()->isChecked());
    EXPECT_TRUE(w.mailButton(MailClass::None)->isChecked());
    EXPECT_TRUE(w.mailingListBox()->isChecked());
    EXPECT_EQ(w.officeBox()->text(), "生活輔導組");
    EXPECT_FALSE(w.specialText()->isVisible());
    w.specialBox()->setChecked(true);
    EXPECT_TRUE(w.specialText()->isVisible());
    EXPECT_EQ(w.specialText()->toPlainText(), awpupostText::kSpecialText);
    EXPECT_EQ(w.printButton()->toolTip(), "已休(退)學的學生，系統會自動刪除不會印出");
    w.endBox()->setFocus();
    QTest::keyClicks(w.endBox(), "15100x1");
    EXPECT_EQ(w.endBox()->text(), "151001");
    QTest::keyClicks(w.markBox(), "a");
    EXPECT_EQ(w.markBox()->text(), "A");
    w.markBox()->clear();
    w.continuousButton()->setChecked(true);
    w.mailButton(MailClass::Registered)->setChecked(true);
    w.mailingListBox()->setChecked(false);
    QTest::mouseClick(w.printButton(), Qt::LeftButton);
    ASSERT_EQ(writer_->layouts(), QStringList{"awpost"});
    EXPECT_EQ(writer_->runs[0].values.value("t_mail"), "掛號");
    EXPECT_EQ(writer_->runs[0].rows.size(), 1u);
}

TEST_F(PrintWindowsTest, AnnouncementDateModeAndPerClassSwitchTheirBoxes) {
    auto logic = AwPuLst::open(*ws_, ui_, {});
    ASSERT_TRUE(logic.ok());
    AwPuLstWindow w(std::move(*logic));
    w.show();
    EXPECT_TRUE(w.paperButton(AnnouncementPaper::B4)->isChecked());
    EXPECT_FALSE(w.fromBox()->isVisible());
    EXPECT_FALSE(w.pagePerClassBox()->isEnabled());
    EXPECT_FALSE(w.classList()->list()->isEnabled());
    w.dateModeBox()->setChecked(true);
    EXPECT_TRUE(w.fromBox()->isVisible());
    EXPECT_FALSE(w.startBox()->isEnabled());
    w.perClassBox()->setChecked(true);
    EXPECT_TRUE(w.pagePerClassBox()->isEnabled());
    EXPECT_TRUE(w.classList()->list()->isEnabled());
}

TEST_F(PrintWindowsTest, WeeklyAndHeadCountsOpenWithTheirDefaults) {
    auto weekly = AwPuWk::open(*ws_, ui_);
    ASSERT_TRUE(weekly.ok());
    AwPuWkWindow wk(std::move(*weekly));
    EXPECT_TRUE(wk.basisButton(DateBasis::Entry)->isChecked());
    EXPECT_TRUE(wk.pagePerClassBox()->isChecked());
    EXPECT_EQ(wk.fromBox()->focusPolicy(), Qt::ClickFocus);
    auto counts = CalAw::open(*ws_, ui_);
    ASSERT_TRUE(counts.ok());
    CalAwWindow c(std::move(*counts));
    EXPECT_EQ(c.yearBox()->value(), 115);
    EXPECT_TRUE(c.semesterButton(1)->isChecked());
    EXPECT_EQ(c.dateBox()->text(), "115/10/06");
    EXPECT_TRUE(c.kindButton(SchoolKind::Vocational)->isChecked());
    EXPECT_EQ(c.codeBox()->text(), "013301");
    EXPECT_EQ(c.natureBox()->text(), "B");
    EXPECT_EQ(c.nameBox()->text(), "北山高工");
}

}  // namespace
