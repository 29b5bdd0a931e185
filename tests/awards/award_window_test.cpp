// The activity award entry window under a display (offscreen): its caption and opening
// state, and a sheet of two rows entered with the keyboard by class code and seat.
#include "award_school.h"

#include "awards/award_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;
using lib::SltBtn;

namespace {

class AwardWindowTest : public AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        auto logic = AwardEntry::open(*ws_, ui_);
        ASSERT_TRUE(logic.ok());
        w_ = std::make_unique<AwardWindow>(*ws_, std::move(*logic));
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

    void press(SltBtn::Id id) { QTest::mouseClick(w_->sltbtn1()->button(id), Qt::LeftButton); }

    void type(const QString& keys) {
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor)) << editor->metaObject()->className();
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Tab);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    QModelIndex current() const { return w_->grid()->currentIndex(); }

    std::unique_ptr<AwardWindow> w_;
};

TEST_F(AwardWindowTest, EntersASheetByClassAndSeat) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("學生活動獲獎作業視窗"));
    EXPECT_EQ(w_->numberBox()->text(), "");
    EXPECT_EQ(w_->grid()->model()->columnCount(), 13);
    EXPECT_EQ(w_->grid()->model()->headerData(8, Qt::Horizontal).toString(),
              QStringLiteral("活動參賽項目"));
    EXPECT_FALSE(w_->grid()->editable());
    QTest::mouseClick(w_->button(QStringLiteral("開新單")), Qt::LeftButton);
    EXPECT_EQ(w_->numberBox()->text(), "151001");
    press(SltBtn::Edit);
    ASSERT_TRUE(w_->grid()->editable());
    w_->grid()->reenter(0, 1);
    QCoreApplication::processEvents();
    type(QStringLiteral("30111"));
    EXPECT_EQ(current().column(), 3) << "Tab passes over the class name";
    w_->grid()->reenter(0, 3);
    type(QStringLiteral("1"));
    press(SltBtn::New);
    QCoreApplication::processEvents();
    ASSERT_EQ(current().row(), 1);
    ASSERT_EQ(current().column(), 1);
    type(QStringLiteral("30112"));
    w_->grid()->reenter(1, 3);
    type(QStringLiteral("2"));
    const auto rows = school_->rows("award");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(fieldText(rows[0], "aw_stno"), "15S11001");
    EXPECT_EQ(fieldText(rows[0], "aw_name"), QStringLiteral("甲生01"));
    EXPECT_EQ(fieldText(rows[1], "aw_no"), "151001");
    EXPECT_EQ(fieldText(rows[1], "aw_clno"), "02");
    EXPECT_EQ(fieldText(rows[1], "aw_cl_na"), QStringLiteral("機一乙"));
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(u'|').toStdString();
}

}  // namespace
