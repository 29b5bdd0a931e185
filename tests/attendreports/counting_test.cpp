// The counting rules of every attendance report, on one student's fortnight of marks.
#include "attendreports/counting.h"

#include "data/catalog.h"
#include "engine/workspace.h"
#include "support/small_school.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace lumhold::attendreports {
namespace {

const QByteArray kStudent = "15S11005";
const QByteArray kNeighbour = "15S11006";
const QByteArray kClass = "30111";

// A record from a map of field letters: "1" .. "9" the periods, "a" .. "d" the slots.
AbsenceDay day(QDate date, QByteArray class5, QByteArray seat, QByteArray student,
               std::map<char, QByteArray> codes) {
    AbsenceDay d;
    d.date = date;
    d.class5 = std::move(class5);
    d.seat = std::move(seat);
    d.student = std::move(student);
    for (const auto& [field, code] : codes) {
        if (field >= '1' && field <= '9') {
            d.periods[static_cast<std::size_t>(field - '1')] = code;
        } else {
            d.extraSlots[static_cast<std::size_t>(field - 'a')] = code;
        }
    }
    return d;
}

// The student of class 30111 seat 05: a week in another class before a move, then a week
// with every kind of code, a duplicate record of Monday, and a neighbour who later took
// the same seat.
AbsenceBook fortnight() {
    return AbsenceBook({
        day({2026, 10, 10}, kClass, "05 ", kStudent,
            {{'1', "A "}, {'7', "BF"}, {'8', "DC"}, {'d', "A "}}),
        day({2026, 10, 5}, kClass, "05 ", kStudent,
            {{'1', "A "}, {'2', "A "}, {'3', "AC"}, {'9', "A "}, {'a', "A "}, {'b', "AC"}}),
        day({2026, 10, 6}, kClass, "05 ", kStudent,
            {{'1', "B "},
             {'2', "BC"},
             {'4', "AD"},
             {'5', "DD"},
             {'6', "AE"},
             {'7', "AF"},
             {'8', "AG"},
             {'c', "A "},
             {'d', "B "}}),
        day({2026, 10, 11}, kClass, "05 ", kStudent, {{'2', "A "}}),
        day({2026, 9, 28}, "30112", "07 ", kStudent, {{'1', "A "}}),
        day({2026, 10, 5}, kClass, "05 ", kStudent, {{'4', "A "}}),
        day({2026, 10, 7}, kClass, "05 ", kNeighbour, {{'1', "A "}}),
    });
}

struct RuleCase {
    const char* name;
    CountRule rule;
    StudentMatch who;
    DateWindow window;
    Counts expected;
};

class ReportRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ReportRules, CountTheFortnight) {
    const RuleCase& c = GetParam();
    const AbsenceBook book = fortnight();
    const auto days = book.select(c.who, c.window);
    EXPECT_EQ(countDays(c.rule, days), c.expected) << c.name;
}

std::string caseName(const ::testing::TestParamInfo<RuleCase>& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return n;
}

const auto byNumber = StudentMatch::byNumber(kStudent);
const QDate kMonday(2026, 10, 5);
const QDate kSaturday(2026, 10, 10);

//                              曠 遲 病 事 喪 公 早 升 午 降
INSTANTIATE_TEST_SUITE_P(
    DetailList, ReportRules,
    ::testing::Values(
        // Whole codes only: BC, DC, DD, BF, AG and the leave code in a slot count nowhere;
        // period 9 lies beyond eight periods a day; the duplicate Monday counts twice.
        RuleCase{"eight periods",
                 detailListRule(8),
                 byNumber,
                 DateWindow::always(),
                 {6, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
        RuleCase{"nine periods",
                 detailListRule(9),
                 byNumber,
                 DateWindow::always(),
                 {7, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
        // 限定節次 7 to 8: only AF in period 7 counts, and no slot.
        RuleCase{"periods 7 to 8",
                 detailListRule(8, true, 7, 8),
                 byNumber,
                 DateWindow::always(),
                 {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        RuleCase{"first period after the last",
                 detailListRule(8, true, 8, 7),
                 byNumber,
                 DateWindow::always(),
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        RuleCase{"periods beyond nine",
                 detailListRule(8, true, 0, 12),
                 byNumber,
                 DateWindow::always(),
                 {7, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        // Both ends included: Monday and Saturday count, the Sunday after and the week
        // before do not.
        RuleCase{"Monday to Saturday",
                 detailListRule(8),
                 byNumber,
                 DateWindow::between(kMonday, kSaturday),
                 {4, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
        RuleCase{"Mondays only",
                 detailListRule(8),
                 byNumber,
                 DateWindow::always().onWeekday(1),
                 {4, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        RuleCase{"open start",
                 detailListRule(8),
                 byNumber,
                 DateWindow::between(std::nullopt, QDate(2026, 10, 5)),
                 {4, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        RuleCase{"no date",
                 detailListRule(8),
                 byNumber,
                 DateWindow::none(),
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        RuleCase{"class totals",
                 classTotalsRule(6),
                 byNumber,
                 DateWindow::always(),
                 {6, 1, 1, 1, 1, 0, 1, 0, 1, 1}},
        // The record of the earlier class is not the class's; the neighbour on the same
        // seat is the seat's.
        RuleCase{"class and number",
                 detailListRule(8),
                 StudentMatch::byClassAndNumber(kClass, kStudent),
                 DateWindow::always(),
                 {5, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
        RuleCase{"class and seat",
                 detailListRule(8),
                 StudentMatch::byClassAndSeat(kClass, "05 "),
                 DateWindow::always(),
                 {6, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
        RuleCase{"nobody's seat",
                 detailListRule(8),
                 StudentMatch::byClassAndSeat(kClass, "06 "),
                 DateWindow::always(),
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    caseName);

//                              曠 遲 病 事 5th
INSTANTIATE_TEST_SUITE_P(
    Weekly, ReportRules,
    ::testing::Values(
        // 病 and 事 by the second character: AC BC DC, AD DD; the slots' AC is not 病.
        RuleCase{
            "flag slots", weeklyRule(8, false), byNumber, DateWindow::always(), {6, 1, 3, 2, 3}},
        // 公 by the second character: AF and BF; the slots count nowhere.
        RuleCase{
            "official leave", weeklyRule(8, true), byNumber, DateWindow::always(), {6, 1, 3, 2, 2}},
        RuleCase{
            "six periods", weeklyRule(6, true), byNumber, DateWindow::always(), {6, 1, 2, 2, 0}},
        RuleCase{"Saturday alone",
                 weeklyRule(8, false),
                 byNumber,
                 DateWindow::always().onWeekday(6),
                 {1, 0, 1, 0, 1}}),
    caseName);

//                              a  b  ac ad abcd
INSTANTIATE_TEST_SUITE_P(
    Notices, ReportRules,
    ::testing::Values(RuleCase{"class and number",
                               noticeRule(8),
                               StudentMatch::byClassAndNumber(kClass, kStudent),
                               DateWindow::always(),
                               {5, 1, 1, 1, 3}},
                      RuleCase{"up to Monday",
                               noticeRule(8),
                               StudentMatch::byClassAndNumber(kClass, kStudent),
                               DateWindow::between(std::nullopt, kMonday),
                               {3, 0, 1, 0, 1}}),
    caseName);

TEST(CodeTest, WholeCodeAndSecondCharacter) {
    struct Case {
        CodeTest test;
        QByteArray stored;
        bool passes;
    };
    const Case cases[] = {
        {CodeTest::whole("A "), "A ", true},  {CodeTest::whole("A "), "A", true},
        {CodeTest::whole("A "), "AC", false}, {CodeTest::whole("AC"), "AC", true},
        {CodeTest::whole("AC"), "BC", false}, {CodeTest::second('C'), "AC", true},
        {CodeTest::second('C'), "BC", true},  {CodeTest::second('C'), "DC", true},
        {CodeTest::second('C'), "C ", false}, {CodeTest::second('C'), "", false},
        {CodeTest::second(' '), "A ", false}, {CodeTest::whole("  "), "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.test.matches(c.stored), c.passes)
            << c.test.code.constData() << " on '" << c.stored.constData() << "'";
    }
}

TEST(AbsenceBook, SelectsInDateOrderWithinTheWindow) {
    const AbsenceBook book = fortnight();
    const auto days = book.select(byNumber, DateWindow::between(QDate(2026, 9, 1), kSaturday));
    ASSERT_EQ(days.size(), 5u);
    EXPECT_EQ(days[0]->date, QDate(2026, 9, 28));
    // Two records of one date keep their stored order.
    EXPECT_EQ(days[1]->periods[0], "A ");
    EXPECT_EQ(days[2]->periods[3], "A ");
    EXPECT_EQ(days[4]->date, kSaturday);
    EXPECT_TRUE(book.select(StudentMatch::byNumber("15S99999"), DateWindow::always()).empty());
}

// The book is read from the table file in one pass, whatever the alias carries: the
// order, filter and row a form left on `absence` are there afterwards.
TEST(AbsenceBook, ReadsTheTableAndLeavesTheAliasAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::SmallSchool school(dir.path());
    // Stored out of date order, across the turn of a year.
    school.addAttendance({QDate(2027, 1, 4), kClass, "05 ", kStudent, {{"ab_seg1", "A "}}});
    school.addAttendance(
        {QDate(2026, 12, 28), kClass, "05 ", kStudent, {{"ab_seg2", "AC"}, {"ab_segd", "A "}}});
    school.addAttendance({QDate(2026, 12, 29), kClass, "06 ", kNeighbour, {{"ab_seg1", "B "}}});
    engine::Workspace ws(school.dataFolder());
    auto c = data::use(ws, "absence", "dateclnono");
    ASSERT_TRUE(c.ok());
    (*c)->setFilter([](const engine::RecordView&) { return false; });

    auto book = AbsenceBook::read(ws);
    ASSERT_TRUE(book.ok()) << book.status().toString().toStdString();
    EXPECT_EQ(book->days().size(), 3u);
    const auto days = book->select(byNumber, DateWindow::always());
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0]->date, QDate(2026, 12, 28));
    EXPECT_EQ(days[0]->extraSlots[3], "A ");
    EXPECT_EQ(countDays(noticeRule(8), days), (Counts{1, 0, 1, 0, 1}));
    EXPECT_TRUE((*c)->hasFilter());
    EXPECT_EQ((*c)->order(), QStringLiteral("dateclnono"));
}

}  // namespace
}  // namespace lumhold::attendreports
