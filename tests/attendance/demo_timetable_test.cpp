// The demo school's timetable: a lesson row per course of every class of the term, and
// the work table rebuilt from it gives the period counts the school's week has.
#include "tools/demo_timetable.h"

#include "attendance/timetable.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "tools/demo_roster.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumhold::demo {
namespace {

TEST(DemoTimetableTest, ItsWeekGivesThePeriodCounts) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(makeDemoRoster(data).ok());
    ASSERT_TRUE(makeDemoTimetable(data, 115, 1).ok());
    EXPECT_EQ(makeDemoTimetable(data, 115, 1).kind(), text::Status::Kind::Exists);

    engine::Workspace ws(data);
    const data::Term term{QStringLiteral("15"), QStringLiteral("1")};
    auto rebuilt = attendance::rebuildWorkTable(ws, term);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.status().toString().toStdString();
    EXPECT_GT(rebuilt->classes, 0u);
    EXPECT_GT(rebuilt->lessons, 0u);

    // The first class of each grade of the demo's first department.
    auto classes = engine::Table::open(QDir(data).filePath(QStringLiteral("class.dbf")));
    ASSERT_TRUE(classes.ok());
    std::map<char, QByteArray> byGrade;
    for (engine::RecNo n = 1; n <= (*classes)->recordCount(); ++n) {
        const QByteArray clNo = (*classes)->record(n).field(u"cl_no").toByteArray();
        if (clNo.startsWith("15") && clNo.endsWith('1') && !byGrade.count(clNo[5])) {
            byGrade[clNo[5]] = clNo;
        }
    }
    ASSERT_EQ(byGrade.size(), 3u);
    struct Case {
        char grade;
        QDate date;
        int periods;
    };
    const Case cases[] = {
        {'1', QDate(2026, 10, 5), 7}, {'1', QDate(2026, 10, 7), 4},  {'3', QDate(2026, 10, 6), 8},
        {'3', QDate(2026, 10, 7), 7}, {'2', QDate(2026, 10, 10), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.grade) + " " + c.date.toString().toStdString());
        auto n = attendance::periodCount(ws, byGrade[c.grade], c.date);
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(*n, std::optional<int>(c.periods));
    }
}

}  // namespace
}  // namespace lumhold::demo
