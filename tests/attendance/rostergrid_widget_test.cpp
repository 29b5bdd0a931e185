// The dayabs and abs_pedit windows under a display (offscreen): captions and tips, a
// class chosen in the list, a code typed into a cell and stamped with a right-click, the
// double-click that opens the editor, the editor's date typed into its grid, and the
// windows that close only through "離開".
#include "attendance/rostergrid_widget.h"
#include "attendance/attendanceforms.h"
#include "attendance/pedit_dialog.h"
#include "shell/menutable.h"

#include "school_fixture.h"
#include "settings_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::kYesterday;

class RosterWindowTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        testing::writeSettings({{"s_pind", 8}, {"s_autopind", 0}});
        auto g =
            RosterGrid::open(*ws_, ui_, [this](const EditorStudent& s) { edited_.push_back(s); });
        ASSERT_TRUE(g.ok());
        w_ = std::make_unique<RosterGridWindow>(std::move(*g));
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    }
    void TearDown() override {
        w_.reset();
        SchoolFixture::TearDown();
    }
    QPushButton* button(QWidget* in, const QString& caption) {
        for (QPushButton* b : in->findChildren<QPushButton*>()) {
            if (b->text() == caption) {
                return b;
            }
        }
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    std::unique_ptr<RosterGridWindow> w_;
    std::vector<EditorStudent> edited_;
};

TEST_F(RosterWindowTest, ShowsItsControlsWithTheirCaptionsAndTips) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("缺曠課登錄作業"));
    EXPECT_TRUE(w_->classList()->currentText().isEmpty());
    EXPECT_EQ(w_->dayBox()->value(), 5);
    EXPECT_EQ(w_->periodCountBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(w_->chosenCodeBox()->text(), QStringLiteral("A "));
    QStringList boxes;
    for (QCheckBox* b : w_->findChildren<QCheckBox*>()) {
        boxes << b->text() + QLatin1Char('=') + (b->isChecked() ? u'1' : u'0');
    }
    EXPECT_EQ(boxes, (QStringList{"判定節數=0", "早升午降=1", "自動存檔=1", "載入=1", "早=1",
                                  "升=1", "午=1", "降=1"}));
    for (const char* caption : {"曠(A)", "其(AG)", "曠", "消除", "維護", "課", "殺", "離開(&X)"}) {
        EXPECT_NE(button(w_.get(), QString::fromUtf8(caption)), nullptr);
    }
    EXPECT_EQ(button(w_.get(), QStringLiteral("殺"))->toolTip(),
              QStringLiteral("這是必殺絕技當然不能告訴您!"));
    EXPECT_TRUE(ws_->isOpen(u"clcrtmp"));
    EXPECT_TRUE(w_->close());  // the program closing it: saved, the hold ended
    EXPECT_FALSE(ws_->isOpen(u"clcrtmp"));
}

// The class box did not load on Enter (the seat grid's does), and after an arrow it
// still showed the former class while the list showed the new one.
TEST_F(RosterWindowTest, ClassBoxDidNotLoadOnEnterAndKeptTheFormerClassAfterTheArrow) {
    w_->activateWindow();
    QApplication::setActiveWindow(w_.get());
    w_->classBox()->setFocus();
    QTest::keyClicks(w_->classBox(), QStringLiteral("30121"));
    QTest::keyClick(w_->classBox(), Qt::Key_Return);
    EXPECT_EQ(w_->classList()->currentText(), QStringLiteral("30121 機二甲"));
    EXPECT_NE(QApplication::focusWidget(), w_->classBox());
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();

    // 30121 is the last class of the school: the arrow back.
    QToolButton* previous = nullptr;
    for (QToolButton* b : w_->findChildren<QToolButton*>()) {
        if (b->toolTip() == seatGridText::kPreviousTooltip) {
            previous = b;
        }
    }
    ASSERT_NE(previous, nullptr);
    const int before = w_->classList()->currentIndex();
    previous->click();
    ASSERT_EQ(w_->classList()->currentIndex(), before - 1);
    EXPECT_EQ(w_->classBox()->text().trimmed(), w_->classList()->currentText().left(5));
    EXPECT_NE(w_->classBox()->text().trimmed(), QStringLiteral("30121"));
}

// The roster grid showed about six rows at its opening size: a dozen seats are in view.
TEST_F(RosterWindowTest, ShowedAboutSixRowsAtItsOpeningSize) {
    QTableView* grid = w_->grid();
    EXPECT_GE(grid->viewport()->height(), 12 * grid->verticalHeader()->defaultSectionSize());
    // Opened at the size it asks for, too.
    w_->resize(w_->minimumSizeHint());
    QApplication::processEvents();
    EXPECT_GE(grid->viewport()->height(), 12 * grid->verticalHeader()->defaultSectionSize());
}

TEST_F(RosterWindowTest, ACellTypedAndStampedIsSavedWhenTheWindowCloses) {
    w_->classList()->setCurrentIndex(0);
    emit w_->classList()->activated(0);
    EXPECT_EQ(w_->classList()->currentText(), QStringLiteral("30111 機一甲"));
    DayGridModel* m = w_->model();
    ASSERT_EQ(m->rowCount(), 6);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("早修"));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ToolTipRole).toString(),
              QStringLiteral("快按兩下可以修改個人缺曠資料"));
    ASSERT_TRUE(m->setData(m->index(0, 4), QStringLiteral("ac")));  // period 1
    button(w_.get(), QStringLiteral("遲(B)"))->click();
    const QRect cellRect = w_->grid()->visualRect(m->index(1, 5));
    emit w_->grid()->customContextMenuRequested(cellRect.center());
    EXPECT_EQ(m->data(m->index(1, 5)).toString(), QStringLiteral("B "));
    button(w_.get(), QStringLiteral("離開(&X)"))->click();
    EXPECT_FALSE(w_->isVisible());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "AC");
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", "ab_seg2"), "B ");
}

TEST_F(RosterWindowTest, ACodeTypedWithTheKeyboardIsCheckedWhenTheCellIsLeft) {
    emit w_->classList()->activated(0);
    QTableView* grid = w_->grid();
    w_->activateWindow();
    QApplication::setActiveWindow(w_.get());
    grid->setFocus();
    grid->setCurrentIndex(w_->model()->index(0, 4));  // period 1 of seat 01
    QTest::keyClick(grid, Qt::Key_Z);                 // opens the cell's editor with the key
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
    ui_.calls.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w_->model()->data(w_->model()->index(0, 4)).toString(), QStringLiteral("ZC"));
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("代碼有誤!無法辨識<ZC>")});
    ui_.calls.clear();
    button(w_.get(), QStringLiteral("離開(&X)"))->click();
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("<01 >??????    代碼：<ZC>不正確")});
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "  ");
}

TEST_F(RosterWindowTest, DoubleClickOnANameOpensTheEditor) {
    emit w_->classList()->activated(1);
    emit w_->grid()->doubleClicked(w_->model()->index(2, 1));
    ASSERT_EQ(edited_.size(), 1u);
    EXPECT_EQ(edited_[0].class5, QByteArray("30112"));
    EXPECT_EQ(edited_[0].seat, QByteArray("03 "));
    emit w_->grid()->doubleClicked(w_->model()->index(2, 4));  // a code cell: no editor
    EXPECT_EQ(edited_.size(), 1u);
}

TEST_F(RosterWindowTest, TheEditorTakesATypedDateAndClosesOnlyByItsButton) {
    w_.reset();
    auto e = PersonalEditor::open(
        *ws_, ui_,
        {kClassA, testing::studentOf(kClassA, 1).toLatin1(), "01 ", QStringLiteral("王小明")});
    ASSERT_TRUE(e.ok());
    PersonalEditorDialog d(std::move(*e));
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("個人缺曠課登錄作業(15S11001王小明)"));
    d.addButton()->click();
    DayGridModel* m = d.model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("115/02/30")));
    EXPECT_EQ(ui_.messages().back().icon, lib::Icon::Stop);
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("115/10/05")));
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("115/10/05"));
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral("a")));  // period 1
    d.reject();                                                    // Esc
    EXPECT_TRUE(d.isVisible());
    d.exitButton()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "A ");
}

}  // namespace
}  // namespace lumhold::attendance

namespace lumhold::attendance {
namespace {

TEST(RosterMenuEntry, EntryFifteenOpensDayabsForSixToEightPeriods) {
    shell::FormRegistry registry;
    registerAttendanceForms(registry);
    const shell::MenuEntry* entry = shell::menuEntry(15);
    ASSERT_NE(entry, nullptr);
    for (int periods : {6, 7, 8}) {
        SCOPED_TRACE(periods);
        const QString form = shell::menuChoice(*entry, periods).form;
        EXPECT_EQ(form, QStringLiteral("dayabs"));
        EXPECT_TRUE(registry.contains(form));
    }
    EXPECT_NE(shell::menuChoice(*entry, 9).form, QStringLiteral("dayabs"));
    EXPECT_NE(shell::menuChoice(*entry, 5).form, QStringLiteral("dayabs"));
}

}  // namespace
}  // namespace lumhold::attendance
