// The three roster grid forms as one engine over their DayLayout: the cells each shows,
// the fields its save writes, when an emptied row deletes the record or only empties the
// shown cells, the 降旗 link of the nine-period form, and the whole-day buttons' reach.
#include "attendance/daygrid_model.h"
#include "attendance/rostergrid.h"
#include "attendance/tables.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "lib/settings.h"

#include "school_fixture.h"
#include "settings_file.h"

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using text::Result;
using testing::kYesterday;
namespace ab = data::absence;

class RosterShapeTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        testing::writeEntrySettings(0, {});
    }
    // Opened on class A, yesterday, loaded.
    std::unique_ptr<RosterGrid> openOnA(const DayLayout& layout) {
        auto g = RosterGrid::open(layout, *ws_, ui_, [](const EditorStudent&) {});
        EXPECT_TRUE(g.ok()) << g.status().toString().toStdString();
        if (!g.ok()) {
            return nullptr;
        }
        EXPECT_TRUE((*g)->chooseClass(0).ok());
        return std::move(*g);
    }
    testing::AbsenceRow stored(const char* seat, std::map<QString, QByteArray> codes) {
        const int n = QByteArray(seat).trimmed().toInt();
        return {kYesterday, kClassA, seat, testing::studentOf(kClassA, n).toLatin1(),
                std::move(codes)};
    }
    // The grid row of seat "05 " (the fifth of class A's seats in seat order).
    static int rowOf05(const RosterGrid& g) {
        for (std::size_t i = 0; i < g.rows().size(); ++i) {
            if (g.rows()[i].seat == "05 ") {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

class HeadingSource : public DayGridSource {
  public:
    int rowCount() const override { return 0; }
    int leadColumns() const override { return 2; }
    QString leadHeading(int) const override { return QStringLiteral("lead"); }
    QString leadText(int, int) const override { return {}; }
    QString cellText(int, int) const override { return {}; }
    void setCell(int, int, const QString&) override {}
    void leaveCell(int, int) override {}
};

TEST(RosterLayoutTest, EachFormShowsItsColumns) {
    struct Case {
        const DayLayout* layout;
        const char* form;
        QStringList headings;
        int lastPeriod;
    };
    const QStringList eight = {"早修", "升旗", "一", "二", "三", "四",
                               "午修", "五",   "六", "七", "八", "降旗"};
    const QStringList nine = {"早修", "升旗", "一", "二", "三", "四", "午修",
                              "五",   "六",   "七", "八", "九", "降旗"};
    const Case cases[] = {{&eightPeriodDay(), "dayabs", eight, 8},
                          {&ninePeriodDay(), "dayabs9", nine, 9},
                          {&eveningDay(), "dayabs5", {"一", "二", "三", "四", "五"}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        HeadingSource source;
        DayGridModel model(source, nullptr, *c.layout);
        EXPECT_EQ(QString::fromLatin1(c.layout->form), QString::fromLatin1(c.form));
        ASSERT_EQ(model.columnCount(), 2 + c.headings.size());
        QStringList shown;
        for (int col = 2; col < model.columnCount(); ++col) {
            shown << model.headerData(col, Qt::Horizontal).toString();
        }
        EXPECT_EQ(shown, c.headings);
        EXPECT_EQ(c.layout->lastPeriod(), c.lastPeriod);
        EXPECT_EQ(c.layout->hasSlots(), c.lastPeriod != 5);
    }
    // The eight-period layout is the twelve cells the personal editor shows too.
    for (int cell = 0; cell < kDayCells; ++cell) {
        EXPECT_EQ(eightPeriodDay().fieldOfCell(cell), fieldOfCell(cell));
    }
}

// Seat 05's record before, its row emptied and saved: what remains. A save neither
// deletes nor empties a field its form does not show.
TEST_F(RosterShapeTest, AnEmptiedRowKeepsWhatTheFormDoesNotShow) {
    struct Case {
        const DayLayout* layout;
        std::map<QString, QByteArray> before;
        std::map<QString, QByteArray> after;  // empty: the record is deleted
    };
    const Case cases[] = {
        {&eveningDay(), {{"ab_seg2", "A "}, {"ab_seg7", "AC"}}, {{"ab_seg2", "  "}, {"ab_seg7", "AC"}}},
        {&eveningDay(), {{"ab_seg1", "A "}, {"ab_seg5", "B "}}, {}},
        {&eveningDay(), {{"ab_sega", "A "}}, {{"ab_sega", "A "}}},
        {&eveningDay(), {{"ab_seg3", "A "}, {"ab_segd", "AD"}}, {{"ab_seg3", "  "}, {"ab_segd", "AD"}}},
        {&ninePeriodDay(), {{"ab_seg9", "A "}, {"ab_sega", "A "}}, {}},
        {&eightPeriodDay(), {{"ab_seg9", "A "}, {"ab_seg1", "A "}}, {{"ab_seg9", "A "}, {"ab_seg1", "  "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout->form + std::string(" ") + c.before.begin()->first.toStdString());
        clearAbsence();
        addAbsence(stored("05 ", c.before));
        auto g = openOnA(*c.layout);
        ASSERT_NE(g, nullptr);
        const int row = rowOf05(*g);
        ASSERT_GE(row, 0);
        for (int cell = 0; cell < c.layout->cellCount(); ++cell) {
            g->setCell(row, cell, {});
        }
        ASSERT_TRUE(g->save().ok());
        expectCodes(kYesterday, kClassA, "05 ", c.after);
    }
}

// The evening form shows periods 1 to 5 only, and saving a loaded row unchanged leaves the
// record's later periods and extra slots as another form stored them.
TEST_F(RosterShapeTest, TheEveningFormWritesPeriodsOneToFiveOnly) {
    addAbsence(stored("05 ", {{"ab_seg2", "A "}, {"ab_seg6", "B "}, {"ab_segb", "AC"}}));
    auto g = openOnA(eveningDay());
    ASSERT_NE(g, nullptr);
    const int row = rowOf05(*g);
    ASSERT_GE(row, 0);
    EXPECT_EQ(g->rows()[static_cast<std::size_t>(row)].cells,
              (std::vector<QString>{{}, QStringLiteral("A "), {}, {}, {}}));
    g->setCell(row, 3, QStringLiteral("B"));
    ASSERT_TRUE(g->save().ok());
    expectCodes(kYesterday, kClassA, "05 ",
                {{"ab_seg2", "A "}, {"ab_seg4", "B "}, {"ab_seg6", "B "}, {"ab_segb", "AC"}});
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
}

// With 早升午降, the nine-period form blanks 降旗 for a mark in period 8 or 9, the
// eight-period form for one in period 7 or 8.
TEST_F(RosterShapeTest, FlagLoweringFollowsTheFormsLink) {
    struct Case {
        const DayLayout* layout;
        int period;
        const char* flagLowering;
    };
    const Case cases[] = {{&ninePeriodDay(), 9, "  "},  {&ninePeriodDay(), 8, "  "},
                          {&ninePeriodDay(), 7, "A "},  {&eightPeriodDay(), 7, "  "},
                          {&eightPeriodDay(), 8, "  "}, {&eightPeriodDay(), 6, "A "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout->form + std::string(" period ") + std::to_string(c.period));
        clearAbsence();
        auto g = openOnA(*c.layout);
        ASSERT_NE(g, nullptr);
        const int row = rowOf05(*g);
        ASSERT_GE(row, 0);
        g->setCell(row, c.layout->cellOfPeriod(c.period), QStringLiteral("A"));
        g->setCell(row, c.layout->cellOfSlot(ab::ExtraSlot::FlagLowering), QStringLiteral("A"));
        ASSERT_TRUE(g->save().ok());
        EXPECT_EQ(code(kYesterday, kClassA, "05 ", QStringLiteral("ab_segd")), c.flagLowering);
        EXPECT_EQ(code(kYesterday, kClassA, "05 ", ab::periodField(c.period)), "A ");
    }
}

// "曠" for the whole day reaches periods 1 to `t_pind`, never past the form's last period.
TEST_F(RosterShapeTest, WholeDayStopsAtTheFormsLastPeriod) {
    struct Case {
        const DayLayout* layout;
        double sPind;
        int marked;  // periods set
    };
    const Case cases[] = {{&eveningDay(), 8, 5}, {&eveningDay(), 4, 4}, {&ninePeriodDay(), 9, 9},
                          {&ninePeriodDay(), 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout->form + std::string(" s_pind ") + std::to_string(c.sPind));
        testing::writeEntrySettings(0, {{"s_pind", c.sPind}});
        auto g = openOnA(*c.layout);
        ASSERT_NE(g, nullptr);
        const int row = rowOf05(*g);
        g->setCurrentRow(row);
        g->wholeDay(WholeDay::Absent);
        int marked = 0;
        for (int p = 1; p <= c.layout->lastPeriod(); ++p) {
            const QString& cell = g->rows()[static_cast<std::size_t>(row)]
                                      .cells[static_cast<std::size_t>(c.layout->cellOfPeriod(p))];
            if (cell == QStringLiteral("A ")) {
                EXPECT_EQ(p, marked + 1);
                ++marked;
            }
        }
        EXPECT_EQ(marked, c.marked);
        // These forms have no slot boxes: a whole day leaves the extra slots alone.
        for (int cell = 0; cell < c.layout->cellCount(); ++cell) {
            if (c.layout->periodOfCell(cell) == 0) {
                EXPECT_TRUE(g->rows()[static_cast<std::size_t>(row)]
                                .cells[static_cast<std::size_t>(cell)]
                                .isEmpty())
                    << cell;
            }
        }
    }
}

// The nine-period and evening forms tick 早升午降 at every opening and never store it,
// load again at once when 判定節數 is changed, and store 判定節數 only when left.
TEST_F(RosterShapeTest, TheNinePeriodFamilyStoresJudgeOnLeavingOnly) {
    for (const DayLayout* layout : {&ninePeriodDay(), &eveningDay()}) {
        SCOPED_TRACE(layout->form);
        testing::writeEntrySettings(1, {{"s_auto_abcd", 0}});
        auto opened = RosterGrid::open(*layout, *ws_, ui_, [](const EditorStudent&) {});
        ASSERT_TRUE(opened.ok());
        RosterGrid& g = **opened;
        EXPECT_TRUE(g.autoAbcd());
        ASSERT_TRUE(g.setAutoAbcd(false).ok());
        ASSERT_TRUE(g.setJudgePeriods(false).ok());
        EXPECT_EQ(ui_.messageTexts().back(), QStringLiteral("請先選擇班級"));  // the load ran
        Result<lib::Settings> s = lib::readSettings();
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s->number(QStringLiteral("s_autopind")), 1.0);
        EXPECT_EQ(s->number(QStringLiteral("s_auto_abcd")), 0.0);

        // On a class, the change drops what was typed since the last save: nothing saved.
        ASSERT_TRUE(g.chooseClass(0).ok());
        const int row = rowOf05(g);
        g.setCell(row, layout->cellOfPeriod(1), QStringLiteral("A"));
        ASSERT_TRUE(g.setJudgePeriods(true).ok());
        EXPECT_TRUE(g.rows()[static_cast<std::size_t>(row)]
                        .cells[static_cast<std::size_t>(layout->cellOfPeriod(1))]
                        .isEmpty());
        ASSERT_TRUE(g.setJudgePeriods(false).ok());
        ASSERT_TRUE(g.exit().ok());
        s = lib::readSettings();
        EXPECT_EQ(s->number(QStringLiteral("s_autopind")), 0.0);
        EXPECT_TRUE(absenceRows().empty());
    }
}

// "殺" clears periods 1 to 8 on the six-to-eight-period and evening forms whatever
// `s_pind` says, and 1 to `s_pind` on the nine-period form.
TEST_F(RosterShapeTest, TheCheckClearsTheFormsPeriods) {
    struct Case {
        const DayLayout* layout;
        double sPind;
        const char* report;
        const char* period8;
        const char* period9;
    };
    const Case cases[] = {
        {&eightPeriodDay(), 9, "共刪除   1節", "  ", "A "},
        {&eveningDay(), 5, "共刪除   1節", "  ", "A "},
        {&eveningDay(), 9, "共刪除   1節", "  ", "A "},
        {&ninePeriodDay(), 9, "共刪除   2節", "  ", "  "},
        {&ninePeriodDay(), 8, "共刪除   1節", "  ", "A "},
    };
    lesson("15301111", {"11"});  // class A: a Monday lesson in period 1 only
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout->form + std::string(" s_pind ") + std::to_string(c.sPind));
        clearAbsence();
        addAbsence(stored("01 ", {{"ab_seg1", "A "}, {"ab_seg8", "A "}, {"ab_seg9", "A "}}));
        testing::writeEntrySettings(0, {{"s_pind", c.sPind}});
        auto g = openOnA(*c.layout);
        ASSERT_NE(g, nullptr);
        ui_.answers = {lib::Answer::Yes};
        ASSERT_TRUE(g->checkTimetable().ok());
        EXPECT_EQ(ui_.messageTexts().back(), QString::fromUtf8(c.report));
        EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "A ");
        EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg8"), c.period8);
        EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg9"), c.period9);
        g.reset();
    }
}

// The evening form's list starts where the class table stands; before the first choice
// the arrows step from that record to the nearest listed class (機一甲, 機一乙, 機二甲 in
// `gradept` order; the idle 機一丙 lies between the last two).
TEST_F(RosterShapeTest, TheEveningListStartsWhereTheClassTableStands) {
    struct Case {
        const char* at;  // the class table's record, or nullptr for past the last
        bool next;
        const char* shown;
        const char* box;  // the edge's box, if any
    };
    const Case cases[] = {
        {"15301121", true, "30121 機二甲", nullptr},
        {"15301121", false, "30111 機一甲", nullptr},
        {"15301131", true, "30121 機二甲", nullptr},
        {"15301131", false, "30112 機一乙", nullptr},
        {"15301111", false, "30111 機一甲", "第一筆哦!"},
        {nullptr, false, "30121 機二甲", nullptr},
        {nullptr, true, "30121 機二甲", "最後一筆哦!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at ? c.at : "eof") + (c.next ? " next" : " previous"));
        auto classes = data::use(*ws_, classTableDef(), data::classes::kTagGradept);
        ASSERT_TRUE(classes.ok());
        engine::Cursor& k = **classes;
        k.clearFilter();
        if (c.at == nullptr) {
            k.toEof();
        } else {
            auto found = k.locate([&](const engine::RecordView& r) {
                return r.field(u"cl_no").toByteArray() == QByteArray(c.at);
            });
            ASSERT_TRUE(found.ok() && *found);
        }
        auto opened = RosterGrid::open(eveningDay(), *ws_, ui_, [](const EditorStudent&) {});
        ASSERT_TRUE(opened.ok());
        RosterGrid& g = **opened;
        const qsizetype boxes = ui_.messageTexts().size();
        ASSERT_TRUE((c.next ? g.nextClass() : g.previousClass()).ok());
        EXPECT_EQ(g.shownClass(), QString::fromUtf8(c.shown));
        if (c.box != nullptr) {
            EXPECT_EQ(ui_.messageTexts().back(), QString::fromUtf8(c.box));
        } else {
            EXPECT_EQ(ui_.messageTexts().size(), boxes);
        }
        // Once a class is chosen the arrows step from it.
        ASSERT_TRUE(g.chooseClass(0).ok());
        ASSERT_TRUE(g.nextClass().ok());
        EXPECT_EQ(g.shownClass(), QStringLiteral("30112 機一乙"));
        ASSERT_TRUE(g.exit().ok());
    }
}

// The six-to-eight and nine-period lists start on their first class whatever record the
// class table stands on.
TEST_F(RosterShapeTest, TheDayListsStartOnTheirFirstClass) {
    for (const DayLayout* layout : {&eightPeriodDay(), &ninePeriodDay()}) {
        SCOPED_TRACE(layout->form);
        auto classes = data::use(*ws_, classTableDef(), data::classes::kTagGradept);
        ASSERT_TRUE(classes.ok());
        (*classes)->toEof();
        auto opened = RosterGrid::open(*layout, *ws_, ui_, [](const EditorStudent&) {});
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE((*opened)->nextClass().ok());
        EXPECT_EQ((*opened)->shownClass(), QStringLiteral("30112 機一乙"));
    }
}

}  // namespace
}  // namespace lumhold::attendance
