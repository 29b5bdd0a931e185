// The four windows under the offscreen platform: their controls and defaults as the
// clerk meets them, and a print pressed through each, with the logic's boxes.
#include "absover_school.h"

#include "attendreports/abs_over1_window.h"
#include "attendreports/abs_over_window.h"
#include "attendreports/wkstat1_window.h"
#include "attendreports/xabs_window.h"
#include "basedata/clmarksel_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::attendreports;
using namespace lumhold::attendreports::testing;

namespace {

class AbsOverWindows : public AbsOverSchool {};

TEST_F(AbsOverWindows, TheDisqualificationWindowOpensOnItsDefaultsAndPrints) {
    auto w = AbsOverWindow::create(*ws_);
    ASSERT_NE(w, nullptr);
    auto* form = static_cast<AbsOverWindow*>(w.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("學生缺曠扣考作業"));
    EXPECT_EQ(form->weeksBox()->value(), 18);
    EXPECT_EQ(form->ratioBox()->text(), QStringLiteral("1/3"));
    AbsOverControls* c = form->controls();
    // The term's classes after an empty first entry: 機一甲, 機一乙, 機二甲 (and the idle one).
    ASSERT_GE(c->classBox()->count(), 4);
    EXPECT_EQ(c->classBox()->itemText(0), QString());
    EXPECT_EQ(c->classBox()->itemText(1), QStringLiteral("15301111 機一甲"));
    const struct {
        const char* word;
        bool ticked;
        bool enabled;
    } boxes[] = {{"曠", true, true},  {"遲", false, false}, {"病", true, true}, {"事", true, true},
                 {"喪", true, true},  {"公", false, true},  {"其", true, true}};
    for (const auto& b : boxes) {
        QCheckBox* box = c->codeBox(QString::fromUtf8(b.word));
        ASSERT_NE(box, nullptr) << b.word;
        EXPECT_EQ(box->isChecked(), b.ticked) << b.word;
        EXPECT_EQ(box->isEnabled(), b.enabled) << b.word;
        EXPECT_EQ(box->toolTip(), b.enabled ? absOverText::kCodeTip : QString()) << b.word;
    }
    EXPECT_EQ(c->fromBox()->toolTip(), QStringLiteral("統計的起始日期"));

    c->fromBox()->setText(QStringLiteral("115/13/01"));
    QTest::mouseClick(c->printButton(), Qt::LeftButton);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_TRUE(ui_.messageTexts()[0].startsWith(QStringLiteral("[起日]日期錯誤")));
    EXPECT_TRUE(writer_->runs.empty());

    c->fromBox()->setText(QStringLiteral("115/10/01"));
    c->classBox()->setCurrentIndex(1);
    QTest::mouseClick(c->printButton(), Qt::LeftButton);
    ASSERT_EQ(writer_->layouts(), QStringList{QStringLiteral("abs_over")});
    EXPECT_EQ(c->statusLine()->text(), QStringLiteral("處理完畢!"));
}

TEST_F(AbsOverWindows, TheTotalsWindowOpensOnItsDefaultsAndPrints) {
    auto w = AbsOver1Window::create(*ws_);
    ASSERT_NE(w, nullptr);
    auto* form = static_cast<AbsOver1Window*>(w.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("學生缺課統計"));
    EXPECT_EQ(form->limitBox()->text(), QStringLiteral("200"));
    for (const char* word : {"曠", "病", "事"}) {
        EXPECT_TRUE(form->controls()->codeBox(QString::fromUtf8(word))->isChecked()) << word;
    }
    for (const char* word : {"喪", "公", "其", "遲"}) {
        QCheckBox* box = form->controls()->codeBox(QString::fromUtf8(word));
        EXPECT_FALSE(box->isChecked()) << word;
        EXPECT_TRUE(box->isEnabled()) << word;
        EXPECT_TRUE(box->toolTip().isEmpty()) << word;
    }
    absent(day(0), kClassA, 1, {"A "});
    form->limitBox()->setText(QStringLiteral("1"));
    QTest::mouseClick(form->controls()->printButton(), Qt::LeftButton);
    ASSERT_EQ(writer_->layouts(), QStringList{QStringLiteral("abs_over1")});
    EXPECT_EQ(column("sc_stno"), QStringList{QString::fromLatin1(student(kClassA, 1))});
}

TEST_F(AbsOverWindows, TheRateWindowCopiesTheWeekIntoItsSecondBox) {
    auto w = Wkstat1Window::create(*ws_);
    ASSERT_NE(w, nullptr);
    auto* form = static_cast<Wkstat1Window*>(w.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("出席率週統計表列印視窗"));
    EXPECT_TRUE(form->secondWeekBox()->isReadOnly());
    EXPECT_EQ(form->printDateBox()->text(), QStringLiteral("115/10/06"));
    form->weekBox()->setText(QStringLiteral("07"));
    EXPECT_EQ(form->secondWeekBox()->text(), QStringLiteral("07"));
    QTest::mouseClick(form->printButton(), Qt::LeftButton);  // no template, no calendar
    EXPECT_EQ(ui_.callsOf<lib::FileRequest>().size(), 1u);
}

TEST_F(AbsOverWindows, ThePerfectAttendanceWindowOffersOnlyTheWorkbook) {
    auto w = XabsWindow::create(*ws_);
    ASSERT_NE(w, nullptr);
    auto* form = static_cast<XabsWindow*>(w.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("全勤名單列印視窗"));
    EXPECT_TRUE(form->thisSemesterOption()->isChecked());
    EXPECT_EQ(form->thisSemesterOption()->text(), QStringLiteral("115學年度1學期"));
    EXPECT_EQ(form->sinceEntryOption()->text(), QStringLiteral("入學至今"));
    EXPECT_EQ(form->selectorWidget()->controls()->checkBox()->text(), QStringLiteral("記號"));
    EXPECT_TRUE(form->selectorWidget()->controls()->checkBox()->isChecked());
}

}  // namespace
