// The assignment of students to clubs by their ten wishes ("開票"), as plain data in and
// out: no table is read or written here. The wish rows, the term's seat rows and the
// term's clubs go in; the outcome says which seat rows get which club, what each wish row's
// `pio` and `gp_no` become, which wish rows go (their student had no seat row when drawn),
// every club's member count afterwards and the lines of the run's message display.
//
// Rank by rank (wish 1 to wish 10), the clubs below capacity are reached in the order given
// (club-number order). A club with v free places and f applicants at that rank takes them
// all when f <= v, in the order of the wish table's tag `grp` (class, then student); else
// each applicant draws a priority pio = round(draw() * 999) and the v lowest are placed
// (equal priorities in the wish table's row order). A student who has a club is never an
// applicant, so a second run only fills the places left free.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lumhold::clubs {

inline constexpr int kWishCount = 10;

// A source of draws in [0, 1). The program makes one generator per run (clockDraws); tests
// give a fixed sequence.
using Draw = std::function<double()>;
// One generator seeded from the clock once; successive calls draw successive values.
Draw clockDraws();
// One generator with a given seed (for the benchmark and tests that need many draws).
Draw seededDraws(std::uint64_t seed);

struct LotteryClub {
    QByteArray number;  // gp_no, three bytes as stored
    QString name;       // gp_name, for the message line
    int capacity = 0;   // the leading number of gp_memo
};

struct LotterySeat {
    QByteArray classCode;  // sc_no
    QByteArray student;    // sc_stno
    QByteArray club;       // sc_grpno as stored: a club number, "***" or blank
};

struct LotteryWish {
    QByteArray classCode;  // cl_no
    QByteArray student;    // sc_stno
    std::array<QByteArray, kWishCount> wishes;  // grp01 .. grp10; blank: no wish
    int pio = 0;
    QByteArray gpNo;  // gp_no as it stands before the run
};

// One line of the message display; `pause` marks the lines after which the window waits a
// moment (a club that takes applicants).
struct LotteryLine {
    QString text;
    bool pause = false;
};

struct LotteryOutcome {
    // Seat rows placed, by index into the seats given, with their new club.
    std::vector<std::pair<int, QByteArray>> placements;
    // Every wish row's pio and gp_no after the run (index as given).
    std::vector<int> pio;
    std::vector<QByteArray> gpNo;
    std::vector<bool> pioDrawn;   // the row took part in a draw
    std::vector<bool> gpNoSet;    // gp_no was mirrored from the seat list
    std::vector<int> deleted;     // wish rows to delete ("找不到代碼"), in the order met
    std::vector<QString> missing; // the message shown for each of them
    std::vector<int> members;     // every club's count after the run (index as given)
    std::vector<LotteryLine> lines;
};

// The run over the term's rows. `wishes` are the wish rows of the current term in table
// row order; `seats` the current term's seat rows; `clubs` the term's clubs in club-number
// order. Draws are taken only where a club is oversubscribed.
LotteryOutcome runLottery(const std::vector<LotteryClub>& clubs,
                          const std::vector<LotterySeat>& seats,
                          const std::vector<LotteryWish>& wishes, const Draw& draw);

// The members of each club counted over the seat rows (sc_grpno equal to the number).
std::vector<int> countMembers(const std::vector<LotteryClub>& clubs,
                              const std::vector<LotterySeat>& seats);

// The message of a student picked whose seat row is missing.
QString missingSeatMessage(const QByteArray& classCode, const QByteArray& student);

}  // namespace lumhold::clubs
