// The weekly statistics: the week look-up in the calendar, the entry-date and fact-date
// bases, the classes of the list, withdrawn and unplaced students, the order by class and
// seat and the two layouts.
#include "award_print_school.h"

#include "awards/awpuwk.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;

namespace {

class WeeklyTest : public AwardPrintSchool {
  protected:
    void SetUp() override {
        AwardPrintSchool::SetUp();
        // Weeks 03 to 05 of 115/1 begin on Monday 2026-09-14; week 03 of 115/2 elsewhere.
        for (int w = 3; w <= 5; ++w) {
            addWeek("15", 1, w, QDate(2026, 9, 14).addDays(7 * (w - 3)));
        }
        addWeek("15", 2, 3, QDate(2027, 3, 1));
        markClasses();
    }
    void addWeek(const char* year, int ul, int week, const QDate& monday) {
        auto t = table("weekday");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"w_year", year).ok());
        ASSERT_TRUE(r.setNumber(u"w_ul", ul).ok());
        ASSERT_TRUE(r.setText(u"w_order", QByteArray::number(week).rightJustified(2, '0')).ok());
        for (int d = 1; d <= 6; ++d) {
            ASSERT_TRUE(r.setDate(QStringLiteral("w_date%1").arg(d), monday.addDays(d - 1)).ok());
        }
        ASSERT_TRUE(t->append(r).ok());
    }
    void markClasses() {
        auto t = table("class");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            const QByteArrayView no = r.view().field(u"cl_no");
            if (no == "15301111" || no == "15301121") {
                ASSERT_TRUE(r.setText(u"cl_mark2", "1").ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    std::unique_ptr<AwPuWk> open() {
        auto f = AwPuWk::open(*ws_, ui_);
        EXPECT_TRUE(f.ok());
        return f.ok() ? std::move(*f) : nullptr;
    }
};

TEST_F(WeeklyTest, WeeksLookUpMondayAndSaturdayOfTheCurrentTerm) {
    auto f = open();
    EXPECT_EQ(f->lookUpWeek(QStringLiteral(" 3"), true), QDate(2026, 9, 14));
    EXPECT_EQ(f->lookUpWeek(QStringLiteral("05"), false), QDate(2026, 10, 3));
    EXPECT_EQ(f->lookUpWeek(QString(), true), std::nullopt);
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    EXPECT_EQ(f->lookUpWeek(QStringLiteral("7"), false), std::nullopt);
    EXPECT_EQ(ui_.messageTexts(), QStringList{"找不到指定的啟始週次15107"});
}

TEST_F(WeeklyTest, EntryOrFactDateOfTheListedClassesByClassAndSeat) {
    // Happened in week 01 but entered in week 04: listed by entry date only.
    addAw("151003", student(kClassA, 3), "  1   ", ' ', QDate(2026, 9, 1), {}, kClassA, {},
          QDate(2026, 9, 22));
    addAw("151004", student(kClassB, 3), "   1  ", ' ', QDate(2026, 9, 23), {}, kClassB, {},
          QDate(2026, 9, 23));  // withdrawn: listed
    addAw("151004", student(kClassA, 1), "      ", '6', QDate(2026, 9, 23), {}, kClassA, {},
          QDate(2026, 9, 23));  // status 6: blank words
    addAw("151004", "15S99001", "     1", ' ', QDate(2026, 9, 23), {}, kClassA, {},
          QDate(2026, 9, 23));  // in no seat list: left out without a box
    addAw("151004", student(kClassC, 1), "     1", ' ', QDate(2026, 9, 23), {}, kClassC, {},
          QDate(2026, 9, 23));  // class not listed
    addAw("141004", student(kClassA, 2), "     1", ' ', QDate(2026, 9, 23), {}, kClassA, {},
          QDate(2026, 9, 23));  // another year's sheet
    auto f = open();
    f->options.from = *f->lookUpWeek(QStringLiteral("4"), true);
    f->options.to = *f->lookUpWeek(QStringLiteral("4"), false);
    ASSERT_TRUE(f->run());
    f->options.basis = DateBasis::Fact;
    f->options.pagePerClass = false;
    ASSERT_TRUE(f->run());
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    ASSERT_EQ(writer_->layouts(), (QStringList{"awpulst1a", "awpulst2a"}));
    const output::RecordedReport& byEntry = writer_->runs[0];
    EXPECT_EQ(column(byEntry, "sc_stno"),
              (QStringList{student(kClassA, 1), student(kClassA, 3), student(kClassB, 3)}));
    EXPECT_EQ(column(byEntry, "awpu"), (QStringList{"", "嘉獎壹次", "大過壹次"}));
    EXPECT_EQ(byEntry.values.value("t_from"), "115/09/21");
    EXPECT_EQ(byEntry.values.value("t_to"), "115/09/26");
    EXPECT_EQ(byEntry.values.value("t_basis"), "輸入日期");
    EXPECT_EQ(byEntry.values.value("t_office"), "生活輔導組");
    EXPECT_EQ(byEntry.pages.size(), 2u);
    EXPECT_EQ(column(writer_->runs[1], "sc_stno"),
              (QStringList{student(kClassA, 1), student(kClassB, 3)}));
    EXPECT_EQ(writer_->runs[1].pages.size(), 1u);
}

TEST_F(WeeklyTest, EmptyDatesStop) {
    auto f = open();
    EXPECT_FALSE(f->run());
    f->options.from = QDate(2026, 9, 14);
    EXPECT_FALSE(f->run());
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{"請先填入啟始週次或日期", "請先填入截止週次或日期"}));
}

}  // namespace
