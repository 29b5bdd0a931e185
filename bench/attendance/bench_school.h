// The schools the attendance benchmarks run on: the demo school (60 classes, 3,000
// students, about 41,000 attendance records of a term) and a school ten times larger
// (about 410,000 records), each with its data folder in a temporary folder and a session
// over it for the first semester of year 115. The term is fixed (1 September 2026 to
// 8 January 2027) so the figures do not grow with the calendar. Benchmarks take the scale
// (1 or 10) as their argument.
//
// Each figure is printed beside its floor: one plain read() of the school's attendance
// file in the same cache state, and for a save also one flush of that file after what a
// class-day save writes (fifty records and the header, pwrite and fdatasync). After the run a summary gives every figure against the goals:
// under 20 ms on the demo school and 50 ms at ten times it for an interactive action, a
// class-day save under 1 ms plus its one flush, and the ten-times school no worse than
// ten times the demo school.
#pragma once

#include "lib/session.h"
#include "tools/demo_attendance.h"
#include "tools/demo_roster.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumhold::bench {

// The best of five plain reads of the file.
inline double readOnceMs(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    std::vector<char> buf(1 << 20);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const int fd = ::open(name.constData(), O_RDONLY);
        while (::read(fd, buf.data(), buf.size()) > 0) {
        }
        ::close(fd);
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The best of five flushes of what a class-day save writes into a copy of the file: its
// fifty records (side by side, as a class-day's records are stored) and the header.
inline double flushOnceMs(const QString& path) {
    const QString copy = path + QStringLiteral(".flush");
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
        std::abort();
    }
    const QByteArray name = copy.toLocal8Bit();
    const int fd = ::open(name.constData(), O_RDWR);
    std::vector<char> day(50 * 51);
    char head[32];
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const off_t at = 4096 + 8192 * i;
        if (::pread(fd, day.data(), day.size(), at) != static_cast<ssize_t>(day.size()) ||
            ::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) {
            std::abort();
        }
        QElapsedTimer t;
        t.start();
        if (::pwrite(fd, day.data(), day.size(), at) != static_cast<ssize_t>(day.size()) ||
            ::pwrite(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
            ::fdatasync(fd) != 0) {
            std::abort();
        }
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    ::close(fd);
    QFile::remove(copy);
    return best;
}

// The last school day of the benchmarks' term.
inline QDate lastBenchDay() {
    return QDate(2027, 1, 8);
}

struct BenchSchool {
    QTemporaryDir dir;
    QString data;
    int scale = 1;
    double floorMs = 0;
    double flushMs = 0;
    lib::Session session;

    // `extra` adds to the school's tables; a failure ends the run.
    BenchSchool(int scale_, const std::function<bool(const QString& data, int scale)>& extra)
        : scale(scale_) {
        data = dir.filePath(QStringLiteral("data"));
        demo::RosterOptions roster;
        roster.scale = scale;
        demo::AttendanceOptions attendance;
        attendance.last = lastBenchDay();
        if (!demo::makeDemoRoster(data, roster).ok() ||
            !demo::makeDemoAttendance(data, attendance).ok() || !extra(data, scale)) {
            std::abort();
        }
        session.rootFolder = dir.path();
        session.term = *lib::makeTermKeys(115, 1, 1);
        const QString absence = QDir(data).filePath(QStringLiteral("absence.dbf"));
        floorMs = readOnceMs(absence);
        flushMs = flushOnceMs(absence);
    }
    // A school whose tables `make` writes alone, with its session held for the school's
    // life (benchmarks of one school).
    explicit BenchSchool(const std::function<bool(const QString& data)>& make) {
        data = dir.filePath(QStringLiteral("data"));
        if (!make(data)) {
            std::abort();
        }
        session.rootFolder = dir.path();
        session.term = *lib::makeTermKeys(115, 1, 1);
        held = enter();
        floorMs = readOnceMs(absencePath());
    }
    // The session over this school while the result lives.
    std::unique_ptr<lib::ScopedSession> enter() const {
        return std::make_unique<lib::ScopedSession>(session);
    }
    QString absencePath() const { return QDir(data).filePath(QStringLiteral("absence.dbf")); }

    std::unique_ptr<lib::ScopedSession> held;  // the one-school constructor's session
};

// The figures' floors and goals, filled by the benchmarks.
struct FigureNote {
    std::string what;
    double floorMs = 0;
    double flushMs = 0;  // > 0: the goal is under 1 ms plus this flush
    double records = 0;
};
inline std::map<std::string, FigureNote>& figureNotes() {
    static std::map<std::string, FigureNote> notes;
    return notes;
}
// Notes the floor of a benchmark run on `school` (call at the end of the benchmark).
inline void noteFigure(benchmark::State& state, const BenchSchool& school, const char* what,
                       bool save = false) {
    state.counters["floor_ms"] = school.floorMs;
    FigureNote& n = figureNotes()[what + std::string("/") + std::to_string(school.scale)];
    n.what = what;
    n.floorMs = school.floorMs;
    n.flushMs = save ? school.flushMs : 0;
}

// Keeps the fastest run of each benchmark for the summary, and shows the usual lines.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) {
                continue;
            }
            const double t = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string name = r.run_name.function_name + "/" +
                                     (r.run_name.args.empty() ? "1" : r.run_name.args);
            auto [it, fresh] = seconds.emplace(name, t);
            if (!fresh) {
                it->second = std::min(it->second, t);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

inline void printSummary(const std::map<std::string, double>& seconds) {
    int missed = 0;
    std::printf("\n%-36s %5s %10s %10s %8s %9s  %s\n", "figure", "scale", "time", "floor",
                "ratio", "goal", "x10/x1");
    for (const auto& [key, note] : figureNotes()) {
        const auto at = seconds.find(key);
        if (at == seconds.end()) {
            continue;
        }
        const int scale = std::stoi(key.substr(key.rfind('/') + 1));
        const double ms = at->second * 1e3;
        const double goalMs = note.flushMs > 0 ? 1.0 + note.flushMs : (scale >= 10 ? 50.0 : 20.0);
        bool ok = ms < goalMs;
        char growth[32] = "";
        if (scale >= 10) {
            const auto small = seconds.find(note.what + "/1");
            if (small != seconds.end()) {
                const double g = at->second / small->second;
                ok = ok && g <= 10;
                std::snprintf(growth, sizeof growth, "%5.1fx%s", g, g <= 10 ? "" : " !");
            }
        }
        missed += ok ? 0 : 1;
        char goal[32];
        std::snprintf(goal, sizeof goal, "<%.1fms", goalMs);
        std::printf("%-36s %5d %7.3f ms %7.3f ms %7.2fx %9s%s %s\n", note.what.c_str(), scale, ms,
                    note.floorMs, ms / note.floorMs, goal, ok ? "  " : " !", growth);
    }
    std::printf(
        "(floor: one plain read() of the school's absence.dbf; a save's goal is 1 ms plus one "
        "flush of that file; the fastest repetition counts; \"!\" marks a missed goal: %d "
        "missed)\n",
        missed);
}

// The benchmarks' main; `prepare` runs before the first figure is taken.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {}) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // An option the benchmarks do not know is refused before the school is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (prepare) {
        prepare();
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSummary(collector.seconds);
    benchmark::Shutdown();
    return 0;
}

}  // namespace lumhold::bench
