// The roster grid and the timetable tools on the demo school and on a school ten times
// larger: the form's first opening, loading a class-day of a class of 50, saving it with
// a mark in every cell, the rebuild of the work table ("課") and the period check ("殺")
// over the whole attendance table. Each figure is printed beside its floor
// (bench_school.h) and checked against the goals in the summary after the run.
#include "attendance/rostergrid.h"
#include "attendance/timetable.h"
#include "bench_school.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "tools/demo_timetable.h"

#include <cstdlib>

using namespace lumhold;

namespace {

// The school with its timetable, and the settings of eight periods a day, filled in
// by the grid.
bench::BenchSchool& school(int scale) {
    static std::map<int, std::unique_ptr<bench::BenchSchool>> schools;
    auto& s = schools[scale];
    if (!s) {
        s = std::make_unique<bench::BenchSchool>(scale, [](const QString& data, int) {
            return demo::makeDemoTimetable(data, 115, 1).ok();
        });
        const auto in = s->enter();
        lib::Settings settings;
        settings.set(QStringLiteral("s_pind"), 8.0);
        settings.set(QStringLiteral("s_autopind"), 1.0);
        if (!lib::saveSettings(settings).ok()) {
            std::abort();
        }
    }
    return *s;
}

int scaleOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

struct Roster {
    std::unique_ptr<lib::ScopedSession> in;
    engine::Workspace ws;
    lib::ScriptedUi ui;
    std::unique_ptr<attendance::RosterGrid> grid;

    explicit Roster(const bench::BenchSchool& s) : in(s.enter()), ws(s.data) {
        auto g = attendance::RosterGrid::open(ws, ui, {});
        if (!g) {
            std::abort();
        }
        grid = std::move(*g);
        grid->setAutoSave(false);
        (void)grid->rebuildTimetable();
        for (int i = 0; i < static_cast<int>(grid->classes().size()); ++i) {
            if (grid->classes()[static_cast<std::size_t>(i)].class5 == "30113") {
                (void)grid->chooseClass(i);
            }
        }
    }
};

// The first opening of the form on a workspace that has none of its tables open.
void openGrid(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    const auto in = s.enter();
    for (auto _ : state) {
        engine::Workspace ws(s.data);
        lib::ScriptedUi ui;
        auto g = attendance::RosterGrid::open(ws, ui, {});
        if (!g) {
            state.SkipWithError("open failed");
        }
    }
    bench::noteFigure(state, s, "rostergrid/first_open");
}

void loadDay(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    Roster r(s);
    for (auto _ : state) {
        if (!r.grid->load().ok()) {
            state.SkipWithError("load failed");
        }
    }
    state.counters["rows"] = static_cast<double>(r.grid->rows().size());
    bench::noteFigure(state, s, "rostergrid/load_class_day");
}

void saveFullDay(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    Roster r(s);
    (void)r.grid->changeDate(116, 2, 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 0; row < static_cast<int>(r.grid->rows().size()); ++row) {
            for (int c = 0; c < attendance::kDayCells; ++c) {
                r.grid->setCell(row, c,
                                (row + c) % 3 == 0 ? QStringLiteral("B") : QStringLiteral("A"));
            }
        }
        state.ResumeTiming();
        if (!r.grid->save().ok()) {
            state.SkipWithError("save failed");
        }
    }
    bench::noteFigure(state, s, "rostergrid/save_full_class_day", true);
}

void rebuild(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    Roster r(s);
    const data::Term term{QStringLiteral("15"), QStringLiteral("1")};
    for (auto _ : state) {
        if (!attendance::rebuildWorkTable(r.ws, term).ok()) {
            state.SkipWithError("rebuild failed");
        }
    }
    bench::noteFigure(state, s, "timetable/rebuild");
}

void periodCheck(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    Roster r(s);
    const data::Term term{QStringLiteral("15"), QStringLiteral("1")};
    std::size_t cleared = 0;
    for (auto _ : state) {
        auto n = attendance::periodCheck(r.ws, r.ui, term);
        if (!n) {
            state.SkipWithError("check failed");
        } else {
            cleared += n->cleared;
        }
    }
    state.counters["cleared"] = static_cast<double>(cleared);
    bench::noteFigure(state, s, "timetable/check_whole_table");
}

}  // namespace

BENCHMARK(openGrid)->Name("rostergrid/first_open")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(loadDay)->Name("rostergrid/load_class_day")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(saveFullDay)
    ->Name("rostergrid/save_full_class_day")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(rebuild)->Name("timetable/rebuild")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(periodCheck)
    ->Name("timetable/check_whole_table")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
