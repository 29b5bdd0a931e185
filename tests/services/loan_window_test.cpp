// The loan form as the clerk uses it: it opens in browse mode with its boxes disabled,
// "新增>A" makes an application of the term in edit mode with the focus in "學號", the
// typed number fills it when the box is left, an interest case is written when chosen,
// and the totals stay read-only.
#include "services/loan_window.h"

#include "gate_fixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

namespace lumhold::services {
namespace {

class LoanWindowTest : public testing::GateSchool {
  protected:
    void SetUp() override {
        GateSchool::SetUp();
        rows(u"perdata", {{{"p_no", "115010"},
                           {"p_name", "歐陽美玲"},
                           {"p_id", "A223456789"},
                           {"p_padd", "桃園市中壢區中央路100號"}}});
        form_ = LoanWindow::create(*ws_);
        ASSERT_TRUE(form_);
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        form_->activateWindow();
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    void TearDown() override {
        form_.reset();
        GateSchool::TearDown();
    }
    std::unique_ptr<LoanWindow> form_;
};

TEST_F(LoanWindowTest, NewApplicationIsFilledFromTheTypedNumber) {
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("(151)助學貸款作業視窗"));
    EXPECT_FALSE(form_->box(QStringLiteral("a31"))->isEnabled());
    EXPECT_FALSE(form_->caseOption(1)->isEnabled());

    form_->frame().actions()->press(lib::SltBtn::New);
    EXPECT_EQ(form_->frame().actions()->mode, 1);
    EXPECT_TRUE(form_->box(QStringLiteral("a31"))->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form_->box(QStringLiteral("a31")));
    EXPECT_EQ(form_->box(QStringLiteral("a33"))->text(), QStringLiteral("115"));

    QTest::keyClicks(form_->box(QStringLiteral("a31")), QStringLiteral("115010"));
    QTest::mouseClick(form_->box(QStringLiteral("a4")), Qt::LeftButton);
    EXPECT_EQ(form_->box(QStringLiteral("a3"))->text().trimmed(), QStringLiteral("A223456789"));
    EXPECT_EQ(form_->box(QStringLiteral("a4"))->text().trimmed(), QStringLiteral("歐陽美玲"));
    EXPECT_TRUE(form_->caseOption(1)->isChecked());

    QTest::mouseClick(form_->caseOption(3), Qt::LeftButton, {}, QPoint(6, 6));
    const engine::Cursor& c = form_->loan().applications();
    EXPECT_EQ(*c.current().number(c.fieldIndex(u"case")), 3);

    // The totals are shown, never typed.
    EXPECT_TRUE(form_->box(QStringLiteral("s7"))->isReadOnly());
    EXPECT_TRUE(form_->box(QStringLiteral("s8"))->isReadOnly());
    EXPECT_TRUE(ui_.calls.empty()) << ui_.messageTexts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace lumhold::services
