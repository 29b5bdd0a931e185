// The demo school's term of attendance: school days only, about 15 percent of the
// enrolled students a day, one record per key, every record a seat of the seat list,
// leave kinds among the marks, the extra slots by the 早升午降 rule; and the grid form
// loads and saves one of its class-days.
#include "tools/demo_attendance.h"
#include "attendance/seatgrid.h"
#include "attendance/timetable.h"
#include "data/absence.h"
#include "data/seat.h"
#include "engine/table.h"
#include "lib/session.h"
#include "text/clock.h"
#include "tools/demo_roster.h"
#include "tools/demo_timetable.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lumhold::demo {
namespace {

namespace ab = data::absence;

TEST(DemoAttendanceTest, ATermOfMarksAsTheSchoolWouldHaveThem) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(makeDemoRoster(data).ok());
    const text::PinnedClock clock(QDate(2026, 10, 1));
    ASSERT_TRUE(makeDemoAttendance(data).ok());
    // A second run leaves the table alone.
    EXPECT_EQ(makeDemoAttendance(data).kind(), text::Status::Kind::Exists);

    auto seats = engine::Table::open(QDir(data).filePath(QStringLiteral("scou.dbf")));
    ASSERT_TRUE(seats.ok());
    std::map<std::pair<QByteArray, QByteArray>, QByteArray> seatList;  // (class5, seat) -> student
    std::size_t enrolled = 0;
    for (engine::RecNo n = 1; n <= (*seats)->recordCount(); ++n) {
        const engine::RecordView r = (*seats)->record(n);
        const QByteArray clNo = r.field(u"sc_no").toByteArray();
        if (clNo.startsWith("15") && clNo.endsWith('1') && r.field(u"sc_quit")[0] != 'Y') {
            seatList[{clNo.mid(2, 5), r.field(u"sc_clno").toByteArray()}] =
                r.field(u"sc_stno").toByteArray();
            ++enrolled;
        }
    }

    auto t = engine::Table::open(QDir(data).filePath(QStringLiteral("absence.dbf")));
    ASSERT_TRUE(t.ok());
    std::map<QDate, std::size_t> perDay;
    std::set<QByteArray> keys;
    std::set<char> leaves;
    for (engine::RecNo n = 1; n <= (*t)->recordCount(); ++n) {
        const engine::RecordView r = (*t)->record(n);
        const QDate day = *r.date(0);
        ++perDay[day];
        const QByteArray class5 = r.field(u"ab_clno").toByteArray();
        const QByteArray seat = r.field(u"ab_no").toByteArray();
        EXPECT_TRUE(keys.insert(ab::recordKey(day, class5, seat)).second)
            << "two records of one key";
        const auto it = seatList.find({class5, seat});
        ASSERT_NE(it, seatList.end()) << class5.toStdString() << seat.toStdString();
        EXPECT_EQ(r.field(u"ab_stno"), it->second);
        bool any = false;
        for (int p = 1; p <= ab::kPeriodCount; ++p) {
            const QByteArrayView code = r.field(ab::periodField(p));
            any = any || !ab::isBlank(code);
            if (ab::countsAsLeave(code)) {
                leaves.insert(code[1]);
            }
        }
        for (ab::ExtraSlot s : ab::kExtraSlots) {
            const QByteArrayView code = r.field(ab::extraSlotField(s));
            any = any || !ab::isBlank(code);
            if (!ab::isBlank(code)) {
                for (int p : ab::linkedPeriods(s)) {
                    EXPECT_TRUE(ab::isBlank(r.field(ab::periodField(p))));
                }
            }
        }
        EXPECT_TRUE(any) << "a record without a mark";
    }
    // September 2026 up to the day before the clock's today: 22 school days.
    ASSERT_EQ(perDay.size(), 22u);
    EXPECT_EQ(perDay.begin()->first, QDate(2026, 9, 1));
    EXPECT_EQ(perDay.rbegin()->first, QDate(2026, 9, 30));
    for (const auto& [day, count] : perDay) {
        EXPECT_LE(day.dayOfWeek(), 5);
        EXPECT_NEAR(static_cast<double>(count) / static_cast<double>(enrolled), 0.15, 0.02);
    }
    EXPECT_EQ(leaves, (std::set<char>{'C', 'D', 'E', 'F', 'G'}));

    // The grid shows and stores one of its class-days.
    lib::Session s;
    s.rootFolder = dir.path();
    s.term = *lib::makeTermKeys(115, 1, 1);
    lib::ScopedSession session(s);
    engine::Workspace ws(data);
    lib::ScriptedUi ui;
    auto grid = attendance::SeatGrid::open(ws, ui, [] { return text::Result<int>(8); });
    ASSERT_TRUE(grid.ok()) << grid.status().toString().toStdString();
    EXPECT_EQ((*grid)->classes().size(), 60u);
    EXPECT_EQ((*grid)->date(), QDate(2026, 9, 30));
    int shown = 0;
    for (int row = 0; row < attendance::kGridRows; ++row) {
        for (int b = 0; b < attendance::kBoxesPerRow; ++b) {
            shown += (*grid)->box(row, b).isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GT(shown, 0);
    const auto before = (*t)->recordCount();
    ASSERT_TRUE((*grid)->save().ok());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    ASSERT_TRUE((*t)->refresh().ok());
    EXPECT_EQ((*t)->recordCount(), before);
}

// The demo's marks fell in periods its own timetable has no lesson in (period 8 every
// day, the first grade's Wednesday afternoon), so "殺" cleared 14 percent of them.
TEST(DemoAttendanceTest, MarksFellInPeriodsTheDemoTimetableHasNoLessonIn) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(makeDemoRoster(data).ok());
    ASSERT_TRUE(makeDemoTimetable(data, 115, 1).ok());
    const text::PinnedClock clock(QDate(2026, 10, 1));
    ASSERT_TRUE(makeDemoAttendance(data).ok());

    engine::Workspace ws(data);
    lib::ScriptedUi ui;
    ui.answers = {lib::Answer::Yes};
    const text::Result<attendance::CheckCounts> r =
        attendance::periodCheck(ws, ui, data::Term{QStringLiteral("15"), QStringLiteral("1")});
    ASSERT_TRUE(r.ok()) << r.status().toString().toStdString();
    EXPECT_TRUE(r->ran);
    EXPECT_EQ(r->keyless, 0u);
    EXPECT_EQ(r->passedOver, 0u);
    EXPECT_EQ(r->cleared, 0u);
}

}  // namespace
}  // namespace lumhold::demo
