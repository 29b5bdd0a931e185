// Engine benchmarks on the attendance tables, each beside its floor. Names end in the
// record count; the floor of a figure is the "floor/read/<records>" benchmark of the
// same run, so ratios can be read from the JSON output (--benchmark_format=json).
#include "attendance_fixture.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

using namespace lumhold::bench;

namespace {

// The floor: a plain read() of the whole table file in this process.
void floorRead(benchmark::State& state) {
    const QString path = attendanceTable(static_cast<int>(state.range(0)));
    const QByteArray name = path.toLocal8Bit();
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        int fd = ::open(name.constData(), O_RDONLY);
        std::size_t total = 0;
        ssize_t n;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

// Open the table and read every record: the deleted flag and one field of each.
void openRead(benchmark::State& state) {
    const QString path = attendanceTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto t = Table::open(path);
        if (!t)
            state.SkipWithError("open failed");
        std::size_t marks = 0;
        for (RecNo n = 1; n <= (*t)->recordCount(); ++n) {
            RecordView r = (*t)->record(n);
            if (!r.isDeleted() && r.field(4)[0] != ' ')
                ++marks;
        }
        benchmark::DoNotOptimize(marks);
    }
}

// Append 45,000 records to a new shared table (no flush: one flush ends a user action).
void append(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const QString path = benchFolder() + QStringLiteral("/append.dbf");
    for (auto _ : state) {
        state.PauseTiming();
        CreateOptions o;
        o.replace = true;
        auto t = Table::create(path, absenceFields(), o);
        if (!t)
            state.SkipWithError("create failed");
        std::mt19937 rng(1);
        Record r = (*t)->blankRecord();
        state.ResumeTiming();
        for (int i = 0; i < records; ++i) {
            fillAbsence(r, rng, i, 60);
            if (!(*t)->append(r))
                state.SkipWithError("append failed");
        }
    }
}

}  // namespace

BENCHMARK(floorRead)->Name("floor/read")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(openRead)->Name("open_read")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(append)->Name("append")->Arg(45000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
