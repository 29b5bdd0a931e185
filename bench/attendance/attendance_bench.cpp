// The daily entry on the demo school: saving a full class-day in the seat grid (every
// box of the eight period rows and the four extra-slot rows, spread over a class of 50
// students) with the reload after it, loading a class-day, and the clean-up over the
// whole attendance table. Each figure carries the floor beside it as the counter
// floor_ms: one plain read() of the attendance table's file, the floor of the engine
// benchmarks.
#include "attendance/cleanup.h"
#include "attendance/seatgrid.h"
#include "bench_school.h"
#include "lib/ui.h"
#include "text/rocdate.h"
#include "tools/demo_attendance.h"
#include "tools/demo_roster.h"

#include <cstdlib>

using namespace lumhold;

namespace {

bench::BenchSchool& school() {
    static bench::BenchSchool s([](const QString& data) {
        return demo::makeDemoRoster(data).ok() && demo::makeDemoAttendance(data).ok();
    });
    return s;
}

struct Grid {
    engine::Workspace ws;
    lib::ScriptedUi ui;
    std::unique_ptr<attendance::SeatGrid> grid;

    Grid() : ws(school().data) {
        auto g = attendance::SeatGrid::open(ws, ui, [] { return text::Result<int>(8); });
        if (!g) {
            std::abort();
        }
        grid = std::move(*g);
        grid->setAutoSave(false);
        // A class of 50 students.
        for (int i = 0; i < static_cast<int>(grid->classes().size()); ++i) {
            if (grid->classes()[static_cast<std::size_t>(i)].class5 == "30113") {
                (void)grid->chooseClass(i);
            }
        }
    }

    // Every box of every row: row r, box b holds seat (20 r + b) mod 50 + 1, a late mark
    // in every third box of the period rows.
    void fillDay() {
        for (int r = 0; r < attendance::kGridRows; ++r) {
            for (int b = 0; b < attendance::kBoxesPerRow; ++b) {
                const int seat = (20 * r + b) % 50 + 1;
                const QString late = r < attendance::kPeriodRows && b % 3 == 0 ? "B" : "";
                grid->setBox(r, b, late + QString::number(seat));
            }
        }
    }
};

void saveNewDay(benchmark::State& state) {
    Grid g;
    QDate day(2027, 3, 1);
    for (auto _ : state) {
        state.PauseTiming();
        day = day.addDays(1);
        (void)g.grid->changeDate(text::rocYear(day.year()), day.month(), day.day());
        g.fillDay();
        state.ResumeTiming();
        if (!g.grid->save().ok()) {
            state.SkipWithError("save failed");
        }
    }
    state.counters["floor_ms"] = school().floorMs;
    state.counters["messages"] = static_cast<double>(g.ui.messageTexts().size());
}

void saveStoredDay(benchmark::State& state) {
    Grid g;
    (void)g.grid->changeDate(116, 2, 1);
    g.fillDay();
    (void)g.grid->save();
    for (auto _ : state) {
        state.PauseTiming();
        g.fillDay();
        state.ResumeTiming();
        if (!g.grid->save().ok()) {
            state.SkipWithError("save failed");
        }
    }
    state.counters["floor_ms"] = school().floorMs;
}

void loadDay(benchmark::State& state) {
    Grid g;
    for (auto _ : state) {
        if (!g.grid->load().ok()) {
            state.SkipWithError("load failed");
        }
    }
    state.counters["floor_ms"] = school().floorMs;
}

void cleanUpTable(benchmark::State& state) {
    engine::Workspace ws(school().data);
    lib::ScriptedUi ui;
    for (auto _ : state) {
        if (!attendance::cleanUpAbsence(ws, ui).ok()) {
            state.SkipWithError("clean-up failed");
        }
    }
    state.counters["floor_ms"] = school().floorMs;
}

}  // namespace

BENCHMARK(saveNewDay)->Name("seatgrid/save_new_class_day")->Unit(benchmark::kMillisecond);
BENCHMARK(saveStoredDay)->Name("seatgrid/save_stored_class_day")->Unit(benchmark::kMillisecond);
BENCHMARK(loadDay)->Name("seatgrid/load_class_day")->Unit(benchmark::kMillisecond);
BENCHMARK(cleanUpTable)->Name("cleanup/whole_table")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [] { school(); });
}
