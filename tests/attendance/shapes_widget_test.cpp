// The windows of the nine-period and evening forms under a display (offscreen): each
// builds the rows, boxes, buttons and columns of its own form and works through them.
#include "attendance/rostergrid_widget.h"
#include "attendance/seatgrid_widget.h"

#include "school_fixture.h"
#include "settings_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::kYesterday;

class ShapeWindowTest : public testing::SchoolFixture {
  protected:
    std::unique_ptr<SeatGridWindow> seatWindow(const SeatGridShape& shape, int periods) {
        auto g = SeatGrid::open(shape, *ws_, ui_, [periods] { return text::Result<int>(periods); });
        EXPECT_TRUE(g.ok());
        if (!g.ok()) {
            return nullptr;
        }
        auto w = std::make_unique<SeatGridWindow>(std::move(*g));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    std::unique_ptr<RosterGridWindow> rosterWindow(const DayLayout& layout) {
        testing::writeEntrySettings(0, {});
        auto g = RosterGrid::open(layout, *ws_, ui_, [](const EditorStudent&) {});
        EXPECT_TRUE(g.ok());
        if (!g.ok()) {
            return nullptr;
        }
        auto w = std::make_unique<RosterGridWindow>(std::move(*g));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    static QStringList labels(QWidget* w) {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            out << l->text();
        }
        return out;
    }
};

TEST_F(ShapeWindowTest, TheNinePeriodSeatFormHasNinePeriodRowsAndAnIdleNine) {
    auto w = seatWindow(ninePeriodSeats(), 9);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->periodButton(9)->text(), QStringLiteral("九"));
    EXPECT_EQ(w->periodButton(9)->toolTip(), QStringLiteral("按我可以填滿整天"));
    EXPECT_TRUE(labels(w.get()).contains(QStringLiteral("降旗")));
    QTest::keyClicks(w->gridBox(8, 0), QStringLiteral("b5"));
    EXPECT_EQ(w->logic().box(8, 0), QStringLiteral("B5"));
    w->gridBox(12, 19)->setText(QStringLiteral("5"));  // 降旗, the last box
    w->periodButton(9)->click();
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("喂!按我作什麼?"));
    w->saveButton()->click();
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_seg9")), "B ");
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_segd")), "A ");
    EXPECT_EQ(w->gridBox(8, 0)->text(), QStringLiteral("B05"));
}

TEST_F(ShapeWindowTest, TheEveningSeatFormHasFivePeriodsOfFortyBoxesAndNoExtraRows) {
    auto w = seatWindow(eveningSeats(), 5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->periodButton(5)->text(), QStringLiteral("五"));
    EXPECT_FALSE(labels(w.get()).contains(QStringLiteral("早修")));
    int boxes = 0;
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        boxes += e->property("gridRow").isValid() ? 1 : 0;
    }
    EXPECT_EQ(boxes, 200);
    w->gridBox(4, 39)->setText(QStringLiteral("B5"));
    w->saveButton()->click();
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_seg5")), "B ");
    EXPECT_EQ(w->gridBox(4, 0)->text(), QStringLiteral("B05"));
    EXPECT_TRUE(w->gridBox(4, 39)->text().isEmpty());
    // The box 40 lies under box 20, not beyond the window's width.
    EXPECT_EQ(w->gridBox(4, 39)->x(), w->gridBox(4, 19)->x());
    EXPECT_GT(w->gridBox(4, 39)->y(), w->gridBox(4, 19)->y());
}

TEST_F(ShapeWindowTest, TheRosterFormsShowTheirColumns) {
    struct Case {
        const DayLayout* layout;
        int columns;
        const char* lastHeading;
        bool slotBoxes;
    };
    const Case cases[] = {{&ninePeriodDay(), 15, "降旗", true}, {&eveningDay(), 7, "五", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout->form);
        auto w = rosterWindow(*c.layout);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->model()->columnCount(), c.columns);
        EXPECT_EQ(w->model()->headerData(c.columns - 1, Qt::Horizontal).toString(),
                  QString::fromUtf8(c.lastHeading));
        int shownSlotBoxes = 0;
        for (QCheckBox* b : w->findChildren<QCheckBox*>()) {
            shownSlotBoxes += b->isVisible() && b->text() == QStringLiteral("早升午降") ? 1 : 0;
        }
        EXPECT_EQ(shownSlotBoxes, c.slotBoxes ? 1 : 0);
        // A code stamped into the last period's cell is saved by the class change.
        emit w->classList()->activated(0);
        const int last = c.layout->cellOfPeriod(c.layout->lastPeriod());
        w->logic().setCurrentRow(4);
        w->logic().rightClick(4, last);
        emit w->classList()->activated(1);
        EXPECT_EQ(code(kYesterday, kClassA, "05 ", data::absence::periodField(c.layout->lastPeriod())),
                  "A ");
        w->exitButton()->click();
    }
}

}  // namespace
}  // namespace lumhold::attendance
