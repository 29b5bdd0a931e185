// The assignment by wishes on its own (no table, no pauses): 1,000 students with ten
// wishes each over 60 clubs of 12 places, so most clubs are oversubscribed at wish 1 and
// the draws and later ranks all run. It must stay well under 100 ms.
// Then on the demo school: the recount of every club's members, with the floor beside it
// as floor_ms (one plain read of the seat list's file), and the whole "開票" over the
// tables with the first grade's wishes.
#include "attendance/bench_school.h"
#include "clubs/grpbase.h"
#include "clubs/grpslt10.h"
#include "clubs/lottery.h"
#include "engine/workspace.h"
#include "tools/demo_activities.h"
#include "tools/demo_roster.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace lumhold::clubs;
namespace lib = lumhold::lib;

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

lumhold::bench::BenchSchool& school() {
    static lumhold::bench::BenchSchool s([](const QString& data) {
        return lumhold::demo::makeDemoRoster(data).ok() &&
               lumhold::demo::makeDemoActivities(data, 115, 1).ok();
    });
    return s;
}

void recountEveryClub(benchmark::State& state) {
    lumhold::engine::Workspace ws(school().data);
    const lumhold::lib::TermKeys term = lumhold::lib::session().term;
    auto clubs = openTermClubs(ws, term);
    if (!clubs) {
        state.SkipWithError("no clubs");
        return;
    }
    for (auto _ : state) {
        if (!recount(ws, term, **clubs).ok()) {
            state.SkipWithError("recount failed");
        }
    }
    state.counters["floor_ms"] =
        lumhold::bench::readOnceMs(QDir(school().data).filePath(QStringLiteral("scou.dbf")));
}

// Each run on a fresh copy is too slow to set up; the first run places, later runs find
// the places taken and only read, mirror and recount, which is the larger part anyway.
void assignmentOverTheTables(benchmark::State& state) {
    lumhold::engine::Workspace ws(school().data);
    const lumhold::lib::TermKeys term = lumhold::lib::session().term;
    for (auto _ : state) {
        auto out = runAssignment(ws, term, seededDraws(3));
        if (!out) {
            state.SkipWithError("assignment failed");
            return;
        }
        benchmark::DoNotOptimize(out->members.data());
    }
}

}  // namespace

BENCHMARK(assignment)->Unit(benchmark::kMillisecond);
BENCHMARK(recountEveryClub)->Unit(benchmark::kMillisecond);
BENCHMARK(assignmentOverTheTables)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return lumhold::bench::runBenchmarks(argc, argv, [] { (void)school(); });
}
