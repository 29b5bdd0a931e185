// The clean-up 維護 over a real attendance table: its question, the records it deletes
// (all blank, blank key, duplicates after the first stored), the late extra slots it
// turns into absences, its count box, and the table state it leaves to the form.
#include "attendance/cleanup.h"

#include "attendance/tables.h"
#include "school_fixture.h"

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::AbsenceRow;
using testing::kClassA;
using testing::kClassB;
using testing::kYesterday;
namespace ab = data::absence;

class CleanupTest : public testing::SchoolFixture {};

TEST(CleanupTextTest, CountIsRightAlignedInSixPlaces) {
    EXPECT_EQ(cleanupText::countReport(0), QStringLiteral("共清除     0筆多餘記錄"));
    EXPECT_EQ(cleanupText::countReport(2), QStringLiteral("共清除     2筆多餘記錄"));
    EXPECT_EQ(cleanupText::countReport(123456), QStringLiteral("共清除123456筆多餘記錄"));
}

TEST_F(CleanupTest, NoLeavesTheTableUntouched) {
    addAbsence({kYesterday, kClassA, "01 ", "S1", {}});
    ui_.answers = {lib::Answer::No};
    auto r = cleanUpAbsence(*ws_, ui_);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->ran);
    EXPECT_EQ(absenceRows().size(), 1u);
    EXPECT_EQ(
        ui_.messages(),
        (std::vector<lib::Message>{{QStringLiteral("訊息視窗"), lib::Icon::Information,
                                    lib::Buttons::YesNo, QStringLiteral("確定要進行資料維護嗎")}}));
}

TEST_F(CleanupTest, RemovesBlankAndDuplicateRecordsAndMendsLateSlots) {
    const QDate lastYear = kYesterday.addYears(-1);
    // Stored in this order; record numbers 1.. as listed.
    const std::vector<AbsenceRow> rows = {
        {kYesterday, kClassA, "03 ", "S3", {{"ab_seg1", "A "}, {"ab_segb", "BE"}}},  // 1 kept
        {kYesterday, kClassA, "01 ", "S1", {}},                                      // 2 all blank
        {kYesterday, kClassA, "03 ", "S3", {{"ab_seg2", "B "}}},                     // 3 duplicate
        {kYesterday, kClassA, "02 ", "S2", {{"ab_sega", "DC"}, {"ab_seg1", "B "}}},  // 4 kept as is
        {kYesterday, kClassA, "03 ", "S3", {{"ab_seg3", "AC"}}},                     // 5 duplicate
        {kYesterday, kClassA, "   ", "S9", {{"ab_seg1", "A "}}},                     // 6 no seat
        {kYesterday, "     ", "04 ", "S4", {{"ab_seg1", "A "}}},                     // 7 no class
        {QDate(), kClassA, "04 ", "S4", {{"ab_seg1", "A "}}},                        // 8 no date
        {lastYear, kClassA, "03 ", "S3", {{"ab_segd", "B "}, {"ab_segc", "A "}}},    // 9 other year
        {kYesterday, kClassB, "03 ", "S3", {{"ab_seg9", "AG"}}},  // 10 other class
        {kYesterday, kClassA, "05 ", "S5", {}},                   // 11 all blank
        {kYesterday, kClassA, "05 ", "S5", {{"ab_seg4", "A "}}},  // 12 kept
    };
    for (const AbsenceRow& r : rows) {
        addAbsence(r);
    }
    // The form's table state, which the clean-up leaves as it was.
    auto c = data::use(*ws_, ab::table(), QStringLiteral("absence"));
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE((*c)->goTo(4).ok());

    auto r = cleanUpAbsence(*ws_, ui_);
    ASSERT_TRUE(r.ok()) << r.status().toString().toStdString();
    EXPECT_TRUE(r->ran);
    EXPECT_EQ(r->blank, 2u);
    EXPECT_EQ(r->blankKey, 3u);
    EXPECT_EQ(r->duplicate, 2u);
    EXPECT_EQ(r->slotsMended, 2u);
    ASSERT_EQ(ui_.messages().size(), 2u);
    EXPECT_EQ(ui_.messages()[1],
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question, lib::Buttons::Ok,
                            QStringLiteral("共清除     2筆多餘記錄")}));
    EXPECT_EQ((*c)->order(), QStringLiteral("absence"));
    EXPECT_EQ((*c)->recno(), 4u);

    auto t = table("absence");
    std::vector<engine::RecNo> live;
    for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
        if (!t->isDeleted(n)) {
            live.push_back(n);
        }
    }
    EXPECT_EQ(live, (std::vector<engine::RecNo>{1, 4, 9, 10, 12}));
    auto field = [&](engine::RecNo n, const char16_t* f) {
        return t->record(n).field(f).toByteArray();
    };
    EXPECT_EQ(field(1, u"ab_segb"), "AE");  // late extra slot becomes an absence, leave kept
    EXPECT_EQ(field(1, u"ab_seg1"), "A ");
    EXPECT_EQ(field(4, u"ab_sega"), "DC");  // written in error stays
    EXPECT_EQ(field(4, u"ab_seg1"), "B ");  // a late period stays late
    EXPECT_EQ(field(9, u"ab_segd"), "A ");
    EXPECT_EQ(field(9, u"ab_segc"), "A ");

    // A second run finds nothing more.
    ui_.calls.clear();
    r = cleanUpAbsence(*ws_, ui_);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->duplicate + r->blank + r->blankKey + r->slotsMended, 0u);
    EXPECT_EQ(ui_.messageTexts().back(), QStringLiteral("共清除     0筆多餘記錄"));
}

TEST_F(CleanupTest, OpensTheTableWhenNoFormHasItOpen) {
    addAbsence({kYesterday, kClassA, "01 ", "S1", {{"ab_seg1", "A "}}});
    addAbsence({kYesterday, kClassA, "01 ", "S1", {{"ab_seg1", "B "}}});
    auto r = cleanUpAbsence(*ws_, ui_);
    ASSERT_TRUE(r.ok()) << r.status().toString().toStdString();
    EXPECT_EQ(r->duplicate, 1u);
    EXPECT_EQ(absenceRows().size(), 1u);
}

}  // namespace
}  // namespace lumhold::attendance
