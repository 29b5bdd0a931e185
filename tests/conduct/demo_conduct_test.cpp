// The demo school's registrar rows: an "A2" and an "A4" row for every student of the
// seat list, made once.
#include "conduct_school.h"
#include "tools/demo_conduct.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumhold::demo {
namespace {

TEST(DemoConductTest, RegistrarRowsForEveryStudentOfTheSeatList) {
    QTemporaryDir dir;
    testsupport::SmallSchool school(dir.path());
    school.addSeat("15301111", 1, "15S11001");
    school.addSeat("15301111", 2, "15S11002");
    school.addSeat("15301121", 1, "15S11001");  // a second class row of one student
    ASSERT_TRUE(makeDemoConduct(school.dataFolder(), 1).ok());
    const auto rows = school.rows("stusco");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(testsupport::fieldOf(rows[0], "d_no"), "15S11001");
    EXPECT_EQ(testsupport::fieldOf(rows[0], "d_clano"), "A2   ");
    EXPECT_EQ(testsupport::fieldOf(rows[1], "d_clano"), "A4   ");
    EXPECT_EQ(makeDemoConduct(school.dataFolder(), 1).kind(), text::Status::Kind::Exists);
    EXPECT_EQ(school.rows("stusco").size(), 4u);
}

}  // namespace
}  // namespace lumhold::demo
