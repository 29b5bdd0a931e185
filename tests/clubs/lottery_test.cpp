// The assignment by wishes over plain rows: capacities met rank by rank, students placed
// once, missing clubs and missing seat rows, ties broken by the draws given.
#include "clubs/lottery.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace lumhold::clubs;

namespace {

QByteArray pad(const char* text, int width) {
    return QByteArray(text).leftJustified(width, ' ');
}

// A term: clubs by number with a capacity, students by number in class "11500011".
struct Term {
    std::vector<LotteryClub> clubs;
    std::vector<LotterySeat> seats;
    std::vector<LotteryWish> wishes;

    Term& club(const char* number, int capacity) {
        clubs.push_back({pad(number, 3), QStringLiteral("社") + QString::fromLatin1(number),
                         capacity});
        return *this;
    }
    // A student with a seat row holding `club` ("***", blank or a number).
    Term& seat(const char* student, const char* club = "") {
        seats.push_back({"11500011", pad(student, 8), pad(club, 3)});
        return *this;
    }
    // Members already placed: n seat rows with that club and no wish row.
    Term& members(const char* club, int n) {
        for (int i = 0; i < n; ++i) {
            seats.push_back({"11500099", pad(QByteArray::number(i).constData(), 8), pad(club, 3)});
        }
        return *this;
    }
    Term& wish(const char* student, std::vector<const char*> ranks) {
        LotteryWish row;
        row.classCode = "11500011";
        row.student = pad(student, 8);
        for (std::size_t i = 0; i < row.wishes.size(); ++i) {
            row.wishes[i] = pad(i < ranks.size() ? ranks[i] : "", 3);
        }
        wishes.push_back(row);
        return *this;
    }
};

// Draws from a fixed list; running out is a fault of the test.
Draw fixed(std::deque<double> values) {
    auto queue = std::make_shared<std::deque<double>>(std::move(values));
    return [queue]() {
        EXPECT_FALSE(queue->empty()) << "more draws than the test gave";
        if (queue->empty()) {
            return 0.0;
        }
        const double v = queue->front();
        queue->pop_front();
        return v;
    };
}

// Each student's club after the run, by trimmed student number.
std::map<QByteArray, QByteArray> clubsAfter(const Term& term, const LotteryOutcome& out) {
    std::map<QByteArray, QByteArray> result;
    for (const LotterySeat& seat : term.seats) {
        result[seat.student.trimmed()] = seat.club.trimmed();
    }
    for (const auto& [index, club] : out.placements) {
        result[term.seats[static_cast<std::size_t>(index)].student.trimmed()] = club.trimmed();
    }
    return result;
}

struct Case {
    const char* name;
    Term term;
    std::deque<double> draws;
    std::map<QByteArray, QByteArray> expected;  // student -> club (only those named)
    std::vector<int> members;
};

Term manyApplicants(int n, int capacity, int already) {
    Term t;
    t.club("001", capacity).members("001", already);
    for (int i = 1; i <= n; ++i) {
        const QByteArray s = "S" + QByteArray::number(i).rightJustified(2, '0');
        t.seat(s.constData(), "***").wish(s.constData(), {"001"});
    }
    return t;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back({"eight applicants fit the ten free places",
                   manyApplicants(8, 30, 20),
                   {},
                   {{"S01", "001"}, {"S08", "001"}},
                   {28}});
    {
        // Twelve applicants for ten places: S03 and S07 draw the highest and stay out.
        std::deque<double> d(12, 0.1);
        d[2] = 0.9;
        d[6] = 0.8;
        all.push_back({"twelve applicants: the ten lowest priorities are placed",
                       manyApplicants(12, 30, 20),
                       d,
                       {{"S01", "001"}, {"S03", "***"}, {"S07", "***"}, {"S12", "001"}},
                       {30}});
    }
    {
        // Equal priorities everywhere: the wish table's row order decides (B before A).
        Term t;
        t.club("001", 1).seat("A").seat("B").wish("B", {"001"}).wish("A", {"001"});
        all.push_back({"ties go to the earlier wish row", t, {0.5, 0.5},
                       {{"A", ""}, {"B", "001"}}, {1}});
    }
    {
        // A takes 001 at wish 1 and is no applicant for 002 at wish 2; B gets 002.
        Term t;
        t.club("001", 1).club("002", 1).seat("A", "***").seat("B", "***");
        t.wish("A", {"001", "002"}).wish("B", {"003", "002"});
        all.push_back({"a student placed at wish 1 is skipped at wish 2", t, {},
                       {{"A", "001"}, {"B", "002"}}, {1, 1}});
    }
    {
        // 009 is no club of the term: nobody goes there and the student keeps "***".
        Term t;
        t.club("001", 5).seat("A", "***").wish("A", {"009"});
        all.push_back({"a wish naming a missing club is never matched", t, {},
                       {{"A", "***"}}, {0}});
    }
    {
        // 001 is full when reached: B's only wish finds no place.
        Term t;
        t.club("001", 1).seat("A", "***").seat("B", "***");
        t.wish("A", {"001"}).wish("B", {"001"});
        all.push_back({"a student with no wish left keeps ***", t, {0.2, 0.7},
                       {{"A", "001"}, {"B", "***"}}, {1}});
    }
    {
        // Placed directly beyond capacity: the club keeps them and takes nobody more.
        Term t;
        t.club("001", 1).members("001", 3).seat("A", "***").wish("A", {"001"});
        all.push_back({"a club over capacity takes nobody", t, {}, {{"A", "***"}}, {3}});
    }
    {
        // A blank first wish: no "***", yet an applicant at wish 2.
        Term t;
        t.club("001", 2).seat("A").wish("A", {"", "001"});
        all.push_back({"a later wish counts without a first wish", t, {}, {{"A", "001"}},
                       {1}});
    }
    {
        // A student with a club already is no applicant.
        Term t;
        t.club("001", 5).club("002", 5).seat("A", "002").wish("A", {"001"});
        all.push_back({"a student with a club is no applicant", t, {}, {{"A", "002"}}, {0, 1}});
    }
    return all;
}

}  // namespace

TEST(Lottery, TableOfCases) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const LotteryOutcome out = runLottery(c.term.clubs, c.term.seats, c.term.wishes,
                                              fixed(c.draws));
        const auto after = clubsAfter(c.term, out);
        for (const auto& [student, club] : c.expected) {
            EXPECT_EQ(after.at(student), club) << student.constData();
        }
        EXPECT_EQ(out.members, c.members);
        EXPECT_TRUE(out.deleted.empty());
        ASSERT_FALSE(out.lines.empty());
        EXPECT_EQ(out.lines.back().text, QStringLiteral("排入完畢!"));
    }
}

TEST(Lottery, MessageLinesAndPriorities) {
    Term t = manyApplicants(3, 2, 0);
    const LotteryOutcome out = runLottery(t.clubs, t.seats, t.wishes, fixed({0.0, 1.0, 0.5}));
    ASSERT_EQ(out.lines.size(), 2U);  // 001 is full after wish 1 and reached no more
    EXPECT_EQ(out.lines[0].text,
              QStringLiteral("第 1志願排入，目前社團為：001社001(目前缺額：2)-選填人數：3"));
    EXPECT_TRUE(out.lines[0].pause);
    EXPECT_EQ(out.pio, (std::vector<int>{0, 999, 500}));
    EXPECT_EQ(clubsAfter(t, out).at("S02"), "***");
    // Every row took part in the mirror: placed rows carry the club, S02 stays blank.
    EXPECT_EQ(out.gpNo[0], "001");
    EXPECT_EQ(out.gpNo[1], "");
}

TEST(Lottery, MissingSeatRowLeavesThePlaceFree) {
    // X has a wish row but no seat row; it draws lowest and is picked first (draws go in
    // class and student order: A, B, X).
    Term t;
    t.club("001", 1).club("002", 1).seat("A", "***").seat("B", "***");
    t.wish("X", {"001"}).wish("A", {"001"}).wish("B", {"001", "002"});
    const LotteryOutcome out = runLottery(t.clubs, t.seats, t.wishes, fixed({0.5, 0.6, 0.0}));
    EXPECT_EQ(out.deleted, std::vector<int>{0});
    ASSERT_EQ(out.missing.size(), 1U);
    EXPECT_EQ(out.missing[0], QStringLiteral("找不到代碼(11500011X       )人數減1"));
    const auto after = clubsAfter(t, out);
    // The place X would have had stays free in wish 1; wish 2 goes on, 001 has a place.
    EXPECT_EQ(after.at("A"), "***");
    EXPECT_EQ(after.at("B"), "002");
    EXPECT_EQ(out.members, (std::vector<int>{0, 1}));
}

TEST(Lottery, SecondRunPlacesNobodyAndZeroCapacityOnlyCounts) {
    Term t = manyApplicants(12, 10, 0);
    t.club("002", 0);
    const LotteryOutcome first = runLottery(t.clubs, t.seats, t.wishes, seededDraws(7));
    EXPECT_EQ(first.placements.size(), 10U);
    for (const auto& [index, club] : first.placements) {
        t.seats[static_cast<std::size_t>(index)].club = club;
    }
    for (std::size_t w = 0; w < t.wishes.size(); ++w) {
        t.wishes[w].gpNo = first.gpNo[w];
        t.wishes[w].pio = first.pio[w];
    }
    const LotteryOutcome second = runLottery(t.clubs, t.seats, t.wishes, fixed({}));
    EXPECT_TRUE(second.placements.empty());
    EXPECT_EQ(second.members, (std::vector<int>{10, 0}));
    ASSERT_EQ(second.lines.size(), 1U);
    EXPECT_EQ(second.lines[0].text, QStringLiteral("排入完畢!"));
}
