// The timetable tools on a small school: which column a lesson slot names, the rebuild
// of the work table, the period count of a class-day, and "殺" clearing marks outside
// the lessons (passing over a class the timetable has nothing for).
#include "attendance/timetable.h"

#include "data/timetable.h"
#include "school_fixture.h"

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::AbsenceRow;
using testing::kClassA;
using testing::kClassB;
using testing::kClassC;
using testing::kClassIdle;
namespace tt = data::timetable;
using text::Result;

// Dates of the week of 2026-10-05 (a Monday).
const QDate kMonday(2026, 10, 5);
const QDate kTuesday(2026, 10, 6);
const QDate kWednesday(2026, 10, 7);
const QDate kSunday(2026, 10, 11);

// Each test gets its own small timetable in `ws_`. The lessons are written in SetUp, but the work
// table is not built there, so a test that needs it has to call `rebuildWorkTable` itself.
class TimetableTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the lessons would be written to a school that was not set up.
        if (HasFatalFailure()) {
            return;
        }
        // Class A: 數學 on Tuesday periods 1-4 and 6-7, 英文 on Tuesday 3 (read later, so
        // it wins) and Wednesday 1; slots naming no column are passed over.
        lesson("15301111", "MATH1", "T0001", "T0002",
               {"21", "22", "23", "24", "26", "27", "09", "71", "2X"});
        lesson("15301111", "ENGL1", "T0003", "", {"23", "31"});
        // Class C: every period of Monday.
        lesson("15301211", "PHYS1", "T0004", "", {"11", "12", "13", "14", "15", "16", "17", "18"});
        // A class of last term: not in the work table.
        lesson("14301111", "OLD01", "T0009", "", {"11"});
        // A full class number is the year, the five-digit class and the semester: "15" + "30111" +
        // "1" gives "15301111". The class "14301111" therefore belongs to another year, although
        // its middle part is the same.
        term_ = data::Term{QStringLiteral("15"), QStringLiteral("1")};
    }

    // Appends one lesson record. The fatal assertions return from this helper but not from its
    // caller, so SetUp goes on to the next lesson after a failure. Records are stored in call
    // order, which decides who wins a slot named twice.
    void lesson(const char* clNo, const char* course, const char* sir, const char* sir1,
                std::initializer_list<const char*> slotTexts) {
        auto t = table("table");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"ta_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"ta_clno", course).ok());
        ASSERT_TRUE(r.setText(u"ta_sr_no", sir).ok());
        ASSERT_TRUE(r.setText(u"ta_sr_no1", sir1).ok());
        // Slot fields are numbered from 1. Those past the end of `slotTexts` keep the content of
        // the blank record.
        int n = 1;
        for (const char* s : slotTexts) {
            ASSERT_TRUE(r.setText(tt::slotField(n++), s).ok());
        }
        ASSERT_TRUE(t->append(r).ok());
    }

    // The work table's rows as cl_no -> {field -> text}, read from the file.
    std::vector<std::pair<QByteArray, std::map<QString, QByteArray>>> workRows() {
        std::vector<std::pair<QByteArray, std::map<QString, QByteArray>>> out;
        // The workspace's own cursor on the work table is closed before the table is opened again
        // for reading.
        ws_->close(u"clcrtmp");
        auto t = table("clcrtmp");
        // Record numbers start at 1, and the count includes deleted records, which are skipped
        // below. If the table can't be opened the result is an empty list.
        for (engine::RecNo n = 1; t != nullptr && n <= t->recordCount(); ++n) {
            if (t->isDeleted(n)) {
                continue;
            }
            const engine::RecordView r = t->record(n);
            std::map<QString, QByteArray> filled;
            // Field 0 is the class number and becomes the key of the row, so the period columns
            // start at 1.
            for (int f = 1; f < r.layout().fieldCount(); ++f) {
                // Blank columns are left out, so a free period shows as a missing key. Trimming
                // serves this test alone: the stored text keeps its padding, and comparisons have
                // to include the trailing blanks.
                if (QByteArray(r.field(f).toByteArray()).trimmed().size() > 0) {
                    filled[r.layout().field(f).def.name.toLower()] = r.field(f).toByteArray();
                }
            }
            out.emplace_back(r.field(0).toByteArray(), filled);
        }
        return out;
    }

    data::Term term_;
};

// A slot is two characters, a weekday from 1 to 6 and a period from 1 to 9. A text that is too
// short, holds a letter or has a digit out of range gives no cell and no error.
TEST(TimetableLayout, LessonSlotsNameColumnsOnlyThroughTheFixedTable) {
    struct Case {
        const char* slot;
        std::optional<tt::Cell> cell;
        const char* field;
    };
    const Case cases[] = {
        {"23", tt::Cell{2, 3}, "p23"}, {"11", tt::Cell{1, 1}, "p11"}, {"69", tt::Cell{6, 9}, "p69"},
        {"19", tt::Cell{1, 9}, "p19"}, {"01", std::nullopt, ""},      {"71", std::nullopt, ""},
        {"20", std::nullopt, ""},      {"2A", std::nullopt, ""},      {"  ", std::nullopt, ""},
        {"2", std::nullopt, ""},       {"", std::nullopt, ""},        {"p2", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const auto cell = tt::slotCell(QByteArrayView(c.slot));
        EXPECT_EQ(cell, c.cell);
        // `field` is compared for slots that name a cell; the empty strings in the other cases are
        // fillers.
        if (cell) {
            EXPECT_STREQ(tt::workField(cell->weekday, cell->period), c.field);
        }
    }
    // Weekday 0 has columns in the work table although the slot "01" names no cell. The two
    // functions thus accept different ranges, and a lesson can't fill a Sunday column.
    EXPECT_STREQ(tt::workField(0, 1), "p01");
    EXPECT_EQ(tt::workField(7, 1), nullptr);
    EXPECT_EQ(tt::workField(1, 0), nullptr);
    // One field for the class number and nine periods for each of seven weekdays: 1 + 7 * 9 = 64.
    EXPECT_EQ(tt::workTable().fields.size(), 1u + 7 * 9);
}

TEST_F(TimetableTest, RebuildGivesOneRowPerClassOfTheTermFilledFromItsLessons) {
    // A row left from an earlier rebuild goes.
    {
        auto t = table("clcrtmp");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"cl_no", "14309991").ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    // The class table as a form left it: limited to one class, standing on it.
    Result<engine::Cursor*> klass = data::use(*ws_, u"class");
    ASSERT_TRUE(klass.ok());
    ASSERT_TRUE((*klass)->setOrder(u"gradept").ok());
    (*klass)->setFilter([](const engine::RecordView& r) { return r.field(0) == "15301121"; });
    ASSERT_TRUE((*klass)->first().ok());
    // The rebuild has to go through all classes of the term in spite of the filter, then leave
    // this cursor on the same record with its filter still set. A form standing on the class table
    // would otherwise lose its place.
    const engine::RecNo before = (*klass)->recno();

    Result<RebuildCounts> r = rebuildWorkTable(*ws_, term_);
    ASSERT_TRUE(r.ok()) << r.status().toString().toStdString();
    EXPECT_EQ((*klass)->recno(), before);
    EXPECT_TRUE((*klass)->hasFilter());

    const auto rows = workRows();
    std::vector<QByteArray> classes;
    for (const auto& [clNo, filled] : rows) {
        classes.push_back(clNo);
    }
    // Running or not, in gradept order; not last term's, not the other semester's.
    EXPECT_EQ(classes, (std::vector<QByteArray>{"15301111", "15301121", "15301131", "15301211"}));
    const auto& a = rows[0].second;
    // A cell joins the course and both teachers, five characters each. A lesson without a second
    // teacher still takes 15 characters, as the five trailing blanks of `english` show.
    const QByteArray math = "MATH1T0001T0002";
    const QByteArray english = "ENGL1T0003     ";
    // The whole map is compared, so a column filled by mistake from "09", "71" or "2X" would fail
    // here too.
    EXPECT_EQ(a, (std::map<QString, QByteArray>{{"p21", math},
                                                {"p22", math},
                                                {"p23", english},
                                                {"p24", math},
                                                {"p26", math},
                                                {"p27", math},
                                                {"p31", english}}));
    EXPECT_TRUE(rows[1].second.empty());  // class B has no lessons
    EXPECT_EQ(rows[3].second.size(), 8u);
}

TEST_F(TimetableTest, PeriodCountStopsAtTheFirstFreePeriod) {
    ASSERT_TRUE(rebuildWorkTable(*ws_, term_).ok());
    struct Case {
        const char* clNo;
        QDate date;
        // An empty optional means that there is no answer, which is not the same as a count of 0
        // for a class that has a row but no lesson that day.
        std::optional<int> count;
    };
    const Case cases[] = {
        {"15301111", kTuesday, 4},             // 1-4 and 6-7: the free 5th ends it
        {"15301111", kWednesday, 1},           //
        {"15301111", kMonday, 0},              //
        {"15301111", kSunday, 0},              // no lesson names a Sunday
        {"15301211", kMonday, 8},              // at most 8
        {"15301121", kTuesday, 0},             // a class without lessons
        {"15309991", kTuesday, std::nullopt},  // no row: no answer
        {"15301111", QDate(), std::nullopt},   //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clNo) + " " + c.date.toString().toStdString());
        Result<std::optional<int>> n = periodCount(*ws_, QByteArray(c.clNo), c.date);
        ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
        EXPECT_EQ(*n, c.count);
    }
}

// The lessons of class A are stored, but the count is taken from the work table, which nothing has
// filled yet. That is a successful call without a value, not an error.
TEST_F(TimetableTest, PeriodCountBeforeAnyRebuildHasNoAnswer) {
    Result<std::optional<int>> n = periodCount(*ws_, QByteArray("15301111"), kTuesday);
    ASSERT_TRUE(n.ok());
    EXPECT_FALSE(n->has_value());
}

TEST_F(TimetableTest, CheckClearsMarksOutsideTheLessonsAndPassesOverClassesWithout) {
    // Builds a record marked in all nine periods and in two of the four lettered slots, so that
    // one row shows both what is cleared and what is kept.
    auto all = [](const char* code) {
        std::map<QString, QByteArray> m;
        for (int p = 1; p <= 9; ++p) {
            m[data::absence::periodField(p)] = code;
        }
        m[QStringLiteral("ab_sega")] = "A ";
        m[QStringLiteral("ab_segd")] = "AC";
        return m;
    };
    const QByteArray stA = testing::studentOf(kClassA, 1).toLatin1();
    addAbsence({kTuesday, kClassA, "01 ", stA, all("A ")});
    addAbsence({kSunday, kClassA, "02 ", stA, {{"ab_seg1", "B "}, {"ab_seg2", "AC"}}});
    addAbsence({kWednesday, kClassA, "03 ", stA, {{"ab_sega", "A "}, {"ab_segb", "A "}}});
    addAbsence({kTuesday, kClassB, "01 ", stA, all("A ")});            // no lessons at all
    addAbsence({kTuesday, "30199", "01 ", stA, all("A ")});            // no class of the term
    addAbsence({kTuesday, kClassA, "   ", stA, {{"ab_seg1", "A "}}});  // blank seat
    addAbsence({QDate(), kClassA, "04 ", stA, {{"ab_seg1", "A "}}});   // blank date

    // After No, all seven records remain, including the two with a blank seat or date. Removing
    // those is part of the confirmed run as well.
    ui_.answers = {lib::Answer::No};
    Result<CheckCounts> no = periodCheck(*ws_, ui_, term_);
    ASSERT_TRUE(no.ok());
    EXPECT_FALSE(no->ran);
    EXPECT_EQ(absenceRows().size(), 7u);

    ui_.answers = {lib::Answer::Yes};
    Result<CheckCounts> r = periodCheck(*ws_, ui_, term_);
    ASSERT_TRUE(r.ok()) << r.status().toString().toStdString();
    EXPECT_EQ(r->keyless, 2u);
    EXPECT_EQ(r->passedOver, 1u);
    // On Tuesday class A has lessons in 1-4, 6 and 7, so the marks in 5 and 8 go; period 9 is not
    // checked. The Sunday record loses both of its marks, which makes 2 + 2 = 4. The Wednesday
    // record has marks in lettered slots alone and loses none.
    EXPECT_EQ(r->cleared, 4u);
    const std::vector<lib::Message> boxes = ui_.messages();
    // The declined run shows its question and no report; the confirmed run shows the question and
    // the report. Index 1 is therefore the second question.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1], (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Information,
                                      lib::Buttons::YesNo, timetableText::checkQuestion()}));
    EXPECT_EQ(boxes[2], (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question,
                                      lib::Buttons::Ok, QStringLiteral("共刪除   4節")}));

    struct Expect {
        QDate date;
        QByteArray class5;
        QByteArray seat;
        const char* field;
        QByteArray code;
    };
    // "none" is what `code` gives when no record is found, as opposed to two blanks for an emptied
    // cell. The last two rows use it to show that the keyless records are gone.
    const Expect expected[] = {
        {kTuesday, kClassA, "01 ", "ab_seg4", "A "},
        {kTuesday, kClassA, "01 ", "ab_seg5", "  "},
        {kTuesday, kClassA, "01 ", "ab_seg6", "A "},
        {kTuesday, kClassA, "01 ", "ab_seg7", "A "},
        {kTuesday, kClassA, "01 ", "ab_seg8", "  "},
        {kTuesday, kClassA, "01 ", "ab_seg9", "A "},
        {kTuesday, kClassA, "01 ", "ab_sega", "A "},
        {kTuesday, kClassA, "01 ", "ab_segd", "AC"},
        {kSunday, kClassA, "02 ", "ab_seg1", "  "},
        {kSunday, kClassA, "02 ", "ab_seg2", "  "},
        {kWednesday, kClassA, "03 ", "ab_sega", "A "},
        {kWednesday, kClassA, "03 ", "ab_segb", "A "},
        {kTuesday, kClassB, "01 ", "ab_seg5", "A "},
        {kTuesday, kClassB, "01 ", "ab_seg8", "A "},
        {kTuesday, "30199", "01 ", "ab_seg8", "A "},
        {kTuesday, kClassA, "   ", "ab_seg1", "none"},
        {QDate(), kClassA, "04 ", "ab_seg1", "none"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.date.toString().toStdString() + " " + e.class5.toStdString() + " " +
                     e.seat.toStdString() + " " + e.field);
        EXPECT_EQ(code(e.date, e.class5, e.seat, QString::fromLatin1(e.field)), e.code);
    }
}

// The count is padded to four places, so 12 gets two leading blanks. A number of five digits is
// written in full and not cut.
TEST(TimetableText, CheckReportRightAlignsTheCountInFourPlaces) {
    EXPECT_EQ(timetableText::checkReport(12), QStringLiteral("共刪除  12節"));
    EXPECT_EQ(timetableText::checkReport(0), QStringLiteral("共刪除   0節"));
    EXPECT_EQ(timetableText::checkReport(12345), QStringLiteral("共刪除12345節"));
}

TEST_F(TimetableTest, RebuildButtonEndsWithItsBox) {
    ASSERT_TRUE(rebuildButton(*ws_, ui_, term_).ok());
    EXPECT_EQ(ui_.messages().back(), (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question,
                                                   lib::Buttons::Ok, QStringLiteral("清查完畢")}));
}

}  // namespace
}  // namespace lumhold::attendance
