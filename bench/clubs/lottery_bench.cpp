// The assignment by wishes on its own (no table, no pauses): 1,000 students with ten
// wishes each over 60 clubs of 12 places, so most clubs are oversubscribed at wish 1 and
// the draws and later ranks all run. It must stay well under 100 ms.
#include "clubs/lottery.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace lumhold::clubs;

namespace {

struct Term {
    std::vector<LotteryClub> clubs;
    std::vector<LotterySeat> seats;
    std::vector<LotteryWish> wishes;
};

Term bigTerm() {
    Term t;
    for (int c = 1; c <= 60; ++c) {
        t.clubs.push_back({QByteArray::number(c).rightJustified(3, '0'),
                           QStringLiteral("社團%1").arg(c), 12});
    }
    std::mt19937 gen(42);
    std::uniform_int_distribution<int> pick(1, 60);
    for (int s = 0; s < 1000; ++s) {
        const QByteArray cls = "115" + QByteArray::number(s / 50).rightJustified(4, '0') + "1";
        const QByteArray student = QByteArray::number(11500000 + s);
        t.seats.push_back({cls, student, "***"});
        LotteryWish w;
        w.classCode = cls;
        w.student = student;
        for (auto& wish : w.wishes) {
            // Popular clubs are named more often: the lower numbers get most wishes.
            wish = QByteArray::number(std::min(pick(gen), pick(gen))).rightJustified(3, '0');
        }
        t.wishes.push_back(w);
    }
    return t;
}

void assignment(benchmark::State& state) {
    const Term t = bigTerm();
    std::size_t placed = 0;
    for (auto _ : state) {
        const LotteryOutcome out = runLottery(t.clubs, t.seats, t.wishes, seededDraws(1));
        placed = out.placements.size();
        benchmark::DoNotOptimize(out.members.data());
    }
    state.counters["placed"] = static_cast<double>(placed);
}

}  // namespace

BENCHMARK(assignment)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
