// The absence1 window under a display (offscreen): its captions, tooltips, access keys
// and Tab order, a class-day typed into the boxes with the keyboard and saved with the
// save button, the duplicate check on leaving a box, and what python3-dbfread reads back
// from the table the window wrote.
#include "attendance/seatgrid_widget.h"

#include "engine/support/engine_fixtures.h"
#include "school_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::kYesterday;

class SeatGridWidgetTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        auto g = SeatGrid::open(*ws_, ui_, [] { return text::Result<int>(8); });
        ASSERT_TRUE(g.ok());
        w_ = std::make_unique<SeatGridWindow>(std::move(*g));
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        // Without a window manager the window is activated by hand.
        w_->activateWindow();
        QApplication::setActiveWindow(w_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    }
    void TearDown() override {
        w_.reset();
        SchoolFixture::TearDown();
    }
    // Clicks into a box and types, as the person does.
    void typeInto(int row, int box, const char* keys) {
        QLineEdit* e = w_->gridBox(row, box);
        QTest::mouseClick(e, Qt::LeftButton);
        ASSERT_TRUE(e->hasFocus());
        QCoreApplication::processEvents();  // the selection on entry
        QTest::keyClicks(e, QString::fromLatin1(keys));
    }

    std::unique_ptr<SeatGridWindow> w_;
};

TEST_F(SeatGridWidgetTest, CaptionsTooltipsAndOpeningState) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("缺曠課登錄作業"));
    EXPECT_FALSE(w_->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w_->classList()->currentText(), QStringLiteral("30111 機一甲"));
    EXPECT_EQ(w_->classList()->count(), 3);
    EXPECT_EQ(w_->classBox()->toolTip(), QStringLiteral("科別3碼+年級1碼+班級1碼"));
    EXPECT_EQ(w_->loadButton()->toolTip(), QStringLiteral("找出右邊指定的資料"));
    EXPECT_EQ(w_->previousButton()->toolTip(), QStringLiteral("向前一個班級"));
    EXPECT_EQ(w_->nextButton()->toolTip(), QStringLiteral("向後一個班級"));
    EXPECT_EQ(w_->yearBox()->value(), 115);
    EXPECT_EQ(w_->yearBox()->minimum(), 89);
    EXPECT_EQ(w_->monthBox()->value(), 10);
    EXPECT_EQ(w_->dayBox()->value(), 5);
    EXPECT_EQ(w_->dayBox()->maximum(), 31);
    EXPECT_EQ(w_->weekdayLabel()->text(), QStringLiteral("星期一"));
    EXPECT_TRUE(w_->autoLoadBox()->isChecked());
    EXPECT_EQ(w_->autoLoadBox()->text(), QStringLiteral("自動載入"));
    EXPECT_TRUE(w_->autoSaveBox()->isChecked());
    EXPECT_EQ(w_->autoSaveBox()->text(), QStringLiteral("自動存檔"));
    const QStringList words = {"一", "二", "三", "四", "五", "六", "七", "八"};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(w_->periodButton(k)->text(), words[k - 1]);
        EXPECT_EQ(w_->periodButton(k)->toolTip(), QStringLiteral("按我可以填滿整天"));
    }
    EXPECT_EQ(w_->allSameButton()->text(), QStringLiteral("全部相同"));
    EXPECT_EQ(w_->allSameButton()->toolTip(), QStringLiteral("將第一節的所有內容複製到其他各節"));
    EXPECT_EQ(w_->saveButton()->text(), QStringLiteral("登錄(&P)"));
    EXPECT_EQ(w_->saveButton()->toolTip(), QStringLiteral("將目前螢幕上的資料送回資料庫"));
    EXPECT_EQ(w_->deleteButton()->text(), QStringLiteral("刪除(&D)"));
    EXPECT_EQ(w_->deleteButton()->toolTip(), QStringLiteral("將螢幕上的這一張缺席單刪除"));
    EXPECT_EQ(w_->cleanupButton()->text(), QStringLiteral("維護"));
    EXPECT_EQ(w_->cleanupButton()->toolTip(), QStringLiteral("針對無效的資料進行刪除"));
    EXPECT_EQ(w_->exitButton()->text(), QStringLiteral("離開(&X)"));
    // The class list and the spinners are out of the Tab order.
    for (QWidget* c : std::initializer_list<QWidget*>{w_->classList(), w_->yearBox(),
                                                      w_->monthBox(), w_->dayBox()}) {
        EXPECT_EQ(c->focusPolicy(), Qt::ClickFocus);
    }
    // Tab runs along a row's boxes and on to the next row's button.
    QTest::mouseClick(w_->gridBox(0, 18), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w_->gridBox(0, 19));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w_->periodButton(2));
}

TEST_F(SeatGridWidgetTest, TheClassListOpensOnTheCodeAndTheName) {
    // The open list shows two columns, the eight-character `cl_no` and the name; the
    // closed list the `class5`, a blank and the name.
    struct Case {
        const char* clNo;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"15301111", "機一甲", "30111 機一甲"},
        {"15301121", "機一乙", "30112 機一乙"},
        {"15301211", "機二甲", "30121 機二甲"},
    };
    QAbstractItemModel* m = w_->classList()->model();
    ASSERT_EQ(m->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(m->index(row, 0).data().toString(), QString::fromUtf8(c.clNo)) << row;
        EXPECT_EQ(m->index(row, 1).data().toString(), QString::fromUtf8(c.name)) << row;
        EXPECT_EQ(w_->classList()->itemText(row), QString::fromUtf8(c.shown)) << row;
    }
}

TEST_F(SeatGridWidgetTest, TheProgramClosingTheWindowSavesFirst) {
    typeInto(3, 0, "4");
    EXPECT_TRUE(w_->close());
    EXPECT_EQ(code(kYesterday, kClassA, "04 ", QStringLiteral("ab_seg4")), "A ");
}

TEST_F(SeatGridWidgetTest, AClassDayTypedAndSavedIsWhatDbfreadReads) {
    // Enter moves on like Tab; a lower-case letter is capitalised by the box's mask.
    QLineEdit* first = w_->gridBox(0, 0);
    QTest::mouseClick(first, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::keyClicks(first, QStringLiteral("5"));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w_->gridBox(0, 1));
    QCoreApplication::processEvents();
    QTest::keyClicks(w_->gridBox(0, 1), QStringLiteral("b105"));
    EXPECT_EQ(w_->gridBox(0, 1)->text().trimmed(), QStringLiteral("B105"));
    typeInto(2, 0, "d2");
    typeInto(kEarlyStudyRow, 0, "3");
    typeInto(kEarlyStudyRow + 1, 0, "5");  // 升旗: period 1 holds a mark, so blanks
    // A digit is refused in neither of the first two places, a letter in the last two.
    typeInto(4, 0, "12ab");
    EXPECT_EQ(w_->gridBox(4, 0)->text().trimmed(), QStringLiteral("12"));
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    // The same seat again in period 1: told on leaving the box.
    typeInto(0, 2, "b5");
    QTest::keyClick(w_->gridBox(0, 2), Qt::Key_Tab);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("5重覆輸入")});
    // Emptied again.
    typeInto(0, 2, "");
    QTest::keyClick(w_->gridBox(0, 2), Qt::Key_Delete);
    ui_.calls.clear();
    QTest::mouseClick(w_->saveButton(), Qt::LeftButton);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("本班找不到座號：12")});
    // The reload shows the day in seat order.
    EXPECT_EQ(w_->gridBox(0, 0)->text().trimmed(), QStringLiteral("05"));
    EXPECT_EQ(w_->gridBox(0, 1)->text().trimmed(), QStringLiteral("B105"));
    EXPECT_EQ(w_->gridBox(4, 0)->text().trimmed(), QString());

    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    const QByteArray out = engine::testing::runPython(QStringLiteral(R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp950')
print(json.dumps([{k: (v.isoformat() if hasattr(v, 'isoformat') else v) for k, v in r.items()}
                  for r in t]))
)PY"),
                                                      {QDir(data_).filePath("absence.dbf")});
    const QJsonArray rows = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(rows.size(), 4) << out.toStdString();
    std::map<QString, QJsonObject> bySeat;
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        EXPECT_EQ(r["AB_DATE"].toString(), QStringLiteral("2026-10-05"));
        EXPECT_EQ(r["AB_CLNO"].toString(), QStringLiteral("30111"));
        bySeat[r["AB_NO"].toString()] = r;
    }
    auto codes = [&](const char* seat) {
        const QJsonObject& r = bySeat[QString::fromLatin1(seat)];
        QStringList c;
        for (const char* f :
             {"AB_SEG1", "AB_SEG2", "AB_SEG3", "AB_SEG4", "AB_SEG5", "AB_SEG6", "AB_SEG7",
              "AB_SEG8", "AB_SEG9", "AB_SEGA", "AB_SEGB", "AB_SEGC", "AB_SEGD"}) {
            c << r[QString::fromLatin1(f)].toString();
        }
        return c.join(u'|');
    };
    // dbfread strips the trailing blanks of text fields.
    EXPECT_EQ(bySeat["05"]["AB_STNO"].toString(), testing::studentOf(kClassA, 5));
    EXPECT_EQ(codes("05"), QStringLiteral("A||||||||||||"));
    EXPECT_EQ(codes("105"), QStringLiteral("B||||||||||||"));
    EXPECT_EQ(codes("02"), QStringLiteral("||D||||||||||"));
    // 早修 with period 1 blank is an absence; 升旗 of a student marked in period 1 blanks.
    EXPECT_EQ(codes("03"), QStringLiteral("|||||||||A|||"));
}

TEST_F(SeatGridWidgetTest, SpinnersAndClassListChangeTheDayShown) {
    typeInto(1, 0, "1");
    // A date change saves the day shown until now, then loads the new one.
    w_->dayBox()->setValue(6);
    EXPECT_EQ(w_->weekdayLabel()->text(), QStringLiteral("星期二"));
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg2")), "A ");
    EXPECT_EQ(w_->gridBox(1, 0)->text().trimmed(), QString());
    w_->dayBox()->setValue(5);
    EXPECT_EQ(w_->gridBox(1, 0)->text().trimmed(), QStringLiteral("01"));
    // Choosing another class in the list.
    w_->classList()->activated(2);
    EXPECT_EQ(w_->classList()->currentText(), QStringLiteral("30121 機二甲"));
    EXPECT_EQ(w_->gridBox(1, 0)->text().trimmed(), QString());
    // The class box, when left.
    QTest::mouseClick(w_->classBox(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::keyClicks(w_->classBox(), QStringLiteral("30111"));
    QTest::mouseClick(w_->gridBox(3, 3), Qt::LeftButton);
    EXPECT_EQ(w_->classList()->currentText(), QStringLiteral("30111 機一甲"));
    EXPECT_EQ(w_->gridBox(1, 0)->text().trimmed(), QStringLiteral("01"));
    EXPECT_EQ(w_->classBox()->text().trimmed(), QString());
    // Exit saves and closes.
    typeInto(2, 0, "2");
    QTest::mouseClick(w_->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(w_->isVisible());
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", QStringLiteral("ab_seg3")), "A ");
}

}  // namespace
}  // namespace lumhold::attendance
