// The filtered window under a display (offscreen): it opens in edit mode on its selection
// with the sheet box on the current row, 新增 only says it cannot add, a status typed into
// N stores the window's own words, and the sheet box moves the row to another sheet.
#include "award_school.h"

#include "awards/query_windows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;
using lib::SltBtn;

namespace {

class AwFilterWindowTest : public AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        addAw("151001", student(kClassA, 1), "   1  ");
        addAw("151002", student(kClassA, 1), "  1   ");
        addAw("151002", student(kClassA, 2), "  1   ");
        auto logic = AwFilter::open(*ws_, ui_, AwQuery::student(student(kClassA, 1)));
        ASSERT_TRUE(logic.ok());
        w_ = std::make_unique<AwFilterWindow>(*ws_, std::move(*logic));
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        w_->activateWindow();
        QApplication::setActiveWindow(w_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    }
    void TearDown() override {
        w_.reset();
        AwardSchool::TearDown();
    }
    std::unique_ptr<AwFilterWindow> w_;
};

TEST_F(AwFilterWindowTest, OpensInEditModeOnItsSelection) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("獎懲作業視窗"));
    EXPECT_EQ(w_->titleLabel()->text(), QStringLiteral("獎懲作業查詢作業"));
    EXPECT_EQ(w_->grid()->model()->rowCount(), 2);
    EXPECT_EQ(w_->grid()->model()->columnCount(), 17);
    EXPECT_TRUE(w_->grid()->editable());
    EXPECT_EQ(w_->sheetBox()->text(), "151001");
    EXPECT_TRUE(w_->sltbtn1()->button(SltBtn::New)->isEnabled());
    EXPECT_FALSE(w_->sltbtn1()->button(SltBtn::Delete)->isEnabled());
    QTest::mouseClick(w_->sltbtn1()->button(SltBtn::New), Qt::LeftButton);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("這個作業中不能新增!")});
}

TEST_F(AwFilterWindowTest, StatusTypedStoresTheWindowsWords) {
    const int n = columnIndex(filterColumns(), SheetColumn::Status);
    w_->grid()->reenter(0, n);
    QCoreApplication::processEvents();
    QWidget* box = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(box));
    QTest::keyClicks(box, QStringLiteral("3"));
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(fieldText(awRows()[0], "a_lsch"), "3");
    EXPECT_EQ(fieldText(awRows()[0], "a_memo"), QStringLiteral("勒令退學"));
}

TEST_F(AwFilterWindowTest, SheetBoxMovesTheRow) {
    w_->sheetBox()->setFocus();
    w_->sheetBox()->selectAll();
    QTest::keyClicks(w_->sheetBox(), QStringLiteral("151009"));
    QTest::keyClick(w_->sheetBox(), Qt::Key_Return);
    EXPECT_EQ(fieldText(awRows()[0], "a_no"), "151009");
}

}  // namespace
