// The cost of one append to a shared attendance table of 45,000 and of 450,000 records,
// and how long it holds the header lock (which every other workstation's append and
// catch-up waits for): both must stay flat as the table grows.
//
//   append_shared/<records>   one append to an open shared table of that size
//     counters: header_lock_us (mean time the header lock is held exclusively),
//               header_lock_max_us (the longest)
//   append_while_rewriting/<records>   the same while two other workstations rewrite
//                             a record each every 20 us (each append first catches up
//                             with their rewrites)
//
// After the run a line gives the 450,000-record figures as a ratio to the 45,000 ones.
#include "attendance_fixture.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using namespace lumhold::bench;

namespace {

// An Env over the real file system that times how long the header lock is held
// exclusively.
class LockTimingEnv : public Env {
  public:
    class TimedFile : public File {
      public:
        TimedFile(std::unique_ptr<File> f, LockTimingEnv* env) : f_(std::move(f)), env_(env) {}
        Status readAt(std::uint64_t o, std::size_t n, std::uint8_t* d, std::size_t* g) override {
            return f_->readAt(o, n, d, g);
        }
        Status writeAt(std::uint64_t o, const std::uint8_t* s, std::size_t n) override {
            return f_->writeAt(o, s, n);
        }
        Result<std::uint64_t> size() override { return f_->size(); }
        Status sync() override { return f_->sync(); }
        Status truncate(std::uint64_t s) override { return f_->truncate(s); }
        Status lock(std::uint64_t o, std::uint64_t l, LockKind k, bool w) override {
            Status s = f_->lock(o, l, k, w);
            if (o == locks::kHeader) {
                const auto now = std::chrono::steady_clock::now();
                if (k == LockKind::Exclusive && s.ok()) {
                    since_ = now;
                    held_ = true;
                } else if (k == LockKind::Unlock && held_) {
                    const double us =
                        std::chrono::duration<double, std::micro>(now - since_).count();
                    env_->total += us;
                    env_->max = std::max(env_->max, us);
                    ++env_->holds;
                    held_ = false;
                }
            }
            return s;
        }
        std::uint8_t* mapPrefix(std::size_t l) override { return f_->mapPrefix(l); }
        const QString& path() const override { return f_->path(); }

      private:
        std::unique_ptr<File> f_;
        LockTimingEnv* env_;
        std::chrono::steady_clock::time_point since_;
        bool held_ = false;
    };
    Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) override {
        auto f = Env::posix()->open(path, mode);
        if (!f)
            return f.status();
        return std::unique_ptr<File>(new TimedFile(std::move(*f), this));
    }
    Status rename(const QString& a, const QString& b) override {
        return Env::posix()->rename(a, b);
    }
    Status remove(const QString& p) override { return Env::posix()->remove(p); }
    bool exists(const QString& p) override { return Env::posix()->exists(p); }
    Result<QStringList> list(const QString& f) override { return Env::posix()->list(f); }
    Status syncFolder(const QString& f) override { return Env::posix()->syncFolder(f); }

    double total = 0;
    double max = 0;
    long holds = 0;
};

std::map<int, double> lockUs;

// Another workstation rewriting a random record every 20 us until killed.
pid_t startRewriter(const QString& path, unsigned seed) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    auto t = Table::open(path);
    if (!t)
        ::_exit(2);
    std::mt19937 rng(seed);
    for (;;) {
        const RecNo n = 1 + static_cast<RecNo>(rng() % (*t)->recordCount());
        Record w = (*t)->copyRecord(n);
        (void)w.setText(4, rng() % 2 ? "A " : "B ");
        if (!(*t)->update(n, w).ok())
            ::_exit(3);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

void appendShared(benchmark::State& state, int rewriters) {
    const int records = static_cast<int>(state.range(0));
    const QString src = attendanceTable(records);
    const QString path = benchFolder() + QStringLiteral("/append_shared%1.dbf").arg(records);
    QFile::remove(path);
    if (!QFile::copy(src, path))
        std::abort();
    LockTimingEnv env;
    OpenOptions o;
    o.env = &env;
    auto t = Table::open(path, o);
    if (!t)
        std::abort();
    std::vector<pid_t> others;
    for (int k = 0; k < rewriters; ++k)
        others.push_back(startRewriter(path, 11u + static_cast<unsigned>(k)));
    std::mt19937 rng(3);
    Record r = (*t)->blankRecord();
    int i = 0;
    for (auto _ : state) {
        fillAbsence(r, rng, i++, 60);
        if (!(*t)->append(r))
            state.SkipWithError("append failed");
    }
    for (pid_t p : others) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
    }
    if (!(*t)->flush().ok())
        state.SkipWithError("flush failed");
    state.counters["header_lock_us"] = env.holds > 0 ? env.total / env.holds : 0;
    state.counters["header_lock_max_us"] = env.max;
    if (rewriters == 0)
        lockUs[records] = env.holds > 0 ? env.total / env.holds : 0;
}

}  // namespace

BENCHMARK_CAPTURE(appendShared, alone, 0)
    ->Name("append_shared")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(appendShared, rewriting, 2)
    ->Name("append_while_rewriting")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (lockUs.count(45000) && lockUs.count(450000) && lockUs[45000] > 0)
        std::printf("header lock held per append: %.2f us at 45,000 records, %.2f us at 450,000 "
                    "(ratio %.2f)\n",
                    lockUs[45000], lockUs[450000], lockUs[450000] / lockUs[45000]);
    return 0;
}
