// The assignment by wishes (see lottery.h).
#include "clubs/lottery.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>

namespace lumhold::clubs {

namespace {

bool isBlank(const QByteArray& value) {
    return value.trimmed().isEmpty();
}

// sc_grpno as the wish table mirrors it: blank for no club and for "***".
QByteArray mirrored(const QByteArray& club) {
    const QByteArray trimmed = club.trimmed();
    if (trimmed.isEmpty() || trimmed == "***") {
        return {};
    }
    return club;
}

QByteArray seatKey(const QByteArray& classCode, const QByteArray& student) {
    return classCode.trimmed() + '\x1f' + student.trimmed();
}

int priority(double value) {
    const double clamped = std::clamp(value, 0.0, 1.0);
    return static_cast<int>(std::lround(clamped * 999.0));
}

QString clubLabel(const LotteryClub& club) {
    return QString::fromLatin1(club.number.trimmed()) + club.name.trimmed();
}

}  // namespace

Draw clockDraws() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return seededDraws(static_cast<std::uint64_t>(now));
}

Draw seededDraws(std::uint64_t seed) {
    auto generator = std::make_shared<std::mt19937_64>(seed);
    return [generator]() {
        return std::uniform_real_distribution<double>(0.0, 1.0)(*generator);
    };
}

std::vector<int> countMembers(const std::vector<LotteryClub>& clubs,
                              const std::vector<LotterySeat>& seats) {
    QHash<QByteArray, int> count;
    for (const LotterySeat& seat : seats) {
        ++count[seat.club];
    }
    std::vector<int> members;
    members.reserve(clubs.size());
    for (const LotteryClub& club : clubs) {
        members.push_back(count.value(club.number));
    }
    return members;
}

QString missingSeatMessage(const QByteArray& classCode, const QByteArray& student) {
    return QStringLiteral("找不到代碼(") + QString::fromLatin1(classCode) +
           QString::fromLatin1(student) + QStringLiteral(")人數減1");
}

LotteryOutcome runLottery(const std::vector<LotteryClub>& clubs,
                          const std::vector<LotterySeat>& seats,
                          const std::vector<LotteryWish>& wishes, const Draw& draw) {
    LotteryOutcome out;
    const auto wishTotal = wishes.size();
    out.pio.resize(wishTotal);
    out.gpNo.resize(wishTotal);
    out.pioDrawn.assign(wishTotal, false);
    out.gpNoSet.assign(wishTotal, false);
    out.members = countMembers(clubs, seats);

    std::vector<QByteArray> seatClub;
    seatClub.reserve(seats.size());
    QHash<QByteArray, int> seatAt;
    for (std::size_t i = 0; i < seats.size(); ++i) {
        seatClub.push_back(seats[i].club);
        seatAt.insert(seatKey(seats[i].classCode, seats[i].student), static_cast<int>(i));
    }
    // Each wish row's seat row (-1: none) and the wish rows of each seat row.
    std::vector<int> seatOf(wishTotal, -1);
    std::vector<std::vector<int>> wishesOf(seats.size());
    for (std::size_t w = 0; w < wishTotal; ++w) {
        out.pio[w] = wishes[w].pio;
        out.gpNo[w] = wishes[w].gpNo;
        const auto found = seatAt.constFind(seatKey(wishes[w].classCode, wishes[w].student));
        if (found != seatAt.constEnd()) {
            seatOf[w] = found.value();
            wishesOf[static_cast<std::size_t>(found.value())].push_back(static_cast<int>(w));
        }
    }
    // The wish rows in tag `grp` order: class code, then student number, row order on ties.
    std::vector<int> byKey(wishTotal);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        const LotteryWish& x = wishes[static_cast<std::size_t>(a)];
        const LotteryWish& y = wishes[static_cast<std::size_t>(b)];
        if (x.classCode != y.classCode) {
            return x.classCode < y.classCode;
        }
        return x.student < y.student;
    });
    std::vector<bool> gone(wishTotal, false);
    bool mirroredOnce = false;

    for (int rank = 0; rank < kWishCount; ++rank) {
        for (std::size_t c = 0; c < clubs.size(); ++c) {
            const LotteryClub& club = clubs[c];
            const int free = club.capacity - out.members[c];
            if (free <= 0) {
                continue;  // full, or a remark without a number: not reached
            }
            QString line = QStringLiteral("第%1志願排入，目前社團為：").arg(rank + 1, 2) +
                           clubLabel(club) + QStringLiteral("(目前缺額：%1)").arg(free);
            if (!mirroredOnce) {
                // The wish rows take the seat list's clubs; later placements keep them so.
                for (std::size_t w = 0; w < wishTotal; ++w) {
                    if (seatOf[w] >= 0) {
                        out.gpNo[w] = mirrored(seatClub[static_cast<std::size_t>(seatOf[w])]);
                        out.gpNoSet[w] = true;
                    }
                }
                mirroredOnce = true;
            }
            std::vector<int> applicants;
            if (!isBlank(club.number)) {
                for (int w : byKey) {
                    const auto at = static_cast<std::size_t>(w);
                    if (!gone[at] && isBlank(out.gpNo[at]) &&
                        wishes[at].wishes[static_cast<std::size_t>(rank)] == club.number) {
                        applicants.push_back(w);
                    }
                }
            }
            if (applicants.empty()) {
                out.lines.push_back({line, false});
                continue;
            }
            line += QStringLiteral("-選填人數：%1").arg(applicants.size());
            out.lines.push_back({line, true});
            if (static_cast<int>(applicants.size()) > free) {
                for (int w : applicants) {
                    out.pio[static_cast<std::size_t>(w)] = priority(draw());
                    out.pioDrawn[static_cast<std::size_t>(w)] = true;
                }
                // Ascending priority; equal priorities in the wish table's row order.
                std::stable_sort(applicants.begin(), applicants.end(), [&](int a, int b) {
                    const int pa = out.pio[static_cast<std::size_t>(a)];
                    const int pb = out.pio[static_cast<std::size_t>(b)];
                    return pa != pb ? pa < pb : a < b;
                });
                applicants.resize(static_cast<std::size_t>(free));
            }
            for (int w : applicants) {
                const auto at = static_cast<std::size_t>(w);
                const int seat = seatOf[at];
                if (seat < 0) {
                    // The place stays free in this step; a later pass may fill it.
                    gone[at] = true;
                    out.deleted.push_back(w);
                    out.missing.push_back(
                        missingSeatMessage(wishes[at].classCode, wishes[at].student));
                    continue;
                }
                const auto seatIndex = static_cast<std::size_t>(seat);
                seatClub[seatIndex] = club.number;
                out.placements.emplace_back(seat, club.number);
                ++out.members[c];
                for (int other : wishesOf[seatIndex]) {
                    out.gpNo[static_cast<std::size_t>(other)] = club.number;
                    out.gpNoSet[static_cast<std::size_t>(other)] = true;
                }
            }
        }
    }
    out.lines.push_back({QStringLiteral("排入完畢!"), false});
    return out;
}

}  // namespace lumhold::clubs
