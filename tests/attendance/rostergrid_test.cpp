// The roster grid form's logic on a small school: opening, class and date changes,
// loading a class-day, what the automatic save stores for each cell text and stored
// code (the 早升午降 box ticked and cleared, "D " refused, codes outside AbCode refused),
// the whole-day buttons, the period count, the personal editor's call, and the
// exclusive hold on the work table against a second workstation.
#include "attendance/rostergrid.h"

#include "data/timetable.h"
#include "school_fixture.h"
#include "settings_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace lumhold::attendance {
namespace {

using testing::AbsenceRow;
using testing::kClassA;
using testing::kClassB;
using testing::kClassC;
using testing::kYesterday;
using text::Result;

constexpr int cell(DayCell c) {
    return static_cast<int>(c);
}

class RosterGridTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        settings({});
    }
    void settings(const std::map<QString, double>& extra) { testing::writeEntrySettings(0, extra); }
    std::unique_ptr<RosterGrid> openGrid(engine::Workspace* ws = nullptr) {
        auto g = RosterGrid::open(ws != nullptr ? *ws : *ws_, ui_,
                                  [this](const EditorStudent& s) { edited_.push_back(s); });
        EXPECT_TRUE(g.ok()) << g.status().toString().toStdString();
        return g.ok() ? std::move(*g) : nullptr;
    }
    // Opened on class A, yesterday, loaded.
    std::unique_ptr<RosterGrid> openOnA() {
        auto g = openGrid();
        if (g != nullptr) {
            EXPECT_TRUE(g->chooseClass(0).ok());
        }
        return g;
    }
    AbsenceRow stored(const char* seat, std::map<QString, QByteArray> codes,
                      const QDate& day = kYesterday) {
        const int n = QByteArray(seat).trimmed().toInt();
        return {day, kClassA, seat, testing::studentOf(kClassA, n).toLatin1(), std::move(codes)};
    }
    std::vector<EditorStudent> edited_;
};

TEST_F(RosterGridTest, OpensWithNoClassOnYesterdayOrTheFridayBefore) {
    struct Case {
        QDate today;
        QDate shown;
    };
    const Case cases[] = {
        {QDate(2026, 10, 6), QDate(2026, 10, 5)},    // Tuesday: yesterday
        {QDate(2026, 10, 5), QDate(2026, 10, 2)},    // Monday: the Friday before
        {QDate(2026, 10, 11), QDate(2026, 10, 10)},  // Sunday: the Saturday
    };
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->weekday(), QStringLiteral("星期一"));
    EXPECT_EQ(g->currentClass(), -1);
    EXPECT_EQ(g->listPosition(), 0);
    EXPECT_TRUE(g->shownClass().isEmpty());
    EXPECT_EQ(g->periodCount(), 0);
    EXPECT_EQ(g->chosenCode(), QStringLiteral("A "));
    EXPECT_TRUE(g->rows().empty());
    ASSERT_EQ(g->classes().size(), 3u);
    ui_.calls.clear();
    ASSERT_TRUE(g->load().ok());
    g->wholeDay(WholeDay::Absent);
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{QStringLiteral("請先選擇班級"), QStringLiteral("請先選擇班級")}));
    g.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        text::Clock::pin(c.today);
        auto g = openGrid();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->date(), c.shown);
        EXPECT_EQ(g->spinYear(), 115);
    }
    text::Clock::pin(testing::kToday);
}

TEST_F(RosterGridTest, PreviousAndNextStepFromTheListPosition) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->nextClass().ok());
    EXPECT_EQ(g->shownClass(), QStringLiteral("30112 機一乙"));
    EXPECT_EQ(g->rows().size(), 3u);
    auto h = std::move(g);
    h.reset();
    g = openGrid();
    ui_.calls.clear();
    ASSERT_TRUE(g->previousClass().ok());
    EXPECT_EQ(ui_.messages(),
              (std::vector<lib::Message>{{QStringLiteral("訊息視窗"), lib::Icon::Question,
                                          lib::Buttons::Ok, QStringLiteral("第一筆哦!")}}));
    EXPECT_EQ(g->currentClass(), 0);
    ASSERT_TRUE(g->chooseClass(2).ok());
    ui_.calls.clear();
    ASSERT_TRUE(g->nextClass().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("最後一筆哦!")});
    EXPECT_EQ(g->shownClass(), QStringLiteral("30121 機二甲"));
}

TEST_F(RosterGridTest, ClassBoxFindsAListedClassOrSaysItIsNotThere) {
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    g->setCell(0, cell(DayCell::P1), QStringLiteral("A"));
    g->setClassBox(QStringLiteral("30121"));
    ASSERT_TRUE(g->leaveClassBox().ok());
    EXPECT_EQ(g->shownClass(), QStringLiteral("30121 機二甲"));
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "A ");  // saved first
    ui_.calls.clear();
    g->setClassBox(QStringLiteral("30113"));  // of the term, but not running
    ASSERT_TRUE(g->leaveClassBox().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("找不到班級代碼<30113>")});
    EXPECT_EQ(g->shownClass(), QStringLiteral("30121 機二甲"));
}

TEST_F(RosterGridTest, LoadShowsEverySeatWithItsNameAndStoredCodes) {
    {
        auto t = table("perdata");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"p_no", testing::studentOf(kClassA, 2).toLatin1()).ok());
        ASSERT_TRUE(r.setText(u"p_name", *text::encodeBig5(QStringLiteral("陳大同"))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    addAbsence(stored("02 ", {{"ab_seg8", "AC"}, {"ab_segd", "A "}, {"ab_seg9", "A "}}));
    addAbsence(stored("03 ", {{"ab_seg1", "D "}}, kYesterday.addDays(-1)));
    settings({{"s_pind", 6}});
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->periodCount(), 6);
    QStringList seats, names;
    for (const RosterRow& r : g->rows()) {
        seats << QString::fromLatin1(r.seat);
        names << r.shownName();
    }
    EXPECT_EQ(seats, (QStringList{"01 ", "02 ", "03 ", "04 ", "05 ", "105"}));
    EXPECT_EQ(names[0], QStringLiteral("??????"));
    EXPECT_EQ(names[1], QStringLiteral("陳大同"));
    EXPECT_EQ(g->rows()[1].cells[cell(DayCell::P8)], QStringLiteral("AC"));  // above the count too
    EXPECT_EQ(g->rows()[1].cells[cell(DayCell::FlagLowering)], QStringLiteral("A "));
    EXPECT_TRUE(g->rows()[2].cells[cell(DayCell::P1)].isEmpty());  // another day's record
}

// What the save stores for one row's cells over what the record held.
TEST_F(RosterGridTest, SaveStoresEachCellByTheCheckAndTheSlotRule) {
    struct Case {
        const char* name;
        std::map<QString, QByteArray> before;                // empty: no record
        std::vector<std::pair<DayCell, const char*>> typed;  // over what was loaded
        double abcd;
        std::map<QString, QByteArray> after;  // empty: no record
        QStringList boxes;
    };
    const QString who = QStringLiteral("<01 >??????    代碼：<");
    const Case cases[] = {
        {"absent", {}, {{DayCell::P1, "A"}}, 1, {{"ab_seg1", "A "}, {"ab_seg2", "  "}}, {}},
        {"late with leave is stored", {}, {{DayCell::P1, "BC"}}, 1, {{"ab_seg1", "BC"}}, {}},
        {"AB refused",
         {},
         {{DayCell::P1, "AB"}, {DayCell::P2, "A"}},
         1,
         {{"ab_seg1", "  "}, {"ab_seg2", "A "}},
         {who + "AB>不正確"}},
        {"D  loaded stays and is reported",
         {{"ab_seg1", "D "}, {"ab_seg2", "A "}},
         {},
         1,
         {{"ab_seg1", "D "}, {"ab_seg2", "A "}},
         {who + "D >不正確"}},
        {"D  cleared clears",
         {{"ab_seg1", "D "}, {"ab_seg2", "A "}},
         {{DayCell::P1, ""}},
         1,
         {{"ab_seg1", "  "}, {"ab_seg2", "A "}},
         {}},
        {"DC stored", {}, {{DayCell::P3, "DC"}}, 1, {{"ab_seg3", "DC"}}, {}},
        {"codes of no kind refused",
         {{"ab_seg2", "B "}},
         {{DayCell::P2, "ZC"}, {DayCell::P3, "1E"}},
         1,
         {{"ab_seg2", "B "}, {"ab_seg3", "  "}},
         {who + "ZC>不正確", who + "1E>不正確"}},
        {"slots kept beside a late period 1",
         {},
         {{DayCell::EarlyStudy, "A"}, {DayCell::FlagRaising, "A"}, {DayCell::P1, "B"}},
         1,
         {{"ab_sega", "A "}, {"ab_segb", "A "}},
         {}},
        {"late with leave in period 1 clears them",
         {},
         {{DayCell::EarlyStudy, "A"}, {DayCell::FlagRaising, "A"}, {DayCell::P1, "BC"}},
         1,
         {{"ab_sega", "  "}, {"ab_segb", "  "}},
         {}},
        {"leave in period 1 clears them",
         {},
         {{DayCell::EarlyStudy, "A"}, {DayCell::FlagRaising, "A"}, {DayCell::P1, "AC"}},
         1,
         {{"ab_sega", "  "}, {"ab_segb", "  "}},
         {}},
        {"noon with period 5 absent",
         {},
         {{DayCell::NoonStudy, "A"}, {DayCell::P5, "A"}},
         1,
         {{"ab_segc", "  "}},
         {}},
        {"flag lowering beside period 6 only",
         {},
         {{DayCell::FlagLowering, "A"}, {DayCell::P6, "A"}},
         1,
         {{"ab_segd", "A "}},
         {}},
        {"AC stamped in 早修, box ticked",
         {},
         {{DayCell::EarlyStudy, "AC"}},
         1,
         {{"ab_sega", "A "}},
         {}},
        {"AC stamped in 早修, box cleared",
         {},
         {{DayCell::EarlyStudy, "AC"}},
         0,
         {{"ab_sega", "AC"}},
         {}},
        {"B  in a slot, box ticked", {}, {{DayCell::NoonStudy, "B"}}, 1, {{"ab_segc", "A "}}, {}},
        {"B  in a slot, box cleared", {}, {{DayCell::NoonStudy, "B"}}, 0, {{"ab_segc", "A "}}, {}},
        {"the stored leave letter with the box ticked",
         {{"ab_sega", "AE"}},
         {{DayCell::EarlyStudy, "A"}},
         1,
         {{"ab_sega", "AE"}},
         {}},
        {"a slot letter of no leave kind refused",
         {{"ab_sega", "AE"}},
         {{DayCell::EarlyStudy, "A1"}, {DayCell::P2, "A"}},
         0,
         {{"ab_sega", "AE"}, {"ab_seg2", "A "}},
         {who + "A1>不正確"}},
        {"an emptied row deletes",
         {{"ab_seg1", "A "}, {"ab_sega", "A "}},
         {{DayCell::P1, ""}, {DayCell::EarlyStudy, ""}},
         1,
         {},
         {}},
        {"an emptied row keeps period 9",
         {{"ab_seg1", "A "}, {"ab_seg9", "B "}},
         {{DayCell::P1, ""}},
         1,
         {{"ab_seg1", "  "}, {"ab_seg9", "B "}},
         {}},
        {"an untouched empty row writes nothing", {}, {}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAbsence();
        settings({{"s_auto_abcd", c.abcd}});
        if (!c.before.empty()) {
            addAbsence(stored("01 ", c.before));
        }
        auto g = openOnA();
        ASSERT_NE(g, nullptr);
        for (const auto& [at, text] : c.typed) {
            g->setCell(0, cell(at), QString::fromUtf8(text));
        }
        ui_.calls.clear();
        ASSERT_TRUE(g->exit().ok());
        EXPECT_EQ(ui_.messageTexts(), c.boxes);
        expectCodes(kYesterday, kClassA, "01 ", c.after);
        EXPECT_EQ(absenceRows().size(), c.after.empty() ? 0u : 1u);  // no other seat written
    }
}

TEST_F(RosterGridTest, LeavingACellWarnsButKeepsTheValue) {
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    ui_.calls.clear();
    g->setCell(0, cell(DayCell::P1), QStringLiteral("bc"));
    g->leaveCell(0, cell(DayCell::P1));
    g->setCell(0, cell(DayCell::P2), QStringLiteral("ad"));
    g->leaveCell(0, cell(DayCell::P2));
    EXPECT_EQ(ui_.messages(),
              (std::vector<lib::Message>{{QString(), lib::Icon::None, lib::Buttons::Ok,
                                          QStringLiteral("代碼有誤!無法辨識<BC>")}}));
    EXPECT_EQ(g->rows()[0].cells[cell(DayCell::P1)], QStringLiteral("BC"));
}

TEST_F(RosterGridTest, WholeDayButtonsOnTheCurrentRow) {
    settings({{"s_pind", 6}, {"s_abs_c", 0}});
    addAbsence(stored("02 ", {{"ab_seg2", "A "}, {"ab_seg3", "B "}, {"ab_sega", "A "}}));
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    auto cells = [&](int row) {
        QStringList out;
        for (const QString& c : g->rows()[static_cast<std::size_t>(row)].cells) {
            out << c;
        }
        return out.join(u'|');
    };
    g->setCurrentRow(1);
    g->wholeDay(WholeDay::Sick);
    EXPECT_EQ(cells(1), QStringLiteral("AC|||AC|AC|||||||"));
    g->setCurrentRow(0);
    g->wholeDay(WholeDay::Late);  // periods 1 to 6; 午修 not ticked
    EXPECT_EQ(cells(0), QStringLiteral("B |B |B |B |B |B ||B |B |||B "));
    ASSERT_TRUE(g->exit().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg6"), "B ");
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg7"), "  ");
    for (const char* s : {"ab_sega", "ab_segb", "ab_segd"}) {
        EXPECT_EQ(code(kYesterday, kClassA, "01 ", QString::fromLatin1(s)), "A ") << s;
    }
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", "ab_seg2"), "AC");
    g = openOnA();
    g->setCell(0, cell(DayCell::NoonStudy), QStringLiteral("A"));
    g->wholeDay(WholeDay::Clear);
    EXPECT_EQ(cells(0), QStringLiteral("||||||A|||||"));  // 午修 untouched
}

TEST_F(RosterGridTest, LateForTheWholeDayStoresAbsentSlotsEitherWay) {
    for (double abcd : {1.0, 0.0}) {
        SCOPED_TRACE(abcd);
        clearAbsence();
        settings({{"s_auto_abcd", abcd}});
        auto g = openOnA();
        ASSERT_NE(g, nullptr);
        g->wholeDay(WholeDay::Late);
        ASSERT_TRUE(g->exit().ok());
        expectLateAllDay(kYesterday, kClassA, "01 ");
    }
}

TEST_F(RosterGridTest, JudgedPeriodCountComesFromTheWorkTable) {
    settings({{"s_autopind", 1}});
    lesson("15301111", {"11", "12", "13", "14", "16", "17"});  // Monday, yesterday
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->periodCount(), 0);  // never rebuilt: no row, the count stays
    g->wholeDay(WholeDay::Absent);
    EXPECT_TRUE(g->rows()[0].cells[cell(DayCell::P1)].isEmpty());
    EXPECT_EQ(g->rows()[0].cells[cell(DayCell::EarlyStudy)], QStringLiteral("A "));
    ASSERT_TRUE(g->rebuildTimetable().ok());
    EXPECT_EQ(ui_.messageTexts().back(), QStringLiteral("清查完畢"));
    EXPECT_EQ(g->rows()[0].cells[cell(DayCell::EarlyStudy)], QStringLiteral("A "));  // not reloaded
    ASSERT_TRUE(g->load().ok());
    EXPECT_EQ(g->periodCount(), 4);
    g->wholeDay(WholeDay::Absent);
    EXPECT_EQ(g->rows()[0].cells[cell(DayCell::P4)], QStringLiteral("A "));
    EXPECT_TRUE(g->rows()[0].cells[cell(DayCell::P5)].isEmpty());
}

TEST_F(RosterGridTest, WithoutLoadingADateChangeHandsTheGridToTheNewDate) {
    addAbsence(stored("01 ", {{"ab_seg1", "A "}}));
    addAbsence(stored("02 ", {{"ab_seg5", "B "}}, kYesterday.addDays(2)));
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    g->setAutoLoad(false);
    for (int day : {6, 7, 8}) {
        ASSERT_TRUE(g->changeDate(115, 10, day).ok());
    }
    EXPECT_EQ(code(QDate(2026, 10, 6), kClassA, "01 ", "ab_seg1"), "A ");
    EXPECT_EQ(code(QDate(2026, 10, 7), kClassA, "01 ", "ab_seg1"), "A ");
    EXPECT_EQ(code(QDate(2026, 10, 7), kClassA, "02 ", "ab_seg5"),
              "none");  // the grid's row was empty
    EXPECT_EQ(code(QDate(2026, 10, 8), kClassA, "01 ", "ab_seg1"), "none");
    ASSERT_TRUE(g->exit().ok());
    EXPECT_EQ(code(QDate(2026, 10, 8), kClassA, "01 ", "ab_seg1"), "A ");
}

TEST_F(RosterGridTest, AnImpossibleDateNeitherLoadsNorSaves) {
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    g->setCell(0, cell(DayCell::P1), QStringLiteral("A"));
    ui_.calls.clear();
    ASSERT_TRUE(g->changeDate(115, 2, 30).ok());
    EXPECT_FALSE(g->date().isValid());
    EXPECT_EQ(ui_.messageTexts(), QStringList{rosterText::impossibleDate(115, 2, 30)});
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "A ");  // saved to its own day
    g->setCell(1, cell(DayCell::P1), QStringLiteral("A"));
    ASSERT_TRUE(g->save().ok());
    EXPECT_EQ(absenceRows().size(), 1u);
    ASSERT_TRUE(g->changeDate(115, 2, 28).ok());
    EXPECT_EQ(g->date(), QDate(2026, 2, 28));
    EXPECT_EQ(absenceRows().size(), 1u);
    EXPECT_TRUE(g->rows()[1].cells[cell(DayCell::P1)].isEmpty());  // the new day loaded
}

TEST_F(RosterGridTest, DoubleClickOpensTheEditorWithoutSavingAndReloads) {
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    g->setCell(2, cell(DayCell::P1), QStringLiteral("A"));
    ASSERT_TRUE(g->openEditor(2).ok());
    ASSERT_EQ(edited_.size(), 1u);
    EXPECT_EQ(edited_[0].class5, kClassA);
    EXPECT_EQ(edited_[0].student, testing::studentOf(kClassA, 3).toLatin1());
    EXPECT_EQ(edited_[0].seat, QByteArray("03 "));
    EXPECT_EQ(edited_[0].name, QStringLiteral("??????    "));
    EXPECT_TRUE(g->rows()[2].cells[cell(DayCell::P1)].isEmpty());  // the typed mark is gone
    EXPECT_TRUE(absenceRows().empty());
}

TEST_F(RosterGridTest, TheRealEditorWritesWhatTheGridShowsAfter) {
    auto g = RosterGrid::open(*ws_, ui_, [this](const EditorStudent& s) {
        auto e = PersonalEditor::open(*ws_, ui_, s);
        ASSERT_TRUE(e.ok());
        (*e)->addRow();
        (*e)->setDate(0, kYesterday);
        (*e)->setCell(0, cell(DayCell::P3), QStringLiteral("AF"));
        ASSERT_TRUE((*e)->exit().ok());
    });
    ASSERT_TRUE(g.ok());
    ASSERT_TRUE((*g)->chooseClass(0).ok());
    ASSERT_TRUE((*g)->openEditor(1).ok());
    EXPECT_EQ((*g)->rows()[1].cells[cell(DayCell::P3)], QStringLiteral("AF"));
    EXPECT_TRUE(ws_->isOpen(u"clcrtmp"));  // the editor joined the grid's hold
    ASSERT_TRUE((*g)->exit().ok());
    EXPECT_FALSE(ws_->isOpen(u"clcrtmp"));
}

TEST_F(RosterGridTest, AfterTheCheckAClearedMarkComesBackWithTheNextSave) {
    lesson("15301111", {"11"});
    addAbsence(stored("01 ", {{"ab_seg1", "A "}, {"ab_seg2", "A "}}));
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(g->checkTimetable().ok());
    EXPECT_EQ(ui_.messageTexts().back(), QStringLiteral("共刪除   1節"));
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg2"), "  ");
    EXPECT_EQ(g->shownClass(), QStringLiteral("30111 機一甲"));
    ASSERT_TRUE(g->nextClass().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg2"), "A ");
}

TEST_F(RosterGridTest, OptionBoxesStartFromTheSettingsAndWriteThemWhenChanged) {
    testing::writeSettings({{"s_pind", 8}});
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->judgePeriods());
    EXPECT_TRUE(g->autoAbcd());
    Result<lib::Settings> s = lib::readSettings();
    ASSERT_TRUE(s.ok());
    EXPECT_FALSE(s->contains(QStringLiteral("s_autopind")));
    EXPECT_EQ(s->number(QStringLiteral("s_abs_c")), 1.0);  // a missing slot box is saved
    ASSERT_TRUE(g->setAutoAbcd(false).ok());
    ASSERT_TRUE(g->setSlotBox(3, false).ok());
    s = lib::readSettings();
    EXPECT_EQ(s->number(QStringLiteral("s_auto_abcd")), 0.0);
    EXPECT_EQ(s->number(QStringLiteral("s_abs_d")), 0.0);
}

// A second workstation is another process: the engine refuses it the exclusive open of
// the work table while this one holds it, and the form there says so and does not open.
TEST_F(RosterGridTest, ASecondWorkstationCannotOpenTheFormWhileOneHoldsIt) {
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Workspace other(data_);
        lib::ScriptedUi otherUi;
        auto refused = RosterGrid::open(other, otherUi, {});
        const bool ok = !refused.ok() && refused.status().kind() == text::Status::Kind::Busy &&
                        otherUi.messageTexts() == QStringList{timetableText::workTableBusy()};
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Once the form is closed the other workstation gets in.
    ASSERT_TRUE(g->exit().ok());
    g.reset();
    engine::Workspace other(data_);
    lib::ScriptedUi otherUi;
    EXPECT_TRUE(RosterGrid::open(other, otherUi, {}).ok());
}

}  // namespace
}  // namespace lumhold::attendance

namespace lumhold::attendance {
namespace {

// A filter another form left on the shared attendance table hid a record from the load,
// and the next save of its (empty) row deleted it.
TEST_F(RosterGridTest, ALimitationLeftOnTheAttendanceTableHidesNoRecordFromTheLoad) {
    addAbsence(stored("01 ", {{"ab_seg1", "A "}}));
    Result<engine::Cursor*> c = data::use(*ws_, u"absence");
    ASSERT_TRUE(c.ok());
    (*c)->setFilter([](const engine::RecordView&) { return false; });
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rows()[0].cells[cell(DayCell::P1)], QStringLiteral("A "));
    ASSERT_TRUE(g->exit().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "A ");
    EXPECT_TRUE((*c)->hasFilter());
}

}  // namespace
}  // namespace lumhold::attendance

namespace lumhold::attendance {
namespace {

TEST_F(RosterGridTest, AWithdrawnStudentHasARowAndItsMarksAreSaved) {
    {
        auto t = table("scou");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            if (t->record(n).field(u"sc_stno") == testing::studentOf(kClassA, 3).toLatin1()) {
                engine::Record r = t->copyRecord(n);
                ASSERT_TRUE(r.setText(u"sc_quit", "Y").ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    auto g = openOnA();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->rows().size(), 6u);
    EXPECT_EQ(g->rows()[2].seat, QByteArray("03 "));
    g->setCell(2, cell(DayCell::P4), QStringLiteral("AD"));
    ASSERT_TRUE(g->exit().ok());
    EXPECT_EQ(code(kYesterday, kClassA, "03 ", "ab_seg4"), "AD");
}

// An installation without the work table clcrtmp (older than it) refused the roster
// grid with the engine's English "does not exist": the table is made empty and the form
// opens.
TEST_F(RosterGridTest, WorkTableMissingFromTheInstallationStoppedTheForm) {
    ASSERT_TRUE(QFile::remove(QDir(data_).filePath(QStringLiteral("clcrtmp.dbf"))));
    auto g = openGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(QDir(data_).filePath(QStringLiteral("clcrtmp.dbf"))));
    ASSERT_TRUE(g->exit().ok());
}

}  // namespace
}  // namespace lumhold::attendance
