// The daily entry on the demo school and on a school ten times larger: the seat grid's
// first opening (the attendance table opened with its tags, the class list, the seat
// list), saving a full class-day in it (every box of the eight period rows and the four
// extra-slot rows, spread over a class of 50 students) with its flush and the reload
// after it, loading a class-day, and the clean-up over the whole attendance table. Each
// figure is printed beside its floor (bench_school.h) and checked against the goals in
// the summary after the run.
#include "attendance/cleanup.h"
#include "attendance/seatgrid.h"
#include "bench_school.h"
#include "data/absence.h"
#include "lib/ui.h"
#include "text/rocdate.h"

#include <cstdlib>

using namespace lumhold;

namespace {

bench::BenchSchool& school(int scale) {
    static std::map<int, std::unique_ptr<bench::BenchSchool>> schools;
    auto& s = schools[scale];
    if (!s) {
        s = std::make_unique<bench::BenchSchool>(scale, [](const QString&, int) { return true; });
    }
    return *s;
}

int scaleOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

struct Grid {
    std::unique_ptr<lib::ScopedSession> in;
    engine::Workspace ws;
    lib::ScriptedUi ui;
    std::unique_ptr<attendance::SeatGrid> grid;

    explicit Grid(const bench::BenchSchool& s) : in(s.enter()), ws(s.data) {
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

// The first opening of the form on a workspace that has none of its tables open.
void openGrid(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    const auto in = s.enter();
    for (auto _ : state) {
        engine::Workspace ws(s.data);
        lib::ScriptedUi ui;
        auto g = attendance::SeatGrid::open(ws, ui, [] { return text::Result<int>(8); });
        if (!g) {
            state.SkipWithError("open failed");
        }
    }
    bench::noteFigure(state, s, "seatgrid/first_open");
}

void saveNewDay(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    Grid g(s);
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
    state.counters["messages"] = static_cast<double>(g.ui.messageTexts().size());
    bench::noteFigure(state, s, "seatgrid/save_new_class_day", true);
}

void saveStoredDay(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    Grid g(s);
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
    bench::noteFigure(state, s, "seatgrid/save_stored_class_day", true);
}

void loadDay(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    Grid g(s);
    for (auto _ : state) {
        if (!g.grid->load().ok()) {
            state.SkipWithError("load failed");
        }
    }
    bench::noteFigure(state, s, "seatgrid/load_class_day");
}

// The clean-up from a form that has the attendance table open.
void cleanUpTable(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    const auto in = s.enter();
    engine::Workspace ws(s.data);
    if (!ws.use(data::absence::table())) {
        std::abort();
    }
    lib::ScriptedUi ui;
    for (auto _ : state) {
        if (!attendance::cleanUpAbsence(ws, ui).ok()) {
            state.SkipWithError("clean-up failed");
        }
    }
    bench::noteFigure(state, s, "cleanup/whole_table");
}

}  // namespace

BENCHMARK(openGrid)->Name("seatgrid/first_open")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(saveNewDay)
    ->Name("seatgrid/save_new_class_day")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(saveStoredDay)
    ->Name("seatgrid/save_stored_class_day")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(loadDay)->Name("seatgrid/load_class_day")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(cleanUpTable)->Name("cleanup/whole_table")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
