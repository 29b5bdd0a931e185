// The gate-control form's work on a small school: the look-up and its status text, the
// once-a-day record (also from two processes at once), the in-place edits, the deletes,
// the print range and both prints' cells through the recording spreadsheet.
#include "services/gate.h"

#include "data/late.h"
#include "gate_fixture.h"
#include "lib/templates.h"
#include "output/recording_spreadsheet.h"

#include "engine/support/engine_fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <set>

namespace lumhold::services {
namespace {

using testing::GateSchool;
using testing::kNow;

// Each test gets a freshly opened gate on the fixture's school. Outcomes are checked from three
// sides: the values the gate returns, the calls recorded in `ui_`, and the table itself, either
// through `listed()` (the current student only) or `stored()` (the records of every student).
class Gate_ : public GateSchool {
  protected:
    // The base set-up has to come first, because `Gate::open` takes the workspace and message
    // recorder as arguments. A failed open ends the set-up here with the status text, before the
    // result is dereferenced.
    void SetUp() override {
        GateSchool::SetUp();
        auto g = Gate::open(*ws_, ui_);
        ASSERT_TRUE(g.ok()) << g.status().message().toStdString();
        gate_ = std::move(*g);
    }

    // The shown records of the current student: "yyyy-mm-dd hh:mm".
    std::vector<QString> listed() {
        // Rows come in the cursor's current order and limitation, so this vector checks sorting
        // and filtering as well as content. The date is read through its field index and turned
        // into ISO text; the time is taken as stored.
        std::vector<QString> out;
        engine::Cursor& c = gate_->late();
        const std::vector<engine::RecNo> rows = c.rows().value();
        for (engine::RecNo n : rows) {
            const engine::RecordView r = c.table().record(n);
            out.push_back(r.date(c.fieldIndex(u"l_date")).value().toString(Qt::ISODate) +
                          QLatin1Char(' ') + QString::fromLatin1(r.field(u"intime")));
        }
        return out;
    }

    // Leaves `number` as the current student, so a later `listed()` or `record()` refers to that
    // student until another look-up. It expects a new record to be written, so it cannot be used
    // for a day that already has one.
    void recordOn(const QString& number, const QDate& day, const QString& time) {
        ASSERT_TRUE(*gate_->lookUp(number));
        ASSERT_EQ(*gate_->record(day, time), Gate::Recorded::Written);
    }

    // Owned through a pointer so that a test can drop the gate before its end, as the two-process
    // test does before it closes the workspace.
    std::unique_ptr<Gate> gate_;
};

// Opening alone must create late.dbf together with the tags `intime` and `prn1`. No student is
// current yet, and the list is then empty instead of showing everybody's records.
TEST_F(Gate_, OpeningMakesTheMissingTableWithItsTags) {
    ASSERT_TRUE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("late.dbf"))));
    EXPECT_NE(gate_->late().source().tag(u"intime"), nullptr);
    EXPECT_NE(gate_->late().source().tag(u"prn1"), nullptr);
    EXPECT_FALSE(gate_->student());
    EXPECT_TRUE(listed().empty());
}

// The typed number is filled up with blanks to eight characters and compared whole. So "114A00"
// becomes "114A00  " and does not match "114A0005", and the leading blank of " 115001" is kept and
// makes the look-up fail. The boxes show the filled-up form.
TEST_F(Gate_, LookUpShowsClassSeatNameAndRegisterStatus) {
    struct Case {
        const char* name;
        QString typed;
        bool found;
        QString status;
        QString box;  // the stop box, if any
    };
    // Being found and being on the register are separate: 115002 and 113003 are found although
    // their status says 無學籍. Without a class row the status drops both class and seat and starts
    // with the name, as for 115004.
    const Case cases[] = {
        {"enrolled", "115001", true, "機械一忠-01-王小明\n(在學中)", ""},
        {"blanks around are kept as typed", " 115001", false, "", "找不到學號：【 115001 】"},
        {"missing from the register", "115002", true, "機械一忠-02-林美玲\n(無學籍)", ""},
        {"left school", "113003", true, "機械三忠-03-陳志強\n(無學籍)", ""},
        {"class row missing", "115004", true, "張家豪\n(在學中)", ""},
        {"only last year's seat", "114009", false, "", "找不到學號：【114009  】"},
        {"eight characters", "114A0005", true, "機械二忠-05-李淑芬\n(在學中)", ""},
        {"six of eight", "114A00", false, "", "找不到學號：【114A00  】"},
    };
    for (const Case& c : cases) {
        // The recorder collects calls until it is cleared, so without this a box from an earlier
        // case would be counted in the next one.
        ui_.calls.clear();
        const auto found = gate_->lookUp(c.typed);
        ASSERT_TRUE(found.ok()) << c.name;
        EXPECT_EQ(*found, c.found) << c.name;
        EXPECT_EQ(gate_->status(), c.status) << c.name;
        EXPECT_EQ(bool(gate_->student()), c.found) << c.name;
        // A case without a box demands that the user interface was not called at all, which is
        // stricter than finding no message.
        if (c.box.isEmpty()) {
            EXPECT_TRUE(ui_.calls.empty()) << c.name;
        } else {
            ASSERT_EQ(ui_.messages().size(), 1u) << c.name;
            EXPECT_EQ(ui_.messages()[0],
                      (lib::Message{"訊息視窗", lib::Icon::Stop, lib::Buttons::Ok, c.box}))
                << c.name;
        }
    }
    // The current student's class and seat, trimmed.
    ASSERT_TRUE(*gate_->lookUp(QStringLiteral("115001")));
    // The number keeps its filling blanks ("115001  ") while the seat loses them ("01", though the
    // record stores "01 "). Code that compares these values with table fields has to allow for the
    // difference.
    EXPECT_EQ(*gate_->student(), (GateStudent{"115001  ", "15301111", "01"}));
}

// A blank box is not a failed look-up. Both return false, but here the current student stays and
// no message appears, whereas an unknown number clears the student.
TEST_F(Gate_, EmptyNumberBoxDoesNothing) {
    ASSERT_TRUE(*gate_->lookUp(QStringLiteral("115001")));
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        EXPECT_FALSE(*gate_->lookUp(typed));
        EXPECT_TRUE(gate_->student());  // the student stays
    }
    EXPECT_TRUE(ui_.calls.empty());
}

// The key of the rule is student plus record date, so the same student may be recorded again once
// the date is changed. The steps build on each other, and each count below depends on the records
// written before it.
TEST_F(Gate_, OneRecordAStudentADay) {
    const QDate today = kNow.date();
    // The seconds are cut off on writing: 07:42:05 is stored as 07:42. The class code and seat in
    // the record come from the look-up, not from the caller.
    recordOn(QStringLiteral("115001"), today, QStringLiteral("07:42:05"));
    EXPECT_EQ(stored(), (std::vector<QString>{"20261007|07:42|15301111|01 |115001  "}));

    // The refusal is an ordinary result with a message, not an error status, and the first time of
    // the day is not overwritten by 07:50.
    EXPECT_EQ(*gate_->record(today, QStringLiteral("07:50:00")), Gate::Recorded::AlreadyToday);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("今日已有記錄!")});
    EXPECT_EQ(stored().size(), 1u);

    // The record date box changed to another day.
    EXPECT_EQ(*gate_->record(today.addDays(-1), QStringLiteral("07:50:00")),
              Gate::Recorded::Written);
    // The record for 10-06 was written second but is listed first, so the list goes by date and
    // not by the order of writing. That is why `back()` below gives the record of 10-07.
    EXPECT_EQ(listed(), (std::vector<QString>{"2026-10-06 07:50", "2026-10-07 07:42"}));

    // A deleted record is no record of the day.
    ASSERT_TRUE(*gate_->deleteRecord(gate_->late().rows().value().back()));
    EXPECT_EQ(*gate_->record(today, QStringLiteral("07:55:00")), Gate::Recorded::Written);

    // A failed look-up leaves no student to record.
    ui_.calls.clear();
    EXPECT_FALSE(*gate_->lookUp(QStringLiteral("999999")));
    // The failed look-up must empty the list too; otherwise the records of 115001 would still be
    // shown with no student current.
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(*gate_->record(today.addDays(-2), QStringLiteral("07:55:00")),
              Gate::Recorded::NoStudent);
    // Two records remain: 10-06 and the second one of 10-07. The deleted one is not counted, and
    // the attempt without a student added nothing.
    EXPECT_EQ(stored().size(), 2u);

    // A leaver can still be recorded.
    recordOn(QStringLiteral("113003"), today, QStringLiteral("07:43:00"));
    EXPECT_EQ(listed(), (std::vector<QString>{"2026-10-07 07:43"}));
}

// A refused entry gives an ok status holding false, plus a box that says why; an accepted one
// gives true and no box. The date is typed in the year form of the boxes, so 115/10/04 means
// 2026-10-04.
TEST_F(Gate_, InPlaceEditsAreCheckedAndWritten) {
    const QDate today = kNow.date();
    recordOn(QStringLiteral("115001"), today, QStringLiteral("07:42:05"));
    ASSERT_EQ(*gate_->record(today.addDays(-1), QStringLiteral("07:40:00")),
              Gate::Recorded::Written);
    // This record of another student on 10-04 is there to show that the duplicate check looks only
    // at the edited record's own student. It also makes 115002 current, hence the look-up of
    // 115001 that follows.
    recordOn(QStringLiteral("115002"), today.addDays(-3), QStringLiteral("07:41:00"));
    ASSERT_TRUE(*gate_->lookUp(QStringLiteral("115001")));
    // The record number is taken once and used for all the cases, since it still names the same
    // record after its date changes and it moves to another place in the list.
    const engine::RecNo todays = gate_->late().rows().value().back();
    ui_.calls.clear();

    struct Case {
        const char* name;
        const char* field;
        QString typed;
        bool written;
        QString box;
    };
    // The cases run in this order on one record and keep their effect. The last one relies on the
    // one before: the record already stands on 10-04, and typing that day again must not make it a
    // duplicate of itself.
    const Case cases[] = {
        {"time", "intime", "07:58", true, ""},
        {"no time", "intime", "7:5", false, "時間請輸入「時:分」，如 07:45"},
        {"hour past 23", "intime", "24:00", false, "時間請輸入「時:分」，如 07:45"},
        {"no date", "l_date", "115/02/30", false, "日期不正確，請輸入如 115/09/01 的日期"},
        {"blank date", "l_date", "", false, "日期不正確，請輸入如 115/09/01 的日期"},
        {"a day that has a record", "l_date", "115/10/06", false, "此學生該日已有記錄!"},
        {"another student's day", "l_date", "115/10/04", true, ""},
        {"the same day again", "l_date", "115/10/04", true, ""},
    };
    for (const Case& c : cases) {
        ui_.calls.clear();
        const auto done = gate_->edit(todays, QString::fromLatin1(c.field), c.typed);
        ASSERT_TRUE(done.ok()) << c.name;
        EXPECT_EQ(*done, c.written) << c.name;
        EXPECT_EQ(ui_.messageTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box})
            << c.name;
    }
    // Only the accepted edits are left: the time 07:58 and the day 10-04. The edited record now
    // comes before the untouched one of 10-06, so the list follows the new date.
    EXPECT_EQ(listed(), (std::vector<QString>{"2026-10-04 07:58", "2026-10-06 07:40"}));
}

// 115002 is recorded first so that 115001 is the current student afterwards. Its three records are
// then in `mine`, oldest first, with `mine[0]` being 10-05 at 07:41.
TEST_F(Gate_, DeletesAskAndTouchOnlyTheirRecords) {
    const QDate today = kNow.date();
    recordOn(QStringLiteral("115002"), today, QStringLiteral("07:30:00"));
    recordOn(QStringLiteral("115001"), today, QStringLiteral("07:42:00"));
    ASSERT_EQ(*gate_->record(today.addDays(-1), QStringLiteral("07:40:00")),
              Gate::Recorded::Written);
    ASSERT_EQ(*gate_->record(today.addDays(-2), QStringLiteral("07:41:00")),
              Gate::Recorded::Written);
    const std::vector<engine::RecNo> mine = gate_->late().rows().value();
    ASSERT_EQ(mine.size(), 3u);

    ui_.answers = {lib::Answer::No};
    // Answering No returns false and keeps the record, so the same record number can be used again
    // for the Yes that follows.
    EXPECT_FALSE(*gate_->deleteRecord(mine[0]));
    ui_.answers = {lib::Answer::Yes};
    EXPECT_TRUE(*gate_->deleteRecord(mine[0]));
    EXPECT_EQ(listed(), (std::vector<QString>{"2026-10-06 07:40", "2026-10-07 07:42"}));
    // Record number 0 stands for no record and returns false without a question. The total of four
    // boxes further down would be five if it asked.
    EXPECT_FALSE(*gate_->deleteRecord(0));  // an empty list

    ui_.answers = {lib::Answer::No};
    // The result is the number of records deleted: 0 after a No, and 2 after a Yes because one of
    // the three has already gone.
    EXPECT_EQ(*gate_->deleteStudent(), 0);
    ui_.answers = {lib::Answer::Yes};
    EXPECT_EQ(*gate_->deleteStudent(), 2);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(stored(), (std::vector<QString>{"20261007|07:30|15301111|02 |115002  "}));
    const std::vector<lib::Message> boxes = ui_.messages();
    // Two questions for the single record and two for the whole student. The two kinds differ only
    // in their text, so the first and the last box are compared in full.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], (lib::Message{"訊息視窗", lib::Icon::Question, lib::Buttons::YesNo,
                                      "您確定刪除此筆資料嗎?"}));
    EXPECT_EQ(boxes[3], (lib::Message{"訊息視窗", lib::Icon::Question, lib::Buttons::YesNo,
                                      "您確定刪除此學生的所有資料嗎?"}));
}

// Both limits are inclusive, and an empty one leaves that side open. A record with a blank date is
// taken only when there is no limit at all; a single limit on either side already shuts it out.
TEST(GateRange, TextAndDatesTaken) {
    const QDate a(2026, 9, 1);
    const QDate b(2026, 9, 30);
    struct Case {
        const char* name;
        GateRange range;
        QString text;
        std::vector<bool> taken;  // 08-31, 09-01, 09-15, 09-30, 10-01, blank date
    };
    // When every date is ticked the two dates are ignored even though they are filled in. A start
    // after the end is neither swapped nor refused: the text shows it as typed and no day fits.
    const Case cases[] = {
        {"every date ticked", {true, a, b}, "統計日期：<全部>", {1, 1, 1, 1, 1, 1}},
        {"both boxes empty", {false, {}, {}}, "統計日期：<全部>", {1, 1, 1, 1, 1, 1}},
        {"no start", {false, {}, b}, "統計日期：<115/09/30   以前>", {1, 1, 1, 1, 0, 0}},
        {"no end", {false, a, {}}, "統計日期：<115/09/01   以後>", {0, 1, 1, 1, 1, 0}},
        {"both", {false, a, b}, "統計日期：<115/09/01  至  115/09/30>", {0, 1, 1, 1, 0, 0}},
        {"start after end",
         {false, b, a},
         "統計日期：<115/09/30  至  115/09/01>",
         {0, 0, 0, 0, 0, 0}},
    };
    // The order must match the columns of `taken`, because the loop pairs the two by index.
    const QDate days[] = {QDate(2026, 8, 31), a,      QDate(2026, 9, 15), b,
                          QDate(2026, 10, 1), QDate()};
    for (const Case& c : cases) {
        EXPECT_EQ(rangeText(c.range), c.text) << c.name;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(inRange(c.range, days[i]), c.taken[size_t(i)]) << c.name << " " << i;
        }
    }
}

// Adds the templates and a fixed set of six records to the open gate. Both prints are checked
// against these records, so a change here alters the expected rows and counts of several tests
// below.
class GatePrints : public Gate_ {
  protected:
    void SetUp() override {
        Gate_::SetUp();
        // The templates must be in place before a print, because a print that cannot find its
        // template asks the user for the file.
        installTemplates();
        // Stored out of print order; one of last year, one of a class without a row.
        rows(u"late", {{{"l_date", "2026-10-05"},
                        {"intime", "07:35"},
                        {"sc_no", "15301211"},
                        {"sc_clno", "05 "},
                        {"sc_stno", "114A0005"}},
                       {{"l_date", "2026-10-06"},
                        {"intime", "07:40"},
                        {"sc_no", "15301111"},
                        {"sc_clno", "02 "},
                        {"sc_stno", "115002"}},
                       {{"l_date", "2026-10-02"},
                        {"intime", "07:50"},
                        {"sc_no", "15301111"},
                        {"sc_clno", "01 "},
                        {"sc_stno", "115001"}},
                       {{"l_date", "2026-06-01"},
                        {"intime", "07:31"},
                        {"sc_no", "14301111"},
                        {"sc_clno", "09 "},
                        {"sc_stno", "114009"}},
                       {{"l_date", "2026-10-06"},
                        {"intime", "07:33"},
                        {"sc_no", "15301111"},
                        {"sc_clno", "01 "},
                        {"sc_stno", "115001"}},
                       {{"l_date", "2026-10-06"},
                        {"intime", "07:45"},
                        {"sc_no", "15309911"},
                        {"sc_clno", "04 "},
                        {"sc_stno", "777777"}}});
    }

    // Reads from row `from` down to the first row whose cells are all empty and leaves that row
    // out. A row with only some cells empty is kept. Columns are single letters counted from A, so
    // five columns read A to E.
    std::vector<QStringList> sheetRows(output::RecordingSpreadsheet& xl, int from, int columns) {
        std::vector<QStringList> out;
        for (int r = from;; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c) {
                row << xl.text(QStringLiteral("Sheet1"), QChar(u'A' + c) + QString::number(r));
            }
            if (row.join(QString()).isEmpty()) {
                return out;
            }
            out.push_back(row);
        }
    }
};

TEST_F(GatePrints, DetailListsEveryRecordOfTheRangeInClassOrder) {
    // A student is made current on purpose: the list is then limited to 115001, and the print must
    // still bring the records of everybody and set the limitation back afterwards.
    ASSERT_TRUE(*gate_->lookUp(QStringLiteral("115001")));
    lib::ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(gate_->printDetail({true, {}, {}}), lib::PrintEnd::Shown);
    output::RecordingSpreadsheet* xl = recorder.last();
    ASSERT_NE(xl, nullptr);
    EXPECT_TRUE(xl->published());
    EXPECT_TRUE(xl->templatePath().endsWith(QStringLiteral("late_item.xltx")));
    EXPECT_EQ(xl->text("Sheet1", "A1"), QStringLiteral("一佰十五學年度第一學期門禁管制統計人數表"));
    EXPECT_EQ(xl->text("Sheet1", "A2"), QStringLiteral("統計日期：<全部>"));
    // Rows go by class code, then student, then date, so 115001 appears with 10-02 before 10-06
    // although its two records are not stored together. A class without a row prints its code,
    // 15309911, and XXXXXXXX takes the place of the names of 114009 and 777777.
    EXPECT_EQ(sheetRows(*xl, 4, 5), (std::vector<QStringList>{
                                        {"舊機一忠", "114009", "XXXXXXXX", "115/06/01", "07:31"},
                                        {"機械一忠", "115001", "王小明", "115/10/02", "07:50"},
                                        {"機械一忠", "115001", "王小明", "115/10/06", "07:33"},
                                        {"機械一忠", "115002", "林美玲", "115/10/06", "07:40"},
                                        {"機械二忠", "114A0005", "李淑芬", "115/10/05", "07:35"},
                                        {"15309911", "777777", "XXXXXXXX", "115/10/06", "07:45"},
                                    }));
    // The list shows the current student's records again.
    EXPECT_EQ(listed(), (std::vector<QString>{"2026-10-02 07:50", "2026-10-06 07:33"}));
    // And the next look-up still names the class.
    ASSERT_TRUE(*gate_->lookUp(QStringLiteral("115002")));
    // The print uses the class names as well, so this look-up shows that it leaves the class table
    // usable for the status text.
    EXPECT_EQ(gate_->status(), QStringLiteral("機械一忠-02-林美玲\n(無學籍)"));
}

// Equal start and end dates take that one day. A range that fits no record still ends as Shown,
// with a sheet that has no detail rows, and not as a cancelled print.
TEST_F(GatePrints, DetailOfARangeAndOfAnEmptyRange) {
    lib::ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(gate_->printDetail({false, QDate(2026, 10, 5), QDate(2026, 10, 5)}),
              lib::PrintEnd::Shown);
    EXPECT_EQ(recorder.last()->text("Sheet1", "A2"),
              QStringLiteral("統計日期：<115/10/05  至  115/10/05>"));
    EXPECT_EQ(sheetRows(*recorder.last(), 4, 5),
              (std::vector<QStringList>{{"機械二忠", "114A0005", "李淑芬", "115/10/05", "07:35"}}));

    EXPECT_EQ(gate_->printDetail({false, QDate(2026, 10, 6), QDate(2026, 10, 5)}),
              lib::PrintEnd::Shown);
    EXPECT_TRUE(sheetRows(*recorder.last(), 4, 5).empty());
}

// Each grade has a pair of rows, names above counts, starting at rows 3, 5 and 7, with its classes
// running to the right from column B. From 10-01 on, 15301111 has one record on 10-02 and two on
// 10-06, which gives the 3 in B4.
TEST_F(GatePrints, CountsPerClassOfTheTermByGrade) {
    lib::ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(gate_->printCounts({false, QDate(2026, 10, 1), {}}), lib::PrintEnd::Shown);
    output::RecordingSpreadsheet* xl = recorder.last();
    EXPECT_TRUE(xl->templatePath().endsWith(QStringLiteral("late_stat.xltx")));
    EXPECT_EQ(xl->text("Sheet1", "A1"), QStringLiteral("一佰十五學年度第一學期門禁管制人數統計表"));
    EXPECT_EQ(xl->text("Sheet1", "A2"), QStringLiteral("統計日期：<115/10/01   以後>"));
    // Classes without records are listed with 0 instead of being left out. The record of 15309911
    // lies in the range but appears nowhere, as that code has no class row.
    const std::map<QString, QString> expected = {
        {"B3", "機械一忠"}, {"B4", "3"}, {"C3", "電機一忠"}, {"C4", "0"},
        {"B5", "機械二忠"}, {"B6", "1"}, {"B7", "機械三忠"}, {"B8", "0"},
    };
    for (const auto& [cell, value] : expected) {
        EXPECT_EQ(xl->text("Sheet1", cell), value) << cell.toStdString();
    }
    // Counts are numbers; nothing else is written (no fourth grade, no earlier term).
    EXPECT_TRUE(std::holds_alternative<double>(xl->cell("Sheet1", "C4")->value));
    // Two heading cells and the eight expected ones make ten writes; an extra class or a stray
    // cell would raise the number.
    EXPECT_EQ(xl->calls.filter(QStringLiteral("writeCell")).size(), 2 + expected.size());
    // What the print leaves: the term's classes in the order of their code.
    EXPECT_EQ(ws_->cursor(u"class")->order(), QStringLiteral("class"));
    // Five classes are counted here although only four names are on the sheet.
    EXPECT_EQ(ws_->cursor(u"class")->count().value(), 5u);
}

TEST_F(GatePrints, CountSheetWithoutFirstGradeStillFillsTheSecondGradesRows) {
    // A term whose only classes are of the second grade.
    lib::Session s = lib::session();
    // The session is copied and only its term changed; the scoped object then puts it in force for
    // the rest of this test. It has to come before the class row and the print, which belong to
    // the new term.
    s.term = *lib::makeTermKeys(115, 2, 1);
    lib::ScopedSession second(s);
    rows(u"class", {{{"cl_no", "15301212"}, {"cl_name", "機械二忠"}}});
    lib::ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(gate_->printCounts({true, {}, {}}), lib::PrintEnd::Shown);
    EXPECT_EQ(recorder.last()->text("Sheet1", "A1"),
              QStringLiteral("一佰十五學年度第二學期門禁管制人數統計表"));
    // The rows belong to the grade and do not move up: with no first grade B3 stays empty, and the
    // second grade still starts at B5.
    EXPECT_EQ(recorder.last()->text("Sheet1", "B5"), QStringLiteral("機械二忠"));
    EXPECT_EQ(recorder.last()->text("Sheet1", "B6"), QStringLiteral("0"));
    EXPECT_EQ(recorder.last()->text("Sheet1", "B3"), QString());
}

// With the template gone the print asks for a file, and the queued empty answer stands for Cancel.
// It asks once, and no spreadsheet object is made, so nothing is left half filled.
TEST_F(GatePrints, CancelledTemplateLookUpPrintsNothing) {
    ASSERT_TRUE(QFile::remove(QDir(root_.path()).filePath(QStringLiteral("late_item.xltx"))));
    lib::ScopedSpreadsheetRecorder recorder;
    ui_.files.push_back(std::nullopt);
    EXPECT_EQ(gate_->printDetail({true, {}, {}}), lib::PrintEnd::Cancelled);
    EXPECT_TRUE(recorder.made.empty());
    EXPECT_EQ(ui_.callsOf<lib::FileRequest>().size(), 1u);
}

// Two workstations at the gate record the same students on the same days at once: each
// student gets one record a day, and every record was written by exactly one of them.
TEST_F(Gate_, TwoWorkstationsNeverRecordAStudentTwiceADay) {
    // The gate works on the workspace's cursors, so it goes first and the workspace is closed
    // after it. The workers then open the tables themselves.
    gate_.reset();
    ws_->closeAll();
    std::vector<std::unique_ptr<QProcess>> workers;
    // Both workers are started before either is waited for; otherwise they would run one after the
    // other and never compete for a record.
    for (int w = 0; w < 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(LUMHOLD_GATE_WORKER), {root_.path()});
        ASSERT_TRUE(p->waitForStarted(10000));
        workers.push_back(std::move(p));
    }
    int written = 0;
    for (auto& p : workers) {
        ASSERT_TRUE(p->waitForFinished(60000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        // Each worker must print nothing but its own number of written records on standard output,
        // since other text would turn into 0 here.
        written += p->readAllStandardOutput().trimmed().toInt();
    }
    const std::vector<QString> all = stored();
    // If both workers claimed the same record, the sum would exceed the records in the table; if a
    // written record were lost, it would do so too.
    EXPECT_EQ(written, int(all.size()));
    std::set<QString> days;
    for (const QString& r : all) {
        const QStringList f = r.split(u'|');
        // A stored line reads date, time, class, seat and number, so parts 0 and 4 form the key of
        // student and day. `insert` reports false for a key that is already in the set.
        EXPECT_TRUE(days.insert(f[0] + f[4]).second) << r.toStdString();
    }
    // The check for duplicates would also pass on a table with records missing, so the full number
    // of 120 is demanded as well.
    EXPECT_EQ(all.size(), 3u * 40u);
}

}  // namespace
}  // namespace lumhold::services

namespace lumhold::services {
namespace {

// The committed templates are what their script makes, byte for byte.
TEST(GateTemplates, AreWhatTheScriptMakes) {
    // A template edited by hand in the install folder fails this test. Change the script, run it
    // and commit its result together with it.
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LUMHOLD_SOURCE_DIR "/tools/templates/make_service_templates.py"),
             out.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* name :
         {"late_item.xltx", "late_stat.xltx", "minbank1.xltx", "minbank2.xltx", "minbank3.xltx",
          "minbank4.xltx", "媒體傳送財稅中心磁片檔案遞送單.docx",
          "媒體傳送銀行磁片檔案遞送單.docx"}) {
        // The names go through UTF-8 because two of them are Chinese; reading them as Latin-1
        // would look for other files.
        QFile made(QDir(out.path()).filePath(QString::fromUtf8(name)));
        QFile committed(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + QString::fromUtf8(name));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly)) << name;
        // Comparing inside `EXPECT_TRUE` makes a failure name the file without printing the binary
        // contents of both.
        EXPECT_TRUE(made.readAll() == committed.readAll()) << name;
    }
}

// No recorder is set up here, so the print goes through the real writer into a file, which
// openpyxl then reads back independently of the program's own code.
TEST_F(GatePrints, CountPrintIntoTheInstalledTemplateReadsBack) {
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    const QString out = QDir(root_.path()).filePath(QStringLiteral("out"));
    // This is a copy, while `outputSettings()` gives access to the shared settings that the next
    // lines change for the whole process.
    const lib::OutputSettings saved = lib::outputSettings();
    lib::outputSettings().outputFolder = out;
    // A stand-in for the spreadsheet program that shows the workbook.
    const QString calc = QDir(root_.path()).filePath(QStringLiteral("soffice"));
    {
        QFile f(calc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        // The script must be closed and marked executable before the print starts it. It ends at
        // once with 0, so the print sees a program that started properly and no window opens.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    lib::outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
    EXPECT_EQ(gate_->printCounts({true, {}, {}}), lib::PrintEnd::Shown);
    // Put back before the assertions below, since a failing one leaves the test at once and later
    // tests would print with these settings.
    lib::outputSettings() = saved;
    ASSERT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(QChar(10)).toStdString();
    const QStringList written = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    // Prints rows 1 to 8 of columns A to C as a JSON array of rows. The indexes in the checks
    // start at 0, so `rows[5]` at index 1 is cell B6.
    const char* const reader = R"PY(
import json, sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1])["Sheet1"]
print(json.dumps([[ws.cell(row=r, column=c).value for c in range(1, 4)] for r in range(1, 9)]))
)PY";
    const QJsonArray rows =
        QJsonDocument::fromJson(
            engine::testing::runPython(QString::fromUtf8(reader), {QDir(out).filePath(written[0])}))
            .array();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[1].toArray()[0].toString(), QStringLiteral("統計日期：<全部>"));
    // The label in column A comes from the template, as the print itself writes only the two
    // headings and the class cells. Finding it beside the names shows that the template's content
    // survives the filling.
    EXPECT_EQ(rows[2].toArray(), QJsonArray({"一年級班級", "機械一忠", "電機一忠"}));
    EXPECT_EQ(rows[3].toArray(), QJsonArray({"人次", 3, 0}));
    EXPECT_EQ(rows[5].toArray()[1].toDouble(), 1.0);
}

}  // namespace
}  // namespace lumhold::services
