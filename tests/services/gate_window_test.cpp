// The gate-control window as the duty officer uses it: numbers typed one after another
// with Enter and the record key while the clock runs, the number box as the only tab
// stop, a click on "登入" that looks the number up first, the right-click delete, the
// range boxes and the exit question.
#include "services/gate_window.h"

#include "gate_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace lumhold::services {
namespace {

class GateWindowTest : public testing::GateSchool {
  protected:
    void SetUp() override {
        GateSchool::SetUp();
        auto g = Gate::open(*ws_, ui_);
        ASSERT_TRUE(g.ok());
        w_ = std::make_unique<GateWindow>(std::move(*g));
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        // Without a window manager the window is activated by hand.
        w_->activateWindow();
        QApplication::setActiveWindow(w_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    }
    void TearDown() override {
        w_.reset();
        GateSchool::TearDown();
    }

    // Types a number into the box as the officer does: the box has the focus and its
    // text is selected, so the typing replaces the last number.
    void typeNumber(const QString& number) {
        ASSERT_EQ(QApplication::focusWidget(), w_->numberBox());
        QTest::keyClicks(w_->numberBox(), number);
        QTest::keyClick(w_->numberBox(), Qt::Key_Return);
    }

    std::unique_ptr<GateWindow> w_;
};

TEST_F(GateWindowTest, OpensWithTodayAndTheNumberBoxAsOnlyTabStop) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("校門管制作業"));
    EXPECT_EQ(w_->dateBox()->text(), QStringLiteral("115/10/07"));
    EXPECT_EQ(w_->startBox()->text(), QStringLiteral("115/10/07"));
    EXPECT_EQ(w_->endBox()->text(), QStringLiteral("115/10/07"));
    EXPECT_EQ(w_->clockBox()->text(), QStringLiteral("07:42:05"));
    EXPECT_TRUE(w_->statusText()->text().isEmpty());
    EXPECT_EQ(w_->list()->model()->rowCount(), 0);
    EXPECT_TRUE(w_->clockTimer()->isActive());
    EXPECT_EQ(w_->clockTimer()->interval(), 1000);
    EXPECT_EQ(QApplication::focusWidget(), w_->numberBox());
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w_->numberBox());
    }
    EXPECT_EQ(w_->recordButton()->text(), QStringLiteral("登入(&1)"));
    EXPECT_EQ(w_->deleteButton()->toolTip(), QStringLiteral("刪除記錄(左鍵：此筆/右鍵：全部)"));

    // "不指定日期" disables the range boxes and enables them again.
    const QPoint box(6, w_->everyDateBox()->height() / 2);
    QTest::mouseClick(w_->everyDateBox(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(w_->startBox()->isEnabled());
    EXPECT_FALSE(w_->endBox()->isEnabled());
    QTest::mouseClick(w_->everyDateBox(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(w_->startBox()->isEnabled());
}

TEST_F(GateWindowTest, ThreeNumbersInARowWithTheClockRunning) {
    // The clock ticks between every key the officer types.
    w_->clockTimer()->setInterval(1);
    const QString numbers[] = {QStringLiteral("115001"), QStringLiteral("113003"),
                               QStringLiteral("114A0005")};
    const QString status[] = {QStringLiteral("機械一忠-01-王小明\n(在學中)"),
                              QStringLiteral("機械三忠-03-陳志強\n(無學籍)"),
                              QStringLiteral("機械二忠-05-李淑芬\n(在學中)")};
    for (int i = 0; i < 3; ++i) {
        for (const QChar ch : numbers[i]) {
            QTest::keyClick(w_->numberBox(), ch.toLatin1());
            QTest::qWait(2);
            ASSERT_EQ(QApplication::focusWidget(), w_->numberBox());
        }
        EXPECT_EQ(w_->numberBox()->text(), numbers[i]);
        QTest::keyClick(w_->numberBox(), Qt::Key_Return);
        EXPECT_EQ(w_->statusText()->text(), status[i]);
        // Alt+1 presses "登入(1)" (the button shows the press a moment first) without
        // the box losing the focus.
        QTest::keyClick(w_->numberBox(), Qt::Key_1, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w_->list()->model()->rowCount() == 1; }, 5000));
        EXPECT_EQ(QApplication::focusWidget(), w_->numberBox());
        EXPECT_EQ(w_->numberBox()->selectedText(), numbers[i]);
    }
    EXPECT_EQ(stored().size(), 3u);
    EXPECT_TRUE(ui_.calls.empty());
}

TEST_F(GateWindowTest, ClickOnRecordLooksTheTypedNumberUpFirst) {
    typeNumber(QStringLiteral("115001"));
    QTest::keyClicks(w_->numberBox(), QStringLiteral("115002"));
    QTest::mouseClick(w_->recordButton(), Qt::LeftButton);
    EXPECT_EQ(w_->statusText()->text(), QStringLiteral("機械一忠-02-林美玲\n(無學籍)"));
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_TRUE(stored()[0].endsWith(QStringLiteral("115002  ")));
    EXPECT_EQ(QApplication::focusWidget(), w_->numberBox());

    // A second time on the same day is refused.
    QTest::mouseClick(w_->recordButton(), Qt::LeftButton);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("今日已有記錄!")});
    EXPECT_EQ(stored().size(), 1u);

    // An unknown number leaves no student: the record key writes nothing.
    ui_.calls.clear();
    QTest::keyClicks(w_->numberBox(), QStringLiteral("999999"));
    QTest::keyClick(w_->numberBox(), Qt::Key_Return);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("找不到學號：【999999  】")});
    EXPECT_TRUE(w_->statusText()->text().isEmpty());
    QTest::mouseClick(w_->recordButton(), Qt::LeftButton);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(GateWindowTest, RightClickDeletesEveryRecordOfTheStudent) {
    typeNumber(QStringLiteral("115001"));
    QTest::mouseClick(w_->recordButton(), Qt::LeftButton);
    w_->dateBox()->setText(QStringLiteral("115/10/06"));
    QTest::mouseClick(w_->recordButton(), Qt::LeftButton);
    EXPECT_EQ(w_->list()->model()->rowCount(), 2);
    EXPECT_EQ(w_->list()->model()->index(0, 0).data().toString(), QStringLiteral("115/10/06"));

    ui_.answers = {lib::Answer::Yes};
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(2, 2),
                            w_->deleteButton()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w_->deleteButton(), &right);
    EXPECT_EQ(w_->list()->model()->rowCount(), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("您確定刪除此學生的所有資料嗎?")});
}

TEST_F(GateWindowTest, InPlaceDateOfADayWithARecordKeepsTheCellOpen) {
    typeNumber(QStringLiteral("115001"));
    QTest::mouseClick(w_->recordButton(), Qt::LeftButton);
    w_->dateBox()->setText(QStringLiteral("115/10/06"));
    QTest::mouseClick(w_->recordButton(), Qt::LeftButton);
    ASSERT_EQ(w_->list()->model()->rowCount(), 2);

    // The 10/07 record typed onto 10/06, where the student has one already.
    const QModelIndex cell = w_->list()->model()->index(1, 0);
    QTest::mouseClick(w_->list()->viewport(), Qt::LeftButton, {},
                      w_->list()->visualRect(cell).center());
    QTest::keyClick(w_->list(), Qt::Key_F2);
    auto* box = qobject_cast<QLineEdit*>(w_->list()->indexWidget(cell));
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("115/10/06"));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();  // the view commits Enter queued
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("此學生該日已有記錄!")});
    EXPECT_TRUE(w_->list()->editing());
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(stored()[1].startsWith(QStringLiteral("20261007")) ||
                stored()[0].startsWith(QStringLiteral("20261007")));

    // Another day is written and the list follows the new order.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("115/10/05"));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(w_->list()->editing());
    QCoreApplication::processEvents();
    EXPECT_EQ(w_->list()->model()->index(0, 0).data().toString(), QStringLiteral("115/10/05"));
}

TEST_F(GateWindowTest, ExitAsksFirst) {
    ui_.answers = {lib::Answer::No};
    QTest::mouseClick(w_->exitButton(), Qt::LeftButton);
    EXPECT_TRUE(w_->isVisible());
    ui_.answers = {lib::Answer::Yes};
    QTest::mouseClick(w_->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(w_->isVisible());
    EXPECT_EQ(ui_.messageTexts(), (QStringList{QStringLiteral("您確定結束作業嗎?"),
                                               QStringLiteral("您確定結束作業嗎?")}));
    // Closing lifts the limitation to the student.
    EXPECT_FALSE(ws_->cursor(u"late")->hasFilter());
}

}  // namespace
}  // namespace lumhold::services
