// The by-course entry's logic on a small school with course offerings: the course list,
// the timetable walk (free periods, a course twice a day, no lesson today), the load of
// an offering's students from several classes, what the automatic save stores (create,
// rewrite, delete, period 9 kept, codes outside AbCode refused, the extra-slot rule),
// the rows kept to the date they were loaded for, the opening date, the work table's
// exclusive hold shared with the roster grids, the three tools on the form, and its
// window under a display.
#include "attendance/courseday.h"
#include "attendance/courseday_window.h"

#include "attendance/rostergrid.h"
#include "data/courses.h"
#include "data/timetable.h"
#include "dbf_reader.h"
#include "school_fixture.h"
#include "settings_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace lumhold::attendance {
namespace {

using testing::AbsenceRow;
using testing::kClassA;
using testing::kClassB;
using testing::kYesterday;
using text::Result;

constexpr int cell(DayCell c) {
    return static_cast<int>(c);
}

const QDate kTuesday(2026, 10, 6);

class CourseDayTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        testing::writeEntrySettings(1, {});
        offer("15301111", "MATH1", "數學");
        offer("15301111", "A0001", "班會");
        offer("15301111", "PHYS1", "物理");
        offer("15301121", "CHIN1", "國文");
        // MATH1 of class A: seats 1 and 2 of class A and seat 3 of class B.
        enrol("15301111", "MATH1", "15301121", 3);
        enrol("15301111", "MATH1", "15301111", 2);
        enrol("15301111", "MATH1", "15301111", 1);
        enrol("15301111", "PHYS1", "15301111", 4);
        name(testing::studentOf(kClassA, 2), "陳大同");
    }
    void offer(const char* clNo, const char* code, const char* courseName) {
        auto t = table("scotab");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"ta_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"ta_clno", code).ok());
        ASSERT_TRUE(r.setText(u"ta_clna", *text::encodeBig5(QString::fromUtf8(courseName))).ok());
        ASSERT_TRUE(r.setText(u"ta_wt", "3").ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void enrol(const char* clNo, const char* code, const char* own, int seat) {
        auto t = table("sltcor");
        engine::Record r = t->blankRecord();
        const QByteArray class5 = QByteArray(own).mid(2, 5);
        ASSERT_TRUE(r.setText(u"cl_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"cr_no", code).ok());
        ASSERT_TRUE(r.setText(u"ocl_no", own).ok());
        ASSERT_TRUE(r.setText(u"sc_stno", studentNumber(class5, seat)).ok());
        ASSERT_TRUE(r.setText(u"sc_clno", seatText(seat)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    static QByteArray studentNumber(const QByteArray& class5, int seat) {
        return testing::studentOf(class5, seat).toLatin1();
    }
    static QByteArray seatText(int seat) {
        return QStringLiteral("%1 ").arg(seat, 2, 10, QLatin1Char('0')).toLatin1();
    }
    void name(const QString& number, const char* n) {
        auto t = table("perdata");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"p_no", number.toLatin1()).ok());
        ASSERT_TRUE(r.setText(u"p_name", *text::encodeBig5(QString::fromUtf8(n))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    // Class A's lessons of Tuesday in the work table (blank for a free period).
    void tuesday(const std::array<const char*, 8>& lessons) {
        Result<engine::Cursor*> c = data::use(
            *ws_, QString::fromLatin1(data::timetable::kWorkTable), data::timetable::kWorkTag);
        ASSERT_TRUE(c.ok());
        Result<bool> found = (*c)->seek("15301111");
        ASSERT_TRUE(found.ok());
        if (!*found) {
            engine::Record r = (*c)->blankRecord();
            ASSERT_TRUE(r.setText(u"cl_no", "15301111").ok());
            ASSERT_TRUE((*c)->append(r).ok());
        }
        Result<engine::Record> r = (*c)->edit();
        ASSERT_TRUE(r.ok());
        for (int p = 1; p <= 8; ++p) {
            const QByteArray lesson = QByteArray(lessons[static_cast<std::size_t>(p - 1)]);
            ASSERT_TRUE(r->setText(QString::fromLatin1(data::timetable::workField(2, p)),
                                   lesson.isEmpty() ? lesson : lesson + "T0001T0002")
                            .ok());
        }
        ASSERT_TRUE((*c)->replace(*r).ok());
    }
    std::unique_ptr<CourseDay> openForm(engine::Workspace* ws = nullptr) {
        auto f =
            CourseDay::open(ws != nullptr ? *ws : *ws_, ui_, [this] { return Result<int>(pind_); });
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }
    // Opened on Tuesday with class A's MATH1 in periods 3 and 4, loaded.
    std::unique_ptr<CourseDay> openOnMath() {
        auto f = openForm();
        if (f == nullptr) {
            return f;
        }
        tuesday({"CHIN1", "ENGL1", "MATH1", "MATH1", "PHYS1", "CHIN1", "ENGL1", ""});
        EXPECT_TRUE(f->changeDate(115, 10, 6).ok());
        EXPECT_TRUE(f->chooseClass(0).ok());
        EXPECT_TRUE(f->chooseCourse(0).ok());
        EXPECT_EQ(f->rows().size(), 3u);
        return f;
    }
    AbsenceRow stored(const QByteArray& class5, int seat, std::map<QString, QByteArray> codes,
                      const QDate& day = kTuesday) {
        return {day, class5, seatText(seat), studentNumber(class5, seat), std::move(codes)};
    }
    int pind_ = 8;
};

TEST_F(CourseDayTest, TheWalkFindsTheCourseInEveryPeriodOfTheDay) {
    struct Case {
        const char* name;
        std::array<const char*, 8> lessons;
        std::vector<int> flagged;
        int periods;
    };
    const Case cases[] = {
        {"seven lessons",
         {"CHIN1", "ENGL1", "MATH1", "MATH1", "PHYS1", "CHIN1", "ENGL1", ""},
         {3, 4},
         7},
        {"after a free period", {"CHIN1", "ENGL1", "CHIN1", "ENGL1", "", "MATH1", "", ""}, {6}, 6},
        {"twice a day", {"MATH1", "ENGL1", "", "CHIN1", "", "", "MATH1", ""}, {1, 7}, 7},
        {"eight lessons", {"MATH1", "", "", "", "", "", "", "MATH1"}, {1, 8}, 8},
        {"not today", {"CHIN1", "ENGL1", "", "", "", "", "", ""}, {}, 2},
        {"no lesson at all", {"", "", "", "", "", "", "", ""}, {}, 0},
    };
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tuesday(c.lessons);
        Result<std::optional<CourseWalk>> walk = courseWalk(*ws_, "15301111", kTuesday, "MATH1");
        ASSERT_TRUE(walk.ok());
        ASSERT_TRUE(walk->has_value());
        std::vector<int> flagged;
        for (int p = 1; p <= 8; ++p) {
            if ((*walk)->flagged[static_cast<std::size_t>(p - 1)]) {
                flagged.push_back(p);
            }
        }
        EXPECT_EQ(flagged, c.flagged);
        EXPECT_EQ((*walk)->flaggedCount, static_cast<int>(c.flagged.size()));
        EXPECT_EQ((*walk)->periods, c.periods);
    }
    // A class without a row, and a Sunday, whose columns the table lacks.
    Result<std::optional<CourseWalk>> none = courseWalk(*ws_, "15301121", kTuesday, "MATH1");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    Result<std::optional<CourseWalk>> sunday =
        courseWalk(*ws_, "15301111", QDate(2026, 10, 11), "MATH1");
    ASSERT_TRUE(sunday.ok());
    EXPECT_EQ((*sunday)->periods, 0);
}

TEST_F(CourseDayTest, LoadLightsTheCoursePeriodsOrTheTickedBoxes) {
    auto f = openOnMath();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->periodCount(), 7);
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(f->periodLit(p), p == 3 || p == 4) << p;
    }
    // Without 判定節數 the count is s_pind and the ticked boxes light their columns.
    pind_ = 7;
    f->setPeriodBox(5, true);
    f->setPeriodBox(6, true);
    ASSERT_TRUE(f->setJudgePeriods(false).ok());
    EXPECT_EQ(f->periodCount(), 7);
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(f->periodLit(p), p == 5 || p == 6) << p;
    }
    f->setCurrentRow(0);
    f->wholeDay(WholeDay::Absent);
    for (int c = 0; c < kDayCells; ++c) {
        const int p = periodOfCell(c);
        EXPECT_EQ(f->rows()[0].cells[static_cast<std::size_t>(c)],
                  p >= 1 && p <= 7 ? QStringLiteral("A ") : QString())
            << c;
    }
}

TEST_F(CourseDayTest, ADayWithoutTheCourseIsRefusedAndEmptiesTheGrid) {
    auto f = openOnMath();
    ASSERT_NE(f, nullptr);
    f->setCell(0, cell(DayCell::P3), QStringLiteral("A"));
    tuesday({"CHIN1", "ENGL1", "CHIN1", "ENGL1", "", "", "", ""});
    ui_.calls.clear();
    ASSERT_TRUE(f->load().ok());
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{QStringLiteral("您一定搞錯了，今天沒有MATH1 數學課")});
    EXPECT_TRUE(f->rows().empty());
    // Nothing of the dropped row is written by the next save.
    ASSERT_TRUE(f->exit().ok());
    EXPECT_TRUE(absenceRows().empty());
}

TEST_F(CourseDayTest, ClassesAndCoursesAreChosenByListBoxAndSteps) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    ui_.calls.clear();
    ASSERT_TRUE(f->load().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("請先選擇班級")});
    ASSERT_TRUE(f->chooseClass(0).ok());
    QStringList shown;
    for (const OfferedCourse& c : f->courses()) {
        shown << c.shown();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("MATH1 數學"), QStringLiteral("PHYS1 物理")}));
    EXPECT_EQ(f->currentCourse(), -1);
    tuesday({"CHIN1", "PHYS1", "MATH1", "", "", "", "", ""});
    ASSERT_TRUE(f->changeDate(115, 10, 6).ok());
    f->setCourseBox(QStringLiteral("phys1"));
    ASSERT_TRUE(f->leaveCourseBox().ok());
    EXPECT_EQ(f->courseCode(), QByteArray("PHYS1"));
    ASSERT_EQ(f->rows().size(), 1u);
    ui_.calls.clear();
    ASSERT_TRUE(f->nextCourse().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("最後一筆哦!")});
    EXPECT_EQ(f->courseCode(), QByteArray("PHYS1"));
    ASSERT_TRUE(f->previousCourse().ok());
    EXPECT_EQ(f->courseCode(), QByteArray("MATH1"));
    ui_.calls.clear();
    f->setCourseBox(QStringLiteral("A0001"));
    ASSERT_TRUE(f->leaveCourseBox().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("找不到課程代碼<A0001>")});
    f->setClassBox(QStringLiteral("30112"));
    ASSERT_TRUE(f->leaveClassBox().ok());
    EXPECT_EQ(f->shownClass(), QStringLiteral("30112 機一乙"));
    EXPECT_EQ(f->courses().size(), 1u);
    EXPECT_EQ(f->currentCourse(), -1);  // the code is kept, the class does not offer it
}

TEST_F(CourseDayTest, LoadShowsEachStudentsOwnRecordAndSaveWritesIntoIt) {
    // Seat 3 of class B is absent in period 2 by the daily entry of his own class.
    addAbsence(stored(kClassB, 3, {{"ab_seg2", "A "}, {"ab_seg9", "B "}}));
    auto f = openOnMath();
    ASSERT_NE(f, nullptr);
    QStringList rows;
    for (const CourseRow& r : f->rows()) {
        rows << QString::fromLatin1(r.class5 + r.seat) + r.shownName();
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("3011101 ??????"), QStringLiteral("3011102 陳大同"),
                                 QStringLiteral("3011203 ??????")}));
    EXPECT_EQ(f->rows()[2].cells[cell(DayCell::P2)], QStringLiteral("A "));
    f->setCell(2, cell(DayCell::P4), QStringLiteral("a"));
    ASSERT_TRUE(f->changeDate(115, 10, 7).ok());
    expectCodes(kTuesday, kClassB, "03 ",
                {{"ab_seg2", "A "}, {"ab_seg4", "A "}, {"ab_seg9", "B "}});
    // The rows without a mark wrote nothing.
    EXPECT_EQ(absenceRows().size(), 1u);
    const QJsonArray read = testing::readDbf(data_, "absence");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].toObject()["AB_STNO"].toString(), testing::studentOf(kClassB, 3));
    EXPECT_EQ(read[0].toObject()["AB_SEG4"].toString(), QStringLiteral("A"));
}

TEST_F(CourseDayTest, SaveCreatesRewritesAndDeletesEachStudentsDay) {
    struct Case {
        const char* name;
        std::map<QString, QByteArray> stored;  // seat 1's record; none when empty
        std::map<int, const char*> typed;      // cells typed on seat 1's row
        std::map<QString, QByteArray> after;   // empty: no record
        QStringList boxes;                     // shown at leaving the cells and saving
    };
    const QString refusedD = QStringLiteral("<01 >??????    代碼：<D >不正確");
    const QString refusedX = QStringLiteral("<01 >??????    代碼：<XC>不正確");
    const Case cases[] = {
        {"create", {}, {{cell(DayCell::P1), "A"}}, {{"ab_seg1", "A "}, {"ab_seg2", "  "}}, {}},
        {"rewrite",
         {{"ab_seg1", "A "}, {"ab_seg5", "AC"}},
         {{cell(DayCell::P1), "B"}},
         {{"ab_seg1", "B "}, {"ab_seg5", "AC"}},
         {}},
        {"delete", {{"ab_seg3", "A "}}, {{cell(DayCell::P3), ""}}, {}, {}},
        {"period 9 kept",
         {{"ab_seg3", "A "}, {"ab_segb", "A "}, {"ab_seg9", "A "}},
         {{cell(DayCell::P3), ""}, {cell(DayCell::FlagRaising), ""}},
         {{"ab_seg3", "  "}, {"ab_segb", "  "}, {"ab_seg9", "A "}},
         {}},
        {"late on leave",
         {},
         {{cell(DayCell::P3), "BC"}},
         {{"ab_seg3", "BC"}},
         {QStringLiteral("代碼有誤!無法辨識<BC>")}},
        {"written in error refused",
         {{"ab_seg3", "A "}},
         {{cell(DayCell::P3), "D "}, {cell(DayCell::P4), "A"}},
         {{"ab_seg3", "A "}, {"ab_seg4", "A "}},
         {QStringLiteral("代碼有誤!無法辨識<D>"), refusedD}},
        {"no kind refused",
         {},
         {{cell(DayCell::P3), "XC"}, {cell(DayCell::P1), "A"}},
         {{"ab_seg1", "A "}, {"ab_seg3", "  "}},
         {QStringLiteral("代碼有誤!無法辨識<XC>"), refusedX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAbsence();
        if (!c.stored.empty()) {
            addAbsence(stored(kClassA, 1, c.stored));
        }
        ws_ = std::make_unique<engine::Workspace>(data_);
        auto f = openOnMath();
        ASSERT_NE(f, nullptr);
        ui_.calls.clear();
        for (const auto& [at, text] : c.typed) {
            f->setCell(0, at, QString::fromLatin1(text));
            f->leaveCell(0, at);
        }
        ASSERT_TRUE(f->save().ok());
        EXPECT_EQ(ui_.messageTexts(), c.boxes);
        expectCodes(kTuesday, kClassA, "01 ", c.after);
        if (!c.after.empty()) {
            std::vector<engine::Record> rs = recordsOf(kTuesday, kClassA, "01 ");
            ASSERT_EQ(rs.size(), 1u);
            EXPECT_EQ(rs[0].view().field(u"ab_stno"), studentNumber(kClassA, 1));
        }
        ASSERT_TRUE(f->exit().ok());
    }
}

TEST_F(CourseDayTest, ExtraSlotsFollowTheEarlyAndNoonBox) {
    struct Case {
        bool abcd;
        std::map<QString, QByteArray> stored;
        std::map<int, const char*> typed;
        std::map<QString, QByteArray> after;
    };
    const Case cases[] = {
        {true,
         {},
         {{cell(DayCell::EarlyStudy), "A"}, {cell(DayCell::P1), "A "}},
         {{"ab_sega", "  "}, {"ab_seg1", "A "}}},
        {false,
         {},
         {{cell(DayCell::EarlyStudy), "A"}, {cell(DayCell::P1), "A "}},
         {{"ab_sega", "A "}, {"ab_seg1", "A "}}},
        {true, {{"ab_segc", "AD"}}, {{cell(DayCell::NoonStudy), "AC"}}, {{"ab_segc", "AD"}}},
        {true,
         {},
         {{cell(DayCell::FlagLowering), "A"}, {cell(DayCell::P8), "B "}},
         {{"ab_segd", "A "}, {"ab_seg8", "B "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abcd);
        clearAbsence();
        if (!c.stored.empty()) {
            addAbsence(stored(kClassA, 1, c.stored));
        }
        ws_ = std::make_unique<engine::Workspace>(data_);
        auto f = openOnMath();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->autoAbcd());  // ticked at every opening
        f->setAutoAbcd(c.abcd);
        for (const auto& [at, text] : c.typed) {
            f->setCell(0, at, QString::fromLatin1(text));
        }
        ASSERT_TRUE(f->save().ok());
        expectCodes(kTuesday, kClassA, "01 ", c.after);
        ASSERT_TRUE(f->exit().ok());
    }
}

// With "載入" cleared, a change of date left the rows of the former date on show, and the
// next save wrote them under the new date.
TEST_F(CourseDayTest, RowsOfOneDateWereWrittenUnderAnother) {
    auto f = openOnMath();
    ASSERT_NE(f, nullptr);
    f->setAutoLoad(false);
    f->setCell(0, cell(DayCell::P3), QStringLiteral("A"));
    ASSERT_TRUE(f->changeDate(115, 10, 7).ok());
    EXPECT_TRUE(f->rows().empty());
    EXPECT_EQ(f->date(), QDate(2026, 10, 7));
    ASSERT_TRUE(f->exit().ok());
    expectCodes(kTuesday, kClassA, "01 ", {{"ab_seg3", "A "}});
    expectCodes(QDate(2026, 10, 7), kClassA, "01 ", {});
}

TEST_F(CourseDayTest, ADateThatDoesNotExistIsNeitherLoadedNorWritten) {
    auto f = openOnMath();
    ASSERT_NE(f, nullptr);
    f->setCell(0, cell(DayCell::P3), QStringLiteral("A"));
    ui_.calls.clear();
    ASSERT_TRUE(f->changeDate(115, 9, 31).ok());
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{QStringLiteral("沒有 115/09/31 這一天，請重新選擇日期")});
    EXPECT_TRUE(f->rows().empty());
    expectCodes(kTuesday, kClassA, "01 ", {{"ab_seg3", "A "}});  // saved under its own day
    ui_.calls.clear();
    ASSERT_TRUE(f->load().ok());
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{QStringLiteral("沒有 115/09/31 這一天，請重新選擇日期")});
    ASSERT_TRUE(f->exit().ok());
    EXPECT_EQ(absenceRows().size(), 1u);
}

TEST_F(CourseDayTest, OpensOnYesterdayOrTheFridayBeforeAndKeepsItsJudgeSetting) {
    text::Clock::pin(QDate(2026, 11, 2));  // a Monday, the 2nd
    testing::writeEntrySettings(0, {});
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->date(), QDate(2026, 10, 30));
    EXPECT_EQ(f->weekday(), QStringLiteral("星期五"));
    EXPECT_FALSE(f->judgePeriods());
    EXPECT_TRUE(f->autoSave());
    EXPECT_TRUE(f->autoLoad());
    EXPECT_EQ(f->periodCount(), 0);
    ASSERT_TRUE(f->chooseClass(0).ok());
    ASSERT_TRUE(f->setJudgePeriods(true).ok());
    ASSERT_TRUE(f->exit().ok());
    auto s = lib::Settings::read(lib::settingsPath());
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->number(QStringLiteral("s_autopind")), 1.0);
    text::Clock::pin(testing::kToday);
}

// The by-course entry and the roster grids hold the one work table: while this
// workstation has the by-course form open, another one cannot open the roster grid.
TEST_F(CourseDayTest, TheWorkTableIsHeldAgainstTheRosterGridOfAnotherWorkstation) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Workspace other(data_);
        lib::ScriptedUi otherUi;
        auto refused = RosterGrid::open(other, otherUi, {});
        auto refusedToo = CourseDay::open(other, otherUi);
        const bool ok = !refused.ok() && refused.status().kind() == text::Status::Kind::Busy &&
                        !refusedToo.ok();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CourseDayTest, TheToolsRunTheSharedCleanUpAndTimetablePieces) {
    {
        auto t = table("table");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"ta_no", "15301111").ok());
        ASSERT_TRUE(r.setText(u"ta_clno", "MATH1").ok());
        ASSERT_TRUE(r.setText(data::timetable::slotField(1), "23").ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    addAbsence(stored(kClassA, 1, {{"ab_seg3", "A "}, {"ab_seg5", "A "}}));
    addAbsence(stored(kClassA, 1, {{"ab_seg1", "A "}}));
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    ui_.calls.clear();
    ASSERT_TRUE(f->cleanUp().ok());
    ASSERT_TRUE(f->rebuildTimetable().ok());
    ASSERT_TRUE(f->checkTimetable().ok());
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{QStringLiteral("確定要進行資料維護嗎"),
                           QStringLiteral("共清除     1筆多餘記錄"), QStringLiteral("清查完畢"),
                           timetableText::checkQuestion(), QStringLiteral("共刪除   1節")}));
    expectCodes(kTuesday, kClassA, "01 ", {{"ab_seg3", "A "}, {"ab_seg5", "  "}});
    // The walk sees the rebuilt table: MATH1 in Tuesday's period 3.
    tuesday({"", "", "MATH1", "", "", "", "", ""});
    ASSERT_TRUE(f->changeDate(115, 10, 6).ok());
    ASSERT_TRUE(f->chooseClass(0).ok());
    ASSERT_TRUE(f->chooseCourse(0).ok());
    EXPECT_TRUE(f->periodLit(3));
}

TEST_F(CourseDayTest, TheWindowLightsTheCoursePeriodsAndSavesWhenItCloses) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    tuesday({"CHIN1", "ENGL1", "MATH1", "MATH1", "PHYS1", "CHIN1", "ENGL1", ""});
    CourseDayWindow w(std::move(f));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("開課課程缺曠課登錄作業"));
    EXPECT_EQ(w.dayBox()->value(), 5);
    EXPECT_EQ(w.courseBox()->toolTip(), QStringLiteral("科別3碼+年級1碼+班級1碼"));
    EXPECT_TRUE(w.judgeBox()->isChecked());
    w.dayBox()->setValue(6);
    emit w.dayBox()->editingFinished();
    EXPECT_EQ(w.weekdayLabel()->text(), QStringLiteral("星期二"));
    emit w.classList()->activated(0);
    ASSERT_EQ(w.courseList()->count(), 2);
    emit w.courseList()->activated(0);
    EXPECT_EQ(w.courseList()->currentText(), QStringLiteral("MATH1 數學"));
    EXPECT_EQ(w.periodCountBox()->text(), QStringLiteral("7"));
    DayGridModel* m = w.model();
    ASSERT_EQ(m->rowCount(), 3);
    const int p3 = 2 + cell(DayCell::P3);
    const int p5 = 2 + cell(DayCell::P5);
    EXPECT_EQ(m->headerData(p3, Qt::Horizontal).toString(), QStringLiteral("三"));
    EXPECT_EQ(m->data(m->index(0, p3), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
    EXPECT_EQ(m->data(m->index(0, p5), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(m->data(m->index(0, 2), Qt::BackgroundRole).isValid());  // 早修
    ASSERT_TRUE(m->setData(m->index(1, p3), QStringLiteral("a")));
    const QRect at = w.grid()->visualRect(m->index(2, p5));
    emit w.grid()->customContextMenuRequested(at.center());
    EXPECT_EQ(m->data(m->index(2, p5)).toString(), QStringLiteral("A "));
    w.exitButton()->click();
    EXPECT_FALSE(w.isVisible());
    expectCodes(kTuesday, kClassA, "02 ", {{"ab_seg3", "A "}});
    expectCodes(kTuesday, kClassB, "03 ", {{"ab_seg5", "A "}});
    EXPECT_FALSE(ws_->isOpen(u"clcrtmp"));
}

}  // namespace
}  // namespace lumhold::attendance
