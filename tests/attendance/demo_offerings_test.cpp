// The demo school's course offerings: one per course of a class's lessons, every seat of
// the class enrolled, and the physical education roster joined by seats of the next
// class, whose course periods the timetable walk finds.
#include "tools/demo_offerings.h"

#include "attendance/timetable.h"
#include "data/courses.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "tools/demo_roster.h"
#include "tools/demo_timetable.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lumhold::demo {
namespace {

TEST(DemoOfferingsTest, EveryClassOffersItsCoursesAndOneRosterJoinsTwoClasses) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(makeDemoRoster(data).ok());
    ASSERT_TRUE(makeDemoTimetable(data, 115, 1).ok());
    ASSERT_TRUE(makeDemoOfferings(data, 115, 1).ok());
    EXPECT_EQ(makeDemoOfferings(data, 115, 1).kind(), text::Status::Kind::Exists);

    auto offerings = engine::Table::open(QDir(data).filePath(QStringLiteral("scotab.dbf")));
    auto rosters = engine::Table::open(QDir(data).filePath(QStringLiteral("sltcor.dbf")));
    ASSERT_TRUE(offerings.ok());
    ASSERT_TRUE(rosters.ok());
    std::set<QByteArray> offered;
    for (engine::RecNo n = 1; n <= (*offerings)->recordCount(); ++n) {
        const engine::RecordView r = (*offerings)->record(n);
        offered.insert(r.field(u"ta_no").toByteArray() + r.field(u"ta_clno").toByteArray());
    }
    const QByteArray first = "15301111";
    EXPECT_TRUE(offered.count(first + "PE001"));
    std::map<QByteArray, int> ownClasses;  // of the first class's PE001 roster
    for (engine::RecNo n = 1; n <= (*rosters)->recordCount(); ++n) {
        const engine::RecordView r = (*rosters)->record(n);
        EXPECT_TRUE(
            offered.count(r.field(u"cl_no").toByteArray() + r.field(u"cr_no").toByteArray()));
        if (r.field(u"cl_no") == first && r.field(u"cr_no") == "PE001") {
            ++ownClasses[r.field(u"ocl_no").toByteArray()];
        }
    }
    ASSERT_EQ(ownClasses.size(), 2u);
    EXPECT_GT(ownClasses[first], 5);
    EXPECT_EQ(ownClasses.rbegin()->second, 5);

    engine::Workspace ws(data);
    ASSERT_TRUE(attendance::rebuildWorkTable(ws, {QStringLiteral("15"), QStringLiteral("1")}).ok());
    auto walk = attendance::courseWalk(ws, first, QDate(2026, 10, 6), "PE001");
    ASSERT_TRUE(walk.ok());
    ASSERT_TRUE(walk->has_value());
    EXPECT_EQ((*walk)->flaggedCount, 1);
    EXPECT_TRUE((*walk)->flagged[4]);
    EXPECT_EQ((*walk)->periods, 7);
}

}  // namespace
}  // namespace lumhold::demo
