// The seat-number grid form's logic on a real data folder, driven through the scripted
// services: what a save writes for each box text and each stored code, the 早升午降
// rule, the load's order, the duplicate check, fill buttons, delete, class and date
// changes, and two workstations saving one class-day.
#include "attendance/seatgrid.h"

#include "lib/settings.h"
#include "text/clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include "school_fixture.h"

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::AbsenceRow;
using testing::kClassA;
using testing::kClassB;
using testing::kYesterday;
namespace ab = data::absence;

class SeatGridTest : public testing::SchoolFixture {
  protected:
    std::unique_ptr<SeatGrid> openGrid(engine::Workspace* ws = nullptr) {
        auto g = SeatGrid::open(ws != nullptr ? *ws : *ws_, ui_,
                                [this]() -> text::Result<int> { return periods_; });
        EXPECT_TRUE(g.ok()) << g.status().toString().toStdString();
        return g.ok() ? std::move(*g) : nullptr;
    }
    // Types into a box and leaves it, as the person does.
    void type(SeatGrid& g, int row, int box, const QString& text) {
        g.setBox(row, box, text);
        g.leaveBox(row, box);
    }
    QStringList row(const SeatGrid& g, int r) {
        QStringList out;
        for (int b = 0; b < kBoxesPerRow; ++b) {
            if (!g.box(r, b).isEmpty()) {
                out << g.box(r, b);
            }
        }
        return out;
    }
    AbsenceRow stored(const char* seat, std::map<QString, QByteArray> codes,
                      const QByteArray& klass = kClassA, const QDate& day = kYesterday) {
        const int n = QByteArray(seat).trimmed().toInt();
        return {day, klass, seat, testing::studentOf(klass, n).toLatin1(), std::move(codes)};
    }

    int periods_ = 8;
};

TEST(SeatGridTextTest, SeatParts) {
    struct Case {
        const char* box;
        const char* save;
        const char* check;
    };
    const Case cases[] = {
        {"5", "05", "5"},         {"05", "05", "05"},     {"105", "105", "105"}, {"B5", "05", "5"},
        {"B05", "05", "05"},      {"D105", "105", "105"}, {" 7 ", "07", "7"},    {"", "", ""},
        {"1050", "1050", "1050"}, {"A5", "A5", "A5"},     {"5B", "5B", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(seatPartForSave(QString::fromLatin1(c.box)), QString::fromLatin1(c.save));
        EXPECT_EQ(seatPartForCheck(QString::fromLatin1(c.box)), QString::fromLatin1(c.check));
    }
}

TEST_F(SeatGridTest, OpensOnYesterdayAndTheFirstRunningClassOfTheTerm) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    QStringList shown;
    for (const GridClass& k : g->classes()) {
        shown << k.shown();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("30111 機一甲"), QStringLiteral("30112 機一乙"),
                                  QStringLiteral("30121 機二甲")}));
    EXPECT_EQ(g->shownClass(), 0);
    EXPECT_EQ(g->date(), kYesterday);
    EXPECT_EQ(g->rocYear(), 115);
    EXPECT_EQ(seatGridText::weekdayName(g->date()), QStringLiteral("星期一"));
    EXPECT_TRUE(g->autoLoad());
    EXPECT_TRUE(g->autoSave());
    EXPECT_EQ(tMaxP(), kBoxesPerRow);
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    g.reset();
    EXPECT_EQ(tMaxP(), std::nullopt);
}

TEST_F(SeatGridTest, ATermWithoutRunningClassesAsksForAClass) {
    lib::Session s = lib::session();
    s.term = *lib::makeTermKeys(113, 1, 1);
    lib::ScopedSession other(s);
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->classes().empty());
    EXPECT_EQ(ui_.messageTexts(), QStringList{seatGridText::kNoClass});
    EXPECT_EQ(ui_.messages().front().icon, lib::Icon::Stop);
    EXPECT_EQ(ui_.messages().front().title, QStringLiteral("訊息視窗"));
}

// What one save stores in period 2 (and the seat it addresses) for a box text over a
// stored code.
TEST_F(SeatGridTest, SaveWritesTheKindAndKeepsTheLeaveLetter) {
    struct Case {
        const char* box;
        const char* seat;
        const char* before;  // stored in ab_seg2 before; nullptr: no record
        const char* after;
    };
    const Case cases[] = {
        {"5", "05 ", nullptr, "A "},  {"05", "05 ", nullptr, "A "},  {"B5", "05 ", nullptr, "B "},
        {"D5", "05 ", nullptr, "D "}, {"105", "105", nullptr, "A "}, {"B105", "105", nullptr, "B "},
        {"B05", "05 ", "AC", "BC"},   {"D05", "05 ", "AC", "DC"},    {"05", "05 ", "AC", "AC"},
        {"05", "05 ", "BE", "AE"},    {"B05", "05 ", "  ", "B "},    {"5", "05 ", "DG", "AG"},
        {" 4", "04 ", nullptr, "A "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " over " + (c.before ? c.before : "nothing"));
        clearAbsence();
        if (c.before != nullptr) {
            addAbsence(stored(c.seat, {{QStringLiteral("ab_seg2"), c.before}}));
        }
        auto g = openGrid();
        ASSERT_NE(g, nullptr);
        // The loaded text is replaced by the typed one.
        for (int b = 0; b < kBoxesPerRow; ++b) {
            g->setBox(1, b, {});
        }
        g->setBox(1, 0, QString::fromLatin1(c.box));
        ASSERT_TRUE(g->save().ok());
        EXPECT_EQ(code(kYesterday, kClassA, c.seat, QStringLiteral("ab_seg2")), c.after);
        const auto rs = recordsOf(kYesterday, kClassA, c.seat);
        ASSERT_EQ(rs.size(), 1u);
        EXPECT_EQ(rs.front().view().field(u"ab_stno").toByteArray(),
                  testing::studentOf(kClassA, QByteArray(c.seat).trimmed().toInt()).toLatin1());
        // Period 1 is untouched.
        EXPECT_EQ(rs.front().view().field(u"ab_seg1").toByteArray(), "  ");
        EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();
    }
}

TEST_F(SeatGridTest, AnEmptiedBoxLeavesTheStoredMark) {
    addAbsence(stored("05 ", {{QStringLiteral("ab_seg3"), "AD"}}));
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(row(*g, 2), QStringList{QStringLiteral("05")});
    g->setBox(2, 0, {});
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_seg3")), "AD");
    EXPECT_EQ(row(*g, 2), QStringList{QStringLiteral("05")});
}

TEST_F(SeatGridTest, LoadShowsEachRowBySeatFromTheFirstBox) {
    addAbsence(
        stored("05 ", {{QStringLiteral("ab_seg1"), "B "}, {QStringLiteral("ab_sega"), "A "}}));
    addAbsence(
        stored("02 ", {{QStringLiteral("ab_seg1"), "AC"}, {QStringLiteral("ab_seg6"), "DC"}}));
    addAbsence(
        stored("105", {{QStringLiteral("ab_seg1"), "D "}, {QStringLiteral("ab_segd"), "A "}}));
    // Another class and another day stay out.
    addAbsence(stored("01 ", {{QStringLiteral("ab_seg1"), "A "}}, kClassB));
    addAbsence(stored("01 ", {{QStringLiteral("ab_seg1"), "A "}}, kClassA, kYesterday.addDays(-1)));
    // Period 9 and codes of no kind this form knows are not shown.
    addAbsence(
        stored("03 ", {{QStringLiteral("ab_seg9"), "A "}, {QStringLiteral("ab_seg2"), "C "}}));
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(row(*g, 0),
              (QStringList{QStringLiteral("02"), QStringLiteral("B05"), QStringLiteral("D105")}));
    EXPECT_EQ(row(*g, 1), QStringList{});
    EXPECT_EQ(row(*g, 5), QStringList{QStringLiteral("D02")});
    EXPECT_EQ(row(*g, kEarlyStudyRow), QStringList{QStringLiteral("05")});
    EXPECT_EQ(row(*g, kEarlyStudyRow + 3), QStringList{QStringLiteral("105")});
    // With six periods a day, rows 7 and 8 stay out of the load.
    addAbsence(stored("04 ", {{QStringLiteral("ab_seg7"), "A "}}));
    periods_ = 6;
    ASSERT_TRUE(g->load().ok());
    EXPECT_EQ(row(*g, 6), QStringList{});
    periods_ = 8;
    ASSERT_TRUE(g->load().ok());
    EXPECT_EQ(row(*g, 6), QStringList{QStringLiteral("04")});
}

// More marks in a row than it has boxes: the first 20 by seat are shown, the rest are
// named in a stop box, and a save leaves them as stored (an empty box changes nothing).
TEST_F(SeatGridTest, ARowWithMoreThanTwentyMarksNamesTheRest) {
    for (int seat = 1; seat <= 22; ++seat) {
        addAbsence(stored(data::seatOfNumber(seat).toLatin1().constData(),
                          {{QStringLiteral("ab_seg3"), "AC"}}));
    }
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(row(*g, 2).size(), kBoxesPerRow);
    EXPECT_EQ(g->box(2, 19), QStringLiteral("20"));
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{QStringLiteral("第三節超過20筆，未能顯示的座號：21 22")});
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "22 ", QStringLiteral("ab_seg3")), "AC");
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_seg3")), "AC");
}

TEST_F(SeatGridTest, SaveCompactsTheBoxesInSeatOrder) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    g->setBox(3, 7, QStringLiteral("4"));
    g->setBox(3, 2, QStringLiteral("B1"));
    g->setBox(3, 15, QStringLiteral("105"));
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(row(*g, 3),
              (QStringList{QStringLiteral("B01"), QStringLiteral("04"), QStringLiteral("105")}));
    EXPECT_EQ(g->box(3, 0), QStringLiteral("B01"));
}

// The extra slots by the 早升午降 rule, every non-blank period code counting as a mark.
TEST_F(SeatGridTest, ExtraSlotsFollowTheirPeriods) {
    struct Case {
        const char* name;
        int periods;
        std::map<QString, QByteArray> before;
        int row;              // the extra-slot row typed into
        const char* typed;    // into that row
        const char* period1;  // typed into period 1 as well, or nullptr
        const char* slotField;
        const char* after;
    };
    const Case cases[] = {
        {"早修 with period 1 late in the same save", 8, {}, 8, "05", "B05", "ab_sega", "  "},
        {"早修 with period 1 stored late",
         8,
         {{"ab_seg1", "B "}, {"ab_sega", "A "}},
         8,
         "05",
         nullptr,
         "ab_sega",
         "  "},
        {"早修 with period 1 blank keeps the leave letter",
         8,
         {{"ab_sega", "BC"}},
         8,
         "05",
         nullptr,
         "ab_sega",
         "AC"},
        {"升旗 never stores late", 8, {{"ab_segb", "  "}}, 9, "B05", nullptr, "ab_segb", "A "},
        {"升旗 with period 1 written in error",
         8,
         {{"ab_seg1", "D "}},
         9,
         "D05",
         nullptr,
         "ab_segb",
         "  "},
        {"午修 with period 5 marked", 8, {{"ab_seg5", "AE"}}, 10, "5", nullptr, "ab_segc", "  "},
        {"午修 with period 3 marked only",
         8,
         {{"ab_seg3", "A "}},
         10,
         "5",
         nullptr,
         "ab_segc",
         "A "},
        {"降旗 with six periods and period 7 marked by another form",
         6,
         {{"ab_seg7", "A "}},
         11,
         "05",
         nullptr,
         "ab_segd",
         "  "},
        {"降旗 with six periods and periods 7, 8 blank",
         6,
         {{"ab_segd", "AF"}},
         11,
         "05",
         nullptr,
         "ab_segd",
         "AF"},
        {"five periods a day store no extra slot", 5, {}, 8, "05", nullptr, "ab_sega", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAbsence();
        if (!c.before.empty()) {
            addAbsence(stored("05 ", c.before));
        }
        periods_ = c.periods;
        auto g = openGrid();
        ASSERT_NE(g, nullptr);
        g->setBox(c.row, 5, QString::fromLatin1(c.typed));
        if (c.period1 != nullptr) {
            g->setBox(0, 0, QString::fromLatin1(c.period1));
        }
        ASSERT_TRUE(g->save().ok());
        EXPECT_EQ(code(kYesterday, kClassA, "05 ", QString::fromLatin1(c.slotField)), c.after);
    }
}

TEST_F(SeatGridTest, DuplicateCheckOnLeavingABox) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    type(*g, 1, 0, QStringLiteral("05"));
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    type(*g, 1, 4, QStringLiteral("B05"));
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("05重覆輸入")});
    EXPECT_EQ(ui_.messages().back().icon, lib::Icon::Stop);
    // The entry stays.
    EXPECT_EQ(g->box(1, 4), QStringLiteral("B05"));
    ui_.calls.clear();
    type(*g, 1, 5, QStringLiteral("B105"));
    type(*g, 1, 6, QStringLiteral("B106"));
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    // A third box of one seat warns once per other box.
    type(*g, 1, 7, QStringLiteral("D05"));
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{QStringLiteral("05重覆輸入"), QStringLiteral("05重覆輸入")}));
    // Other rows are not compared.
    ui_.calls.clear();
    type(*g, 2, 0, QStringLiteral("05"));
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    // The save stores the letter of the later box.
    g->setBox(1, 5, {});
    g->setBox(1, 6, {});
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_seg2")), "D ");
}

TEST_F(SeatGridTest, ASeatNotOnTheListIsToldOnEverySaveAndTheRestIsSaved) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    g->setBox(0, 0, QStringLiteral("01"));
    g->setBox(0, 1, QStringLiteral("B9"));
    g->setBox(0, 3, QStringLiteral("1050"));  // no seat, rather than seat 105
    g->setBox(0, 2, QStringLiteral("03"));
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(ui_.messageTexts(), (QStringList{QStringLiteral("本班找不到座號：09"),
                                               QStringLiteral("本班找不到座號：1050")}));
    EXPECT_EQ(code(kYesterday, kClassA, "105", QStringLiteral("ab_seg1")), "none");
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg1")), "A ");
    EXPECT_EQ(code(kYesterday, kClassA, "03 ", QStringLiteral("ab_seg1")), "A ");
    EXPECT_EQ(code(kYesterday, kClassA, "09 ", QStringLiteral("ab_seg1")), "none");
    // The seat is not stored, so the reload drops it; typed again, it is told again.
    EXPECT_EQ(row(*g, 0), (QStringList{QStringLiteral("01"), QStringLiteral("03")}));
    ui_.calls.clear();
    g->setBox(0, 5, QStringLiteral("9"));
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("本班找不到座號：09")});
}

TEST_F(SeatGridTest, FillButtonsCopyTheLastBoxLeftDownTheDay) {
    for (int periods : {6, 8}) {
        SCOPED_TRACE(periods);
        periods_ = periods;
        auto g = openGrid();
        ASSERT_NE(g, nullptr);
        // Before any box is left the buttons copy nothing.
        ASSERT_TRUE(g->fill(1).ok());
        for (int r = 0; r < kGridRows; ++r) {
            EXPECT_TRUE(row(*g, r).isEmpty());
        }
        g->setBox(5, 9, QStringLiteral("X"));
        type(*g, 2, 3, QStringLiteral("B04"));
        // Leaving a 升旗 box does not change the box the buttons copy from.
        type(*g, 9, 0, QStringLiteral("01"));
        ASSERT_TRUE(g->fill(2).ok());
        for (int p = 1; p <= kPeriodRows; ++p) {
            const bool copied = p >= 3 && p <= periods;
            EXPECT_EQ(g->box(p - 1, 3), copied ? QStringLiteral("B04") : QString()) << p;
        }
        // An empty box copies its emptiness.
        type(*g, kEarlyStudyRow, 9, {});
        ASSERT_TRUE(g->fill(5).ok());
        EXPECT_EQ(g->box(5, 9), QString());
        // With k not below the periods nothing is copied.
        type(*g, 0, 11, QStringLiteral("02"));
        ASSERT_TRUE(g->fill(7).ok());
        EXPECT_EQ(g->box(7, 11), periods == 8 ? QStringLiteral("02") : QString());
        ASSERT_TRUE(g->fill(6).ok());
        EXPECT_EQ(g->box(6, 11), periods == 8 ? QStringLiteral("02") : QString());
        EXPECT_TRUE(ui_.messageTexts().isEmpty());
    }
}

TEST_F(SeatGridTest, TheEighthButtonOnlyComplains) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    type(*g, 0, 0, QStringLiteral("01"));
    ASSERT_TRUE(g->fill(8).ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("喂!按我作什麼?")});
    EXPECT_EQ(ui_.messages().back().icon, lib::Icon::Stop);
    EXPECT_EQ(row(*g, 7), QStringList{});
}

TEST_F(SeatGridTest, AllSameCopiesPeriodOneWithItsGaps) {
    periods_ = 6;
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    g->setBox(0, 0, QStringLiteral("01"));
    g->setBox(0, 2, QStringLiteral("B3"));
    g->setBox(3, 1, QStringLiteral("05"));
    g->setBox(6, 1, QStringLiteral("05"));
    ASSERT_TRUE(g->allSame().ok());
    for (int r = 1; r < 6; ++r) {
        EXPECT_EQ(g->box(r, 0), QStringLiteral("01"));
        EXPECT_EQ(g->box(r, 1), QString());
        EXPECT_EQ(g->box(r, 2), QStringLiteral("B3"));
    }
    EXPECT_EQ(g->box(6, 1), QStringLiteral("05"));
}

TEST_F(SeatGridTest, DeleteRemovesTheWholeClassDayOnlyAfterYes) {
    addAbsence(stored("01 ", {{QStringLiteral("ab_seg1"), "A "}}));
    addAbsence(stored("02 ", {{QStringLiteral("ab_seg9"), "AC"}}));  // another form's mark
    addAbsence(stored("01 ", {{QStringLiteral("ab_seg1"), "A "}}, kClassB));
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    ui_.answers = {lib::Answer::No};
    ASSERT_TRUE(g->deleteDay().ok());
    EXPECT_EQ(absenceRows().size(), 3u);
    ui_.calls.clear();
    ASSERT_TRUE(g->deleteDay().ok());
    const std::vector<lib::Message> boxes = ui_.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Information,
                                      lib::Buttons::YesNo, QStringLiteral("確定要進行刪除嗎")}));
    EXPECT_EQ(boxes[1], (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question,
                                      lib::Buttons::Ok, QStringLiteral("刪除完畢")}));
    EXPECT_EQ(absenceRows().size(), 1u);
    EXPECT_EQ(row(*g, 0), QStringList{});
}

TEST_F(SeatGridTest, ClassChangesSaveFirstAndLoadTheNewClass) {
    addAbsence(stored("02 ", {{QStringLiteral("ab_seg4"), "A "}}, kClassB));
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    g->setBox(0, 0, QStringLiteral("01"));
    ASSERT_TRUE(g->chooseClass(1).ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg1")), "A ");
    EXPECT_EQ(g->shownClass(), 1);
    EXPECT_EQ(row(*g, 3), QStringList{QStringLiteral("02")});

    // Past the last class: told, stays there, loads.
    ASSERT_TRUE(g->nextClass().ok());
    EXPECT_EQ(g->shownClass(), 2);
    ASSERT_TRUE(g->nextClass().ok());
    EXPECT_EQ(g->shownClass(), 2);
    EXPECT_EQ(ui_.messages().back(),
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question, lib::Buttons::Ok,
                            QStringLiteral("最後一筆哦!")}));
    ASSERT_TRUE(g->previousClass().ok());
    ASSERT_TRUE(g->previousClass().ok());
    ASSERT_TRUE(g->previousClass().ok());
    EXPECT_EQ(g->shownClass(), 0);
    EXPECT_EQ(ui_.messageTexts().back(), QStringLiteral("第一筆哦!"));
    EXPECT_EQ(row(*g, 0), QStringList{QStringLiteral("01")});

    // Without 自動存檔 typed boxes are dropped by a class change.
    g->setAutoSave(false);
    g->setBox(1, 0, QStringLiteral("02"));
    ASSERT_TRUE(g->nextClass().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", QStringLiteral("ab_seg2")), "none");
}

TEST_F(SeatGridTest, ClassBoxFindsAClassOfTheListOnly) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    ui_.calls.clear();
    struct Case {
        const char* typed;
        int shown;  // -1: not found
    };
    const Case cases[] = {
        {"30121", 2},  {"30112", 1}, {"30113", -1},  // not running this semester
        {"30131", -1},                               // no such class
        {"3011", -1},                                // the class letter is part of the key
        {"30111", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = g->shownClass();
        ui_.calls.clear();
        g->setClassBox(QString::fromLatin1(c.typed));
        ASSERT_TRUE(g->leaveClassBox().ok());
        if (c.shown < 0) {
            EXPECT_EQ(g->shownClass(), before);
            EXPECT_EQ(ui_.messageTexts(),
                      QStringList{QStringLiteral("找不到班級代碼<") + QString::fromLatin1(c.typed) +
                                  QStringLiteral(">")});
        } else {
            EXPECT_EQ(g->shownClass(), c.shown);
            EXPECT_TRUE(ui_.messageTexts().isEmpty());
        }
        // The save before the search loads, which empties the class box.
        EXPECT_EQ(g->classBox(), QString());
    }
    // Without 自動存檔 a class not found keeps the typed text.
    g->setAutoSave(false);
    g->setClassBox(QStringLiteral("30131"));
    ASSERT_TRUE(g->leaveClassBox().ok());
    EXPECT_EQ(g->classBox(), QStringLiteral("30131"));
    g->setAutoSave(true);
    // An empty box does nothing, not even a save.
    g->setBox(0, 0, QStringLiteral("01"));
    g->setClassBox({});
    ASSERT_TRUE(g->leaveClassBox().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg1")), "none");
    // Lower-case letters are capitalised.
    g->setClassBox(QStringLiteral("abc"));
    EXPECT_EQ(g->classBox(), QStringLiteral("ABC"));
}

TEST_F(SeatGridTest, DateChangeWithAndWithoutAutoLoad) {
    const QDate tuesday = kYesterday.addDays(1);
    addAbsence(stored("03 ", {{QStringLiteral("ab_seg2"), "A "}}, kClassA, tuesday));
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    g->setBox(0, 0, QStringLiteral("01"));
    ASSERT_TRUE(g->changeDate(115, 10, 6).ok());
    EXPECT_EQ(g->date(), tuesday);
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg1")), "A ");
    EXPECT_EQ(row(*g, 1), QStringList{QStringLiteral("03")});
    EXPECT_EQ(row(*g, 0), QStringList{});

    // 自動載入 cleared: the boxes stay and the next save stores them under the new date
    // (自動存檔 first saved them under the old one).
    g->setAutoLoad(false);
    g->setBox(4, 0, QStringLiteral("B2"));
    ASSERT_TRUE(g->changeDate(115, 10, 7).ok());
    // (The save before the change loaded the day again.)
    EXPECT_EQ(g->box(4, 0), QStringLiteral("B02"));
    EXPECT_EQ(code(tuesday, kClassA, "02 ", QStringLiteral("ab_seg5")), "B ");
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(code(tuesday.addDays(1), kClassA, "02 ", QStringLiteral("ab_seg5")), "B ");
    EXPECT_EQ(code(tuesday.addDays(1), kClassA, "03 ", QStringLiteral("ab_seg2")), "A ");

    // A day past the end of the month is the month's last day.
    ASSERT_TRUE(g->changeDate(115, 2, 31).ok());
    EXPECT_EQ(g->date(), QDate(2026, 2, 28));
    ASSERT_TRUE(g->changeDate(89, 2, 30).ok());
    EXPECT_EQ(g->date(), QDate(2000, 2, 29));
}

TEST_F(SeatGridTest, ExitSavesWhenAutoSaveIsTicked) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    g->setBox(0, 0, QStringLiteral("01"));
    ASSERT_TRUE(g->exit().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg1")), "A ");
    g->setAutoSave(false);
    g->setBox(0, 1, QStringLiteral("02"));
    ASSERT_TRUE(g->exit().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", QStringLiteral("ab_seg1")), "none");
}

TEST_F(SeatGridTest, ASavedLookAtADayRewritesItsExtraSlots) {
    addAbsence(
        stored("05 ", {{QStringLiteral("ab_seg1"), "A "}, {QStringLiteral("ab_sega"), "A "}}));
    addAbsence(stored("04 ", {{QStringLiteral("ab_segb"), "B "}}));
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->nextClass().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_sega")), "  ");
    EXPECT_EQ(code(kYesterday, kClassA, "04 ", QStringLiteral("ab_segb")), "A ");
}

// Two workstations store one class-day at once: each looked at the day before the
// other saved, yet one key keeps one record.
TEST_F(SeatGridTest, TwoWorkstationsSavingOneClassDayMakeOneRecordPerSeat) {
    engine::Workspace other(data_);
    lib::ScriptedUi otherUi;
    auto mine = openGrid();
    auto g2 = SeatGrid::open(other, otherUi, [] { return text::Result<int>(8); });
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(g2.ok());
    mine->setBox(0, 0, QStringLiteral("01"));
    mine->setBox(1, 0, QStringLiteral("02"));
    (*g2)->setBox(0, 0, QStringLiteral("B01"));
    (*g2)->setBox(2, 0, QStringLiteral("02"));
    ASSERT_TRUE((*g2)->save().ok());
    ASSERT_TRUE(mine->save().ok());
    EXPECT_EQ(recordsOf(kYesterday, kClassA, "01 ").size(), 1u);
    EXPECT_EQ(recordsOf(kYesterday, kClassA, "02 ").size(), 1u);
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg1")), "A ");
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", QStringLiteral("ab_seg2")), "A ");
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", QStringLiteral("ab_seg3")), "A ");
}

TEST_F(SeatGridTest, ThePeriodsADayComeFromTheSettingsFileAtEachUse) {
    lib::Settings s;
    s.set(QStringLiteral("s_pind"), 6.0);
    ASSERT_TRUE(lib::saveSettings(s).ok());
    auto g = SeatGrid::open(*ws_, ui_);
    ASSERT_TRUE(g.ok()) << g.status().toString().toStdString();
    (*g)->setBox(6, 0, QStringLiteral("01"));
    ASSERT_TRUE((*g)->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg7")), "none");
    s.set(QStringLiteral("s_pind"), 8.0);
    ASSERT_TRUE(lib::saveSettings(s).ok());
    (*g)->setBox(6, 0, QStringLiteral("01"));
    ASSERT_TRUE((*g)->save().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", QStringLiteral("ab_seg7")), "A ");
}

}  // namespace
}  // namespace lumhold::attendance

namespace lumhold::attendance {
namespace {

// One workstation of the test below, run as a process of its own: it opens the form on
// the data folder it is given, waits for the start signal, types its seats into its
// period and saves.
TEST(DISABLED_Workstation, SavesItsPeriodOfTheClassDay) {
    const QString data = qEnvironmentVariable("LUMHOLD_WORKSTATION_DATA");
    const int period = qEnvironmentVariableIntValue("LUMHOLD_WORKSTATION_PERIOD");
    ASSERT_FALSE(data.isEmpty());
    lib::Session s;
    s.rootFolder = QFileInfo(data).path();
    s.term = *lib::makeTermKeys(115, 1, 1);
    lib::ScopedSession session(s);
    const text::PinnedClock clock(testing::kToday);
    engine::Workspace ws(data);
    lib::ScriptedUi ui;
    auto g = SeatGrid::open(ws, ui, [] { return text::Result<int>(8); });
    ASSERT_TRUE(g.ok()) << g.status().toString().toStdString();
    int b = 0;
    for (const char* seat : {"1", "2", "3", "4", "5", "105"}) {
        (*g)->setBox(period - 1, b++, QString::fromLatin1(seat));
    }
    {
        QFile ready(QDir(s.rootFolder).filePath(QStringLiteral("ready%1").arg(period)));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    }
    const QString go = QDir(s.rootFolder).filePath(QStringLiteral("go"));
    for (int i = 0; i < 2000 && !QFileInfo::exists(go); ++i) {
        QThread::msleep(2);
    }
    ASSERT_TRUE((*g)->save().ok());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Four workstations save one class-day at the same moment, each its own period of the
// same six students: each student still has one record, holding all four periods.
TEST_F(SeatGridTest, FourWorkstationsSavingAtOnceMakeOneRecordPerStudent) {
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int period = 1; period <= 4; ++period) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMHOLD_WORKSTATION_DATA"), data_);
        env.insert(QStringLiteral("LUMHOLD_WORKSTATION_PERIOD"), QString::number(period));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=DISABLED_Workstation.*")});
        ASSERT_TRUE(p->waitForStarted());
        stations.push_back(std::move(p));
    }
    // Every station has opened its form and waits for the signal.
    for (int i = 0; i < 3000; ++i) {
        int ready = 0;
        for (int period = 1; period <= 4; ++period) {
            ready += QFileInfo::exists(QDir(root_).filePath(QStringLiteral("ready%1").arg(period)));
        }
        if (ready == 4) {
            break;
        }
        QThread::msleep(5);
    }
    {
        QFile go(QDir(root_).filePath(QStringLiteral("go")));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    }
    for (auto& p : stations) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    for (const char* seat : {"01 ", "02 ", "03 ", "04 ", "05 ", "105"}) {
        SCOPED_TRACE(seat);
        ASSERT_EQ(recordsOf(kYesterday, kClassA, seat).size(), 1u);
        for (int period = 1; period <= 4; ++period) {
            EXPECT_EQ(code(kYesterday, kClassA, seat, ab::periodField(period)), "A ") << period;
        }
    }
}

}  // namespace
}  // namespace lumhold::attendance
