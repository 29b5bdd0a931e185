// The filtered award window under a display (offscreen): its caption, columns and
// opening state on a student's rows, and the add button's refusal.
#include "award_school.h"

#include "awards/awfilter1_window.h"
#include "data/award.h"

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

class AwardFilterWindowTest : public AwardSchool {};

TEST_F(AwardFilterWindowTest, OpensInEditModeOnTheStudentsRows) {
    ASSERT_TRUE(data::award::createIfMissing(data_).ok());
    {
        auto t = table("award");
        for (const char* sheet : {"142003", "151001"}) {
            engine::Record r = t->blankRecord();
            ASSERT_TRUE(r.setText(u"aw_no", QByteArray(sheet)).ok());
            ASSERT_TRUE(r.setText(u"aw_stno", student(kClassA, 1)).ok());
            ASSERT_TRUE(t->append(r).ok());
        }
    }
    auto logic = AwardFilter::open(*ws_, ui_, AwardQuery::student(student(kClassA, 1)));
    ASSERT_TRUE(logic.ok());
    AwardFilterWindow w(*ws_, std::move(*logic));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("學生獲獎篩選作業視窗"));
    EXPECT_EQ(w.grid()->model()->columnCount(), 12);
    EXPECT_EQ(w.grid()->model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("備註說明"));
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    EXPECT_TRUE(w.grid()->editable());
    EXPECT_EQ(w.sheetBox()->text(), QStringLiteral("142003"));
    QTest::mouseClick(w.sltbtn1()->button(SltBtn::New), Qt::LeftButton);
    EXPECT_EQ(ui_.messageTexts(), QStringList{awardFilterText::kNoAdding});
    EXPECT_EQ(w.grid()->model()->rowCount(), 2) << "nothing added";
}

}  // namespace
