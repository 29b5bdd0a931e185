// The three seat-number forms as one engine: what the nine-period form and the evening
// form do otherwise than the eight-period one (rows, boxes a row, the fill buttons, the
// last box, the 降旗 link, the rows a save writes) and each form's own `t_maxP`.
#include "attendance/seatgrid.h"

#include "school_fixture.h"

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::kYesterday;
namespace ab = data::absence;

class SeatShapeTest : public testing::SchoolFixture {
  protected:
    std::unique_ptr<SeatGrid> openGrid(const SeatGridShape& shape) {
        auto g = SeatGrid::open(shape, *ws_, ui_,
                                [this]() -> text::Result<int> { return periods_; });
        EXPECT_TRUE(g.ok()) << g.status().toString().toStdString();
        return g.ok() ? std::move(*g) : nullptr;
    }
    testing::AbsenceRow stored(int seat, std::map<QString, QByteArray> codes) {
        const QByteArray s = QByteArray::number(seat).rightJustified(2, '0') + ' ';
        return {kYesterday, kClassA, s, testing::studentOf(kClassA, seat).toLatin1(),
                std::move(codes)};
    }
    int filled(const SeatGrid& g, int row) {
        int n = 0;
        for (int b = 0; b < g.shape().boxesPerRow; ++b) {
            n += g.box(row, b).isEmpty() ? 0 : 1;
        }
        return n;
    }
    int periods_ = 9;
};

TEST_F(SeatShapeTest, EachFormHasItsRowsBoxesAndOwnTMaxP) {
    struct Case {
        const SeatGridShape* shape;
        const char* form;
        int rows;
        int boxes;
    };
    const Case cases[] = {{&eightPeriodSeats(), "absence1", 12, 20},
                          {&ninePeriodSeats(), "absence9", 13, 20},
                          {&eveningSeats(), "absence5", 5, 40}};
    std::vector<std::unique_ptr<SeatGrid>> open;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        open.push_back(openGrid(*c.shape));
        ASSERT_NE(open.back(), nullptr);
        EXPECT_EQ(QString::fromLatin1(c.shape->form), QString::fromLatin1(c.form));
        EXPECT_EQ(c.shape->gridRows(), c.rows);
        EXPECT_EQ(open.back()->tMaxP(), c.boxes);
        EXPECT_EQ(tMaxP(), c.boxes);
    }
    // Closing the evening form leaves the others' own values.
    open.pop_back();
    EXPECT_EQ(open[1]->tMaxP(), 20);
    EXPECT_EQ(tMaxP(), 20);
}

// A class-day with 25 seats marked in period 2: the rows of 20 show 20 and name the
// rest; the evening form's rows of 40 show them all.
TEST_F(SeatShapeTest, ARowLoadsUpToItsBoxesAndNamesTheRest) {
    for (int seat = 6; seat <= 30; ++seat) {
        addAbsence(stored(seat, {{QStringLiteral("ab_seg2"), "A "}}));
    }
    struct Case {
        const SeatGridShape* shape;
        int shown;
        bool named;
    };
    const Case cases[] = {
        {&eightPeriodSeats(), 20, true}, {&ninePeriodSeats(), 20, true}, {&eveningSeats(), 25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape->form);
        ui_.calls.clear();
        periods_ = c.shape->periodRows;
        auto g = openGrid(*c.shape);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(filled(*g, 1), c.shown);
        EXPECT_EQ(g->box(1, 0), QStringLiteral("06"));
        EXPECT_EQ(ui_.messageTexts().size(), c.named ? 1 : 0);
        if (c.named) {
            EXPECT_TRUE(ui_.messageTexts().front().endsWith(QStringLiteral("26 27 28 29 30")));
        }
    }
}

// 降旗 is blanked by a mark in the periods its form links it to.
TEST_F(SeatShapeTest, FlagLoweringFollowsItsLinkedPeriods) {
    struct Case {
        const SeatGridShape* shape;
        int markedPeriod;
        const char* flagLowering;
    };
    const Case cases[] = {
        {&ninePeriodSeats(), 7, "  "},  {&ninePeriodSeats(), 8, "  "},
        {&ninePeriodSeats(), 9, "A "},  {&ninePeriodSeats(), 6, "A "},
        {&eightPeriodSeats(), 7, "  "}, {&eightPeriodSeats(), 8, "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape->form) + " period " + std::to_string(c.markedPeriod));
        clearAbsence();
        periods_ = c.shape->periodRows;
        auto g = openGrid(*c.shape);
        ASSERT_NE(g, nullptr);
        g->setBox(c.markedPeriod - 1, 0, QStringLiteral("05"));
        g->setBox(c.shape->periodRows + 3, 0, QStringLiteral("05"));
        ASSERT_TRUE(g->save().ok());
        EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_segd")), c.flagLowering);
        EXPECT_EQ(code(kYesterday, kClassA, "05 ", ab::periodField(c.markedPeriod)), "A ");
    }
}

// The evening form neither shows nor writes the extra slots, and saving a grid just
// loaded leaves them as another form stored them.
TEST_F(SeatShapeTest, TheEveningFormLeavesTheExtraSlotsAlone) {
    addAbsence(stored(5, {{QStringLiteral("ab_seg2"), "A "}, {QStringLiteral("ab_sega"), "AC"}}));
    addAbsence(stored(4, {{QStringLiteral("ab_seg1"), "A "}, {QStringLiteral("ab_segb"), "B "}}));
    periods_ = 5;
    auto g = openGrid(eveningSeats());
    ASSERT_NE(g, nullptr);
    int shown = 0;
    for (int row = 0; row < 5; ++row) {
        shown += filled(*g, row);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(g->box(1, 0), QStringLiteral("05"));
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_sega")), "AC");
    EXPECT_EQ(code(kYesterday, kClassA, "04 ", QStringLiteral("ab_segb")), "B ");
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
}

// The evening form's last slots and the rows `s_pind` leaves out.
TEST_F(SeatShapeTest, TheEveningSaveReadsFortyBoxesOfThePeriodsInUse) {
    periods_ = 5;
    auto g = openGrid(eveningSeats());
    ASSERT_NE(g, nullptr);
    g->setBox(4, 39, QStringLiteral("B05"));
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_seg5")), "B ");

    periods_ = 3;
    g->setBox(3, 0, QStringLiteral("04"));
    g->setBox(2, 39, QStringLiteral("03"));
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "03 ", QStringLiteral("ab_seg3")), "A ");
    EXPECT_EQ(code(kYesterday, kClassA, "04 ", QStringLiteral("ab_seg4")), "none");
}

// Which rows a period button writes, by form, `s_pind` and the last box left.
TEST_F(SeatShapeTest, PeriodButtonsFillTheirFormsRows) {
    struct Case {
        const SeatGridShape* shape;
        int sPind;
        int lastRow;  // the box left: slot 4 of this row
        int button;
        std::vector<int> rowsWith;  // the rows holding "05" in slot 4 afterwards
        bool idle;                  // the stop box instead
    };
    const std::vector<int> none;
    const Case cases[] = {
        {&ninePeriodSeats(), 9, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8}, false},
        {&ninePeriodSeats(), 9, 8, 8, {8}, false},
        {&ninePeriodSeats(), 9, 4, 2, {2, 3, 4, 5, 6, 7, 8}, false},
        {&ninePeriodSeats(), 9, 9, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},  // 早修
        {&ninePeriodSeats(), 6, 0, 1, {0, 1, 2, 3, 4, 5}, false},
        {&ninePeriodSeats(), 9, 0, 9, {0}, true},
        {&eveningSeats(), 5, 4, 1, {1, 2, 3, 4}, false},
        {&eveningSeats(), 5, 4, 4, {4}, false},
        {&eveningSeats(), 5, 4, 5, {4}, false},
        {&eveningSeats(), 3, 0, 1, {0, 1, 2}, false},
        {&eveningSeats(), 1, 0, 1, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape->form) + " s_pind " + std::to_string(c.sPind) +
                     " row " + std::to_string(c.lastRow) + " button " + std::to_string(c.button));
        periods_ = c.sPind;
        ui_.calls.clear();
        auto g = openGrid(*c.shape);
        ASSERT_NE(g, nullptr);
        g->setBox(c.lastRow, 3, QStringLiteral("05"));
        g->leaveBox(c.lastRow, 3);
        ASSERT_TRUE(g->fill(c.button).ok());
        std::vector<int> rows;
        for (int r = 0; r < c.shape->gridRows(); ++r) {
            if (g->box(r, 3) == QStringLiteral("05")) {
                rows.push_back(r);
            }
        }
        EXPECT_EQ(rows, c.rowsWith);
        EXPECT_EQ(ui_.messageTexts(),
                  c.idle ? QStringList{seatGridText::kEighth} : QStringList{});
    }
}

TEST_F(SeatShapeTest, TheLastBoxAndTheDuplicateCheckCoverTheFormsRows) {
    {
        // Every evening box is a last box, and slot 35 is checked against slot 22.
        periods_ = 5;
        auto g = openGrid(eveningSeats());
        ASSERT_NE(g, nullptr);
        g->setBox(2, 21, QStringLiteral("07"));
        g->setBox(2, 34, QStringLiteral("B07"));
        g->leaveBox(2, 34);
        EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("07重覆輸入")});
        g->setBox(3, 34, QStringLiteral("07"));
        g->leaveBox(3, 34);
        EXPECT_EQ(ui_.messageTexts().size(), 1);
        EXPECT_EQ(g->lastBoxLeft(), (std::pair<int, int>{3, 34}));
    }
    {
        // On the nine-period form 升旗 .. 降旗 do not move the last box; 早修 does.
        periods_ = 9;
        auto g = openGrid(ninePeriodSeats());
        ASSERT_NE(g, nullptr);
        g->leaveBox(8, 2);
        g->leaveBox(10, 5);
        g->leaveBox(12, 6);
        EXPECT_EQ(g->lastBoxLeft(), (std::pair<int, int>{8, 2}));
        g->leaveBox(9, 1);
        EXPECT_EQ(g->lastBoxLeft(), (std::pair<int, int>{9, 1}));
    }
}

}  // namespace
}  // namespace lumhold::attendance
