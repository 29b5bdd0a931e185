// Engine benchmarks on the attendance tables, each beside its floor: a plain read() of
// the same file in the same process. Names end in the record count. After the run a
// summary prints every figure as a ratio to the floor of its size, beside the goal, and
// the 450,000-record figures against the 45,000-record ones.
//
//   open_tag           open the table and build the tag dateclnono
//   classday_save      one class-day saved: 50 seeks in dateclnono, each followed by a
//                      replace (found) or an append (not found); _flush ends with the
//                      one flush of the user action
//   walk_count         a walk in dateclnono order counting each student's codes by kind
//   walk_count_append  the same walk while another process appends class-days
//   cleanup            the attendance clean-up: blank and duplicate records deleted in a
//                      walk of dateclnono, extra slots rewritten
//   pack               pack a table with a tenth of its records deleted, tag rebuilt
//   refresh_*          catching up with another workstation: nothing changed, one record
//                      rewritten, two rewritten (the table is read again), a class-day
//                      appended
//   fsync_record       the flush after one record rewritten
#include "attendance_fixture.h"

#include "engine/cursor.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace lumhold::bench;

namespace {

std::vector<TagDef> dateclnono() {
    return {TagDef::on(
        QStringLiteral("dateclnono"),
        {QStringLiteral("ab_date"), QStringLiteral("ab_clno"), QStringLiteral("ab_no")})};
}

int recordsOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// A fresh copy of the attendance table of that size, for benchmarks that change it.
QString freshCopy(int records, const char* name) {
    const QString src = attendanceTable(records);
    const QString dst =
        benchFolder() + QStringLiteral("/%1%2.dbf").arg(QLatin1String(name)).arg(records);
    QFile::remove(dst);
    if (!QFile::copy(src, dst))
        std::abort();
    return dst;
}

// An Env over the real file system that counts the flushes of table files.
class CountingEnv : public Env {
  public:
    class CountingFile : public File {
      public:
        CountingFile(std::unique_ptr<File> f, int* syncs) : f_(std::move(f)), syncs_(syncs) {}
        Status readAt(std::uint64_t o, std::size_t n, std::uint8_t* d, std::size_t* g) override {
            return f_->readAt(o, n, d, g);
        }
        Status writeAt(std::uint64_t o, const std::uint8_t* s, std::size_t n) override {
            return f_->writeAt(o, s, n);
        }
        Result<std::uint64_t> size() override { return f_->size(); }
        Status sync() override {
            ++*syncs_;
            return f_->sync();
        }
        Status truncate(std::uint64_t s) override { return f_->truncate(s); }
        Status lock(std::uint64_t o, std::uint64_t l, LockKind k, bool w) override {
            return f_->lock(o, l, k, w);
        }
        std::uint8_t* mapPrefix(std::size_t l) override { return f_->mapPrefix(l); }
        const QString& path() const override { return f_->path(); }

      private:
        std::unique_ptr<File> f_;
        int* syncs_;
    };
    Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) override {
        auto f = Env::posix()->open(path, mode);
        if (!f)
            return f.status();
        return std::unique_ptr<File>(new CountingFile(std::move(*f), &syncs));
    }
    Status rename(const QString& a, const QString& b) override {
        return Env::posix()->rename(a, b);
    }
    Status remove(const QString& p) override { return Env::posix()->remove(p); }
    bool exists(const QString& p) override { return Env::posix()->exists(p); }
    Result<QStringList> list(const QString& f) override { return Env::posix()->list(f); }
    Status syncFolder(const QString& f) override { return Env::posix()->syncFolder(f); }

    int syncs = 0;
};

// The floor: a plain read() of the whole table file in this process.
void floorRead(benchmark::State& state) {
    const QString path = attendanceTable(recordsOf(state));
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
    const QString path = attendanceTable(recordsOf(state));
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

void openTag(benchmark::State& state) {
    const QString path = attendanceTable(recordsOf(state));
    for (auto _ : state) {
        auto t = IndexedTable::open(path, dateclnono());
        if (!t)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(t->get());
    }
}

// Append 45,000 records to a new shared table (no flush: one flush ends a user action).
void append(benchmark::State& state) {
    const int records = recordsOf(state);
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

QByteArray seatText(int seat) {
    return QByteArray::number(seat).leftJustified(3, ' ');
}

// One class-day saved as the daily entry form saves it: for each of the 50 seats the
// record of date, class and seat is sought; found, its codes are replaced; not found, a
// record is appended. The class-days saved run over 60 classes of one school day, so
// the first saves append and the later ones replace.
void classDaySave(benchmark::State& state, bool flush) {
    const int records = recordsOf(state);
    const int classes = 60;  // the same mix of appends and replaces at both sizes
    CountingEnv env;
    OpenOptions o;
    o.env = &env;
    auto t = IndexedTable::open(freshCopy(records, flush ? "save_flush" : "save"), dateclnono(), o);
    if (!t)
        std::abort();
    Cursor c(QStringLiteral("absence"), *t);
    if (!c.setOrder(u"dateclnono").ok())
        std::abort();
    const QDate day(2026, 3, 10);
    const QByteArray dayKey = "15/03/10";
    int save = 0, appended = 0;
    for (auto _ : state) {
        const QByteArray cls = classCode(save % classes);
        const QByteArray code = save % 2 ? "A " : "B ";
        for (int seat = 1; seat <= 50; ++seat) {
            const QByteArray no = seatText(seat);
            Result<bool> found = c.seek(dayKey + cls + no);
            if (!found)
                state.SkipWithError("seek failed");
            Record r = c.blankRecord();
            if (*found) {
                r = *c.edit();
                (void)r.setText(4, code);
                if (!c.replace(r).ok())
                    state.SkipWithError("replace failed");
            } else {
                (void)r.setDate(0, day);
                (void)r.setText(1, cls);
                (void)r.setText(2, no);
                (void)r.setText(3, "11" + cls.right(2) + no.trimmed().rightJustified(4, '0'));
                (void)r.setText(4, code);
                if (!c.append(r))
                    state.SkipWithError("append failed");
                ++appended;
            }
        }
        if (flush && !(*t)->flush().ok())
            state.SkipWithError("flush failed");
        ++save;
    }
    state.counters["flushes_per_save"] = static_cast<double>(env.syncs) / save;
    state.counters["appended_per_save"] = static_cast<double>(appended) / save;
}

// Counts each student's codes by kind (the first character of a code: A, B, C, D, ...)
// in a walk of the cursor from first to eof.
std::size_t countPerStudent(Cursor& c) {
    std::unordered_map<std::uint64_t, std::array<std::uint32_t, 8>> perStudent;
    perStudent.reserve(4096);
    std::size_t visited = 0;
    (void)c.first();
    while (!c.eof()) {
        RecordView r = c.current();
        std::uint64_t stno;
        std::memcpy(&stno, r.field(3).data(), 8);
        auto& counts = perStudent[stno];
        for (int i = 4; i < 17; ++i) {
            const char k = r.field(i)[0];
            if (k != ' ')
                ++counts[static_cast<unsigned char>(k) & 7];
        }
        ++visited;
        (void)c.next();
    }
    benchmark::DoNotOptimize(perStudent.size());
    return visited;
}

void walkCount(benchmark::State& state) {
    auto t = IndexedTable::open(attendanceTable(recordsOf(state)), dateclnono());
    if (!t)
        std::abort();
    Cursor c(QStringLiteral("absence"), *t);
    (void)c.setOrder(u"dateclnono");
    for (auto _ : state)
        benchmark::DoNotOptimize(countPerStudent(c));
}

// Another workstation: saves a class-day (50 appends and a flush) every 20 ms until
// killed.
pid_t startAppender(const QString& path) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    auto t = Table::open(path);
    if (!t)
        ::_exit(2);
    std::mt19937 rng(7);
    Record r = (*t)->blankRecord();
    for (int i = 0;; ++i) {
        fillAbsence(r, rng, i % 4000, 60);
        (void)r.setDate(0, QDate(2026, 3, 2));
        if (!(*t)->append(r))
            ::_exit(3);
        if (i % 50 == 49) {
            (void)(*t)->flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

void walkCountAppending(benchmark::State& state) {
    const QString path = freshCopy(recordsOf(state), "walk_append");
    auto t = IndexedTable::open(path, dateclnono());
    if (!t)
        std::abort();
    Cursor c(QStringLiteral("absence"), *t);
    (void)c.setOrder(u"dateclnono");
    const pid_t child = startAppender(path);
    const RecNo before = (*t)->table().recordCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(countPerStudent(c));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    state.counters["seen_appended"] = static_cast<double>((*t)->table().recordCount() - before);
}

// The attendance clean-up over the whole table.
std::size_t cleanUp(Cursor& c) {
    std::size_t duplicates = 0;
    (void)c.setOrder(u"dateclnono");
    // Records without codes, or without date, class or seat.
    (void)c.first();
    while (!c.eof()) {
        RecordView r = c.current();
        bool blankCodes = true;
        for (int i = 4; i < 17 && blankCodes; ++i)
            blankCodes = r.field(i) == QByteArrayView("  ");
        if (blankCodes || r.field(0)[0] == ' ' || r.field(1) == QByteArrayView("     ") ||
            r.field(2) == QByteArrayView("   "))
            (void)c.deleteCurrent();
        (void)c.next();
    }
    // Duplicates of one key: the first stays.
    const Tag* tag = c.orderTag();
    (void)c.first();
    RecNo keep = 0;
    while (!c.eof()) {
        const RecNo n = c.recno();
        if (keep != 0 && tag->key(n) == tag->key(keep)) {
            (void)c.deleteCurrent();
            ++duplicates;
        } else {
            keep = n;
        }
        (void)c.next();
    }
    // Extra slots "B?" become "A?".
    (void)c.first();
    while (!c.eof()) {
        RecordView r = c.current();
        bool any = false;
        for (int i = 13; i < 17; ++i)
            any = any || r.field(i)[0] == 'B';
        if (any) {
            Record w = *c.edit();
            for (int i = 13; i < 17; ++i)
                if (w.field(i)[0] == 'B')
                    (void)w.setText(i, "A" + QByteArray(1, w.field(i)[1]));
            (void)c.replace(w);
        }
        (void)c.next();
    }
    return duplicates;
}

// The clean-up's walk alone: the duplicates of a key found in a walk of dateclnono,
// none deleted.
void cleanupWalk(benchmark::State& state) {
    auto t = IndexedTable::open(attendanceTable(recordsOf(state)), dateclnono());
    if (!t)
        std::abort();
    Cursor c(QStringLiteral("absence"), *t);
    (void)c.setOrder(u"dateclnono");
    const Tag* tag = c.orderTag();
    std::size_t duplicates = 0;
    for (auto _ : state) {
        duplicates = 0;
        RecNo keep = 0;
        (void)c.first();
        while (!c.eof()) {
            const RecNo n = c.recno();
            if (keep != 0 && tag->key(n) == tag->key(keep))
                ++duplicates;
            else
                keep = n;
            (void)c.next();
        }
        benchmark::DoNotOptimize(duplicates);
    }
    state.counters["duplicates"] = static_cast<double>(duplicates);
}

void cleanup(benchmark::State& state) {
    std::size_t duplicates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = IndexedTable::open(freshCopy(recordsOf(state), "cleanup"), dateclnono());
        if (!t)
            std::abort();
        Cursor c(QStringLiteral("absence"), *t);
        state.ResumeTiming();
        duplicates = cleanUp(c);
        if (!(*t)->flush().ok())
            state.SkipWithError("flush failed");
    }
    state.counters["duplicates"] = static_cast<double>(duplicates);
}

void pack(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(recordsOf(state), "pack");
        OpenOptions o;
        o.share = Share::Exclusive;
        auto t = IndexedTable::open(path, dateclnono(), o);
        if (!t)
            std::abort();
        for (RecNo n = 1; n <= (*t)->table().recordCount(); n += 10)
            (void)(*t)->setDeleted(n, true);
        state.ResumeTiming();
        if (!(*t)->pack().ok())
            state.SkipWithError("pack failed");
    }
}

// Catching up with another workstation's change (two opens of one file in this
// process stand for the two workstations; only the catching up is timed).
void refresh(benchmark::State& state, int rewrites, int appends) {
    const QString path = freshCopy(recordsOf(state), "refresh");
    auto mine = IndexedTable::open(path, dateclnono());
    auto other = IndexedTable::open(path, dateclnono());
    if (!mine || !other)
        std::abort();
    std::mt19937 rng(3);
    int round = 0;
    for (auto _ : state) {
        const RecNo count = (*other)->table().recordCount();
        for (int k = 0; k < rewrites; ++k) {
            const RecNo n = 1 + static_cast<RecNo>(rng() % count);
            Record w = (*other)->table().copyRecord(n);
            (void)w.setText(2, seatText(1 + static_cast<int>(rng() % 50)));
            (void)(*other)->update(n, w);
        }
        Record r = (*other)->table().blankRecord();
        for (int k = 0; k < appends; ++k) {
            fillAbsence(r, rng, k, 60);
            (void)(*other)->append(r);
        }
        const auto start = std::chrono::steady_clock::now();
        if (!(*mine)->refresh().ok())
            state.SkipWithError("refresh failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++round;
    }
    state.counters["rebuilds"] = static_cast<double>((*mine)->rebuildCount());
}

// The flush of one rewritten record: what ending a user action costs on this disk.
void fsyncRecord(benchmark::State& state) {
    auto t = IndexedTable::open(freshCopy(recordsOf(state), "fsync"), dateclnono());
    if (!t)
        std::abort();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Record w = (*t)->table().copyRecord(1 + static_cast<RecNo>(i++ % 1000));
        (void)w.setText(4, i % 2 ? "A " : "B ");
        (void)(*t)->update(1 + static_cast<RecNo>((i - 1) % 1000), w);
        state.ResumeTiming();
        if (!(*t)->flush().ok())
            state.SkipWithError("flush failed");
    }
}

// Collects the real time of every benchmark for the summary, and shows the usual
// console lines.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            // With --benchmark_repetitions the fastest run counts: on a busy machine the
            // others measure the neighbours.
            const double t =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto [it, fresh] = seconds.emplace(r.benchmark_name(), t);
            if (!fresh)
                it->second = std::min(it->second, t);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

void printSummary(const std::map<std::string, double>& s) {
    struct Figure {
        const char* name;
        const char* what;
        double goalRatio;  // 0: no ratio goal
        double goalMs;     // 0: no absolute goal
    } figures[] = {
        {"open_tag", "open + build dateclnono", 60, 0},
        {"classday_save", "class-day save, no flush", 0, 1.0},
        {"classday_save_flush", "class-day save + flush", 0, 0},
        {"walk_count", "walk counting per student", 50, 0},
        {"walk_count_append", "same walk, other appends", 50, 0},
        {"cleanup_walk", "clean-up's walk", 50, 0},
        {"cleanup", "clean-up with its writes", 0, 0},
        {"pack", "pack + tag rebuild", 180, 0},
        {"open_read", "open + read every record", 0, 0},
        {"refresh_none", "catch up: nothing changed", 0, 0},
        {"refresh_one_rewrite", "catch up: one rewrite", 0, 0},
        {"refresh_two_rewrites", "catch up: two rewrites", 0, 0},
        {"refresh_classday", "catch up: 50 appends", 0, 0},
        {"fsync_record", "flush after one rewrite", 0, 0},
    };
    auto find = [&](const std::string& name, int records) -> double {
        auto it = s.find(name + "/" + std::to_string(records) + "/manual_time");
        if (it == s.end())
            it = s.find(name + "/" + std::to_string(records));
        if (it == s.end())
            it = s.find(name + "/" + std::to_string(records) + "/iterations:" + "3");
        if (it == s.end()) {
            for (auto& [k, v] : s)
                if (k.rfind(name + "/" + std::to_string(records) + "/", 0) == 0)
                    return v;
            return -1;
        }
        return it->second;
    };
    std::printf("\n%-28s %8s %12s %9s %9s %10s  %s\n", "figure", "records", "time", "floor",
                "ratio", "goal", "450k/45k: time, ratio");
    for (const Figure& f : figures) {
        for (int records : {45000, 450000}) {
            const double t = find(f.name, records);
            const double floor = find("floor/read", records);
            if (t < 0 || floor <= 0)
                continue;
            char goal[32] = "";
            if (f.goalRatio > 0)
                std::snprintf(goal, sizeof goal, "<=%.0fx%s", f.goalRatio,
                              t / floor <= f.goalRatio ? "" : " !");
            else if (f.goalMs > 0)
                std::snprintf(goal, sizeof goal, "<%.1f ms%s", f.goalMs,
                              t * 1e3 < f.goalMs ? "" : " !");
            // The 450,000-record figure against the 45,000-record one: as times, and
            // as ratios to their floors (the floor itself grows faster than the records
            // once the file no longer fits the processor's cache).
            char growth[48] = "";
            if (records == 450000) {
                const double small = find(f.name, 45000);
                const double smallFloor = find("floor/read", 45000);
                if (small > 0 && smallFloor > 0)
                    std::snprintf(growth, sizeof growth, "%5.1f%s %5.1f", t / small,
                                  t / small <= 10 ? "  " : " !",
                                  (t / floor) / (small / smallFloor));
            }
            std::printf("%-28s %8d %9.3f ms %6.3f ms %8.1fx %10s  %s\n", f.what, records, t * 1e3,
                        floor * 1e3, t / floor, goal, growth);
        }
    }
    std::printf(
        "(ratio: time over the floor, a plain read() of the same file; \"!\" marks a "
        "missed goal)\n");
}

}  // namespace

BENCHMARK(floorRead)->Name("floor/read")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(openRead)->Name("open_read")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(openTag)->Name("open_tag")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(append)->Name("append")->Arg(45000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(classDaySave, noflush, false)
    ->Name("classday_save")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(classDaySave, flush, true)
    ->Name("classday_save_flush")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK(walkCount)->Name("walk_count")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(walkCountAppending)
    ->Name("walk_count_append")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(cleanupWalk)
    ->Name("cleanup_walk")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(cleanup)
    ->Name("cleanup")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(pack)
    ->Name("pack")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(refresh, none, 0, 0)
    ->Name("refresh_none")
    ->Arg(45000)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(refresh, one, 1, 0)
    ->Name("refresh_one_rewrite")
    ->Arg(45000)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(refresh, two, 2, 0)
    ->Name("refresh_two_rewrites")
    ->Arg(45000)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(refresh, classday, 0, 50)
    ->Name("refresh_classday")
    ->Arg(45000)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(fsyncRecord)
    ->Name("fsync_record")
    ->Arg(45000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSummary(collector.seconds);
    benchmark::Shutdown();
    QDir(benchFolder()).removeRecursively();
    return 0;
}
