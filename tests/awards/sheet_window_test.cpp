// The sheet entry window under a display (offscreen): its captions and opening state, a
// sheet of three rows entered with the keyboard by class code and seat, a refused seat
// that keeps the cursor in its cell, and the Enter direction.
#include "award_school.h"

#include "awards/sheet_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;
using lib::SltBtn;

namespace {

// Turns a column id into its place in the entry list, so that the tests keep working if columns
// are reordered.
int col(SheetColumn::Id id) {
    return columnIndex(entryColumns(), id);
}

// Each test gets a school's data from AwardSchool and a live window on it. The window must be
// active and not merely shown, because type() sends its keys to whatever widget has the focus.
class SheetEntryWindowTest : public AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        auto logic = SheetEntry::open(*ws_, ui_);
        ASSERT_TRUE(logic.ok());
        // The entry logic moves into the window here; from now on the tests reach it through
        // w_->logic().
        w_ = std::make_unique<SheetEntryWindow>(*ws_, std::move(*logic));
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        w_->activateWindow();
        QApplication::setActiveWindow(w_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    }
    void TearDown() override {
        // The window was built on the workspace and on ui_, so it goes before the base class takes
        // its data down.
        w_.reset();
        AwardSchool::TearDown();
    }

    void press(SltBtn::Id id) { QTest::mouseClick(w_->sltbtn1()->button(id), Qt::LeftButton); }

    // Types into the cell that has the focus and leaves it with a key; the check of the
    // left cell runs after the editor has closed.
    void type(const QString& keys, Qt::Key leave = Qt::Key_Tab) {
        // The editor is found by focus and not by cell, so a cursor in the wrong cell shows up as
        // text in the wrong field. A read-only cell gives no line edit and fails here.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor)) << editor->metaObject()->className();
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, leave);
        // Handling one event can post another, which may have to wait for the next round, hence
        // several rounds instead of one.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    QModelIndex current() const { return w_->grid()->currentIndex(); }

    std::unique_ptr<SheetEntryWindow> w_;
};

TEST_F(SheetEntryWindowTest, CaptionsAndOpeningState) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("獎懲作業視窗"));
    EXPECT_EQ(w_->titleLabel()->text(), QStringLiteral("獎懲作業"));
    // No sheet is open yet, so the number is empty; it appears once 開新單 is pressed.
    EXPECT_EQ(w_->numberBox()->text(), "");
    EXPECT_TRUE(w_->numberBox()->isReadOnly());
    EXPECT_EQ(w_->numberBox()->toolTip(), QStringLiteral("目前單號"));
    EXPECT_FALSE(w_->probationBox()->isChecked());
    EXPECT_EQ(w_->grid()->model()->columnCount(), 18);
    EXPECT_EQ(w_->grid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("學號"));
    // The window opens in browse mode, and typing needs a press on the Edit button first.
    EXPECT_FALSE(w_->grid()->editable());
    for (const char* b : {"開新單", "全部刪除", "清除空白", "個人記錄", "資料篩選", "列印通知",
                          "列印公告", "記號分類", "全班功過", "全部相同"}) {
        EXPECT_NE(w_->button(QString::fromUtf8(b)), nullptr) << b;
    }
    EXPECT_EQ(w_->button(QStringLiteral("全班功過"))->toolTip(),
              QStringLiteral("找出游標指定的班級的所有學生"));
    EXPECT_EQ(w_->recordbtn1()->button(lib::RecordBtn::First)->toolTip(),
              QStringLiteral("跳到本學期第一筆單號"));
}

TEST_F(SheetEntryWindowTest, SheetOfThreeRowsByClassAndSeat) {
    QTest::mouseClick(w_->button(QStringLiteral("開新單")), Qt::LeftButton);
    EXPECT_EQ(w_->numberBox()->text(), "151001");
    press(SltBtn::Edit);
    ASSERT_TRUE(w_->grid()->editable());
    // In edit mode the group keeps only the mode button and 新增.
    for (SltBtn::Id id : {SltBtn::Delete, SltBtn::Query, SltBtn::Print, SltBtn::Exit}) {
        EXPECT_FALSE(w_->sltbtn1()->button(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(w_->sltbtn1()->button(SltBtn::New)->isEnabled());
    // The mode button's caption names the mode it leads to, so in edit mode it offers browsing.
    EXPECT_EQ(w_->sltbtn1()->button(SltBtn::Edit)->text(), QStringLiteral("流覽(&B)"));
    EXPECT_TRUE(w_->button(QStringLiteral("全班功過"))->isEnabled());
    // The new sheet's first row: the cursor into 代碼.
    w_->grid()->reenter(0, col(SheetColumn::ClassCode));
    // Pending events run first, so that the cell's editor has the focus when type() looks for it.
    QCoreApplication::processEvents();
    type(QStringLiteral("30111"));
    // Tab passes over the read-only class name.
    EXPECT_EQ(current().column(), col(SheetColumn::Seat));
    w_->grid()->reenter(0, col(SheetColumn::Seat));
    type(QStringLiteral("1"));
    // Once the seat is accepted, Tab goes on to the student number, which the seat has already
    // filled in.
    EXPECT_EQ(current().column(), col(SheetColumn::StudentNo));
    // Row 0 was entered above. Row 2 changes the class and uses seat 1 again, so the class code
    // has to take part in finding the student.
    for (const auto& [row, cls, seat] :
         std::vector<std::tuple<int, QString, QString>>{{1, "30111", "2"}, {2, "30112", "1"}}) {
        press(SltBtn::New);
        QCoreApplication::processEvents();
        // A row refused earlier would leave the cursor elsewhere; the messages are printed to tell
        // why.
        ASSERT_EQ(current().row(), row) << ui_.messageTexts().join(u'|').toStdString();
        ASSERT_EQ(current().column(), col(SheetColumn::ClassCode));
        type(cls);
        w_->grid()->reenter(row, col(SheetColumn::Seat));
        type(seat);
    }
    const auto rows = awRows();
    ASSERT_EQ(rows.size(), 3u);
    // Class code, seat, student number and name. The seat typed as 1 is stored as 01, and the last
    // two fields were not typed at all: they come from the look-up by class and seat.
    const char* expected[][4] = {{"30111", "01", "15S11001", "甲生01"},
                                 {"30111", "02", "15S11002", "甲生02"},
                                 {"30112", "01", "15S12001", "乙生01"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fieldText(rows[i], "a_no"), "151001");
        EXPECT_EQ(fieldText(rows[i], "a_clnano"), expected[i][0]);
        EXPECT_EQ(fieldText(rows[i], "a_clno"), expected[i][1]);
        EXPECT_EQ(fieldText(rows[i], "a_stno"), expected[i][2]);
        EXPECT_EQ(fieldText(rows[i], "a_name"), QString::fromUtf8(expected[i][3]));
    }
    // A check that refuses an entry speaks through ui_, so silence means each class code and seat
    // was accepted.
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(u'|').toStdString();
    // The grid shows what the look-ups wrote.
    EXPECT_EQ(w_->grid()->model()->index(2, col(SheetColumn::Name)).data().toString().trimmed(),
              QStringLiteral("乙生01"));
}

TEST_F(SheetEntryWindowTest, RefusedSeatKeepsTheCursorInItsCell) {
    QTest::mouseClick(w_->button(QStringLiteral("開新單")), Qt::LeftButton);
    press(SltBtn::Edit);
    w_->grid()->reenter(0, col(SheetColumn::ClassCode));
    QCoreApplication::processEvents();
    type(QStringLiteral("30111"));
    w_->grid()->reenter(0, col(SheetColumn::Seat));
    type(QStringLiteral("9"));
    // The message shows the values as completed and not as typed: 30111 has become 15301111, and 9
    // has become 09.
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{sheetText::seatWrong(QStringLiteral("15301111"), QStringLiteral("09"))});
    EXPECT_EQ(current().row(), 0);
    EXPECT_EQ(current().column(), col(SheetColumn::Seat));
    // It is not enough that the cursor stands on the seat; its editor must be open again, since
    // the next type() goes in without a reenter().
    EXPECT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    // Typed again over the refused seat, the right one is taken.
    ui_.calls.clear();
    type(QStringLiteral("2"));
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(u'|').toStdString();
    // Seat 2 of class 30111 is student 15S11002, so nothing of the refused 9 is left in the row.
    EXPECT_EQ(fieldText(awRows()[0], "a_stno"), "15S11002");
}

TEST_F(SheetEntryWindowTest, EnterGoesDownWhenAsked) {
    // Two rows of one sheet go straight into the table, so that Enter has a row below to go to.
    addAw("151001", student(kClassA, 1));
    addAw("151001", student(kClassA, 2));
    // The logic moves to the last sheet without the window's knowledge, so refreshForm() has to
    // bring the window up to date.
    ASSERT_TRUE(w_->logic().last().ok());
    w_->refreshForm();
    press(SltBtn::Edit);
    // One click switches the direction; the test relies on Enter not going down beforehand.
    QTest::mouseClick(w_->directionButton(), Qt::LeftButton);
    EXPECT_TRUE(w_->logic().enterDown());
    w_->grid()->reenter(0, col(SheetColumn::Reason));
    QCoreApplication::processEvents();
    type(QStringLiteral("abc"), Qt::Key_Return);
    // The cursor goes from row 0 to row 1 and stays in the reason column, where Tab would have
    // moved along the row.
    EXPECT_EQ(current().row(), 1);
    EXPECT_EQ(current().column(), col(SheetColumn::Reason));
    // Leaving a cell downwards stores its text just as leaving it sideways does.
    EXPECT_EQ(fieldText(awRows()[0], "a_beca"), "abc");
}

}  // namespace
