// The roster grid and the timetable tools on the demo school: loading a class-day of a
// class of 50, saving it with a mark in every cell, the rebuild of the work table ("課")
// and the period check ("殺") over the whole attendance table. Each figure carries the
// floor beside it as the counter floor_ms: one plain read() of the attendance table's
// file.
#include "attendance/rostergrid.h"
#include "attendance/timetable.h"
#include "bench_school.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "tools/demo_attendance.h"
#include "tools/demo_roster.h"
#include "tools/demo_timetable.h"

#include <cstdlib>

using namespace lumhold;

namespace {

// The school with its timetable, and the settings of eight periods a day, filled in
// by the grid.
struct School : bench::BenchSchool {
    School()
        : BenchSchool([](const QString& data) {
              return demo::makeDemoRoster(data).ok() && demo::makeDemoAttendance(data).ok() &&
                     demo::makeDemoTimetable(data, 115, 1).ok();
          }) {
        lib::Settings settings;
        settings.set(QStringLiteral("s_pind"), 8.0);
        settings.set(QStringLiteral("s_autopind"), 1.0);
        if (!lib::saveSettings(settings).ok()) {
            std::abort();
        }
    }
};

School& school() {
    static School s;
    return s;
}

struct Roster {
    engine::Workspace ws;
    lib::ScriptedUi ui;
    std::unique_ptr<attendance::RosterGrid> grid;

    Roster() : ws(school().data) {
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

void loadDay(benchmark::State& state) {
    Roster r;
    for (auto _ : state) {
        if (!r.grid->load().ok()) {
            state.SkipWithError("load failed");
        }
    }
    state.counters["rows"] = static_cast<double>(r.grid->rows().size());
    state.counters["floor_ms"] = school().floorMs;
}

void saveFullDay(benchmark::State& state) {
    Roster r;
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
    state.counters["floor_ms"] = school().floorMs;
}

void rebuild(benchmark::State& state) {
    Roster r;
    const data::Term term{QStringLiteral("15"), QStringLiteral("1")};
    for (auto _ : state) {
        if (!attendance::rebuildWorkTable(r.ws, term).ok()) {
            state.SkipWithError("rebuild failed");
        }
    }
    state.counters["floor_ms"] = school().floorMs;
}

void periodCheck(benchmark::State& state) {
    Roster r;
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
    state.counters["floor_ms"] = school().floorMs;
}

}  // namespace

BENCHMARK(loadDay)->Name("rostergrid/load_class_day")->Unit(benchmark::kMillisecond);
BENCHMARK(saveFullDay)->Name("rostergrid/save_full_class_day")->Unit(benchmark::kMillisecond);
BENCHMARK(rebuild)->Name("timetable/rebuild")->Unit(benchmark::kMillisecond);
BENCHMARK(periodCheck)->Name("timetable/check_whole_table")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [] { school(); });
}
