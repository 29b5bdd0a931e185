// The demo school the attendance benchmarks run on: its data folder in a temporary
// folder, a session over it for the first semester of year 115, and the floor each
// figure carries beside it as the counter floor_ms: one plain read() of the attendance
// table's file.
#pragma once

#include "lib/session.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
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

struct BenchSchool {
    QTemporaryDir dir;
    QString data;
    double floorMs = 0;
    std::unique_ptr<lib::ScopedSession> session;

    // `make` writes the school's tables into the data folder; a failure ends the run.
    explicit BenchSchool(const std::function<bool(const QString& data)>& make) {
        data = dir.filePath(QStringLiteral("data"));
        if (!make(data)) {
            std::abort();
        }
        lib::Session s;
        s.rootFolder = dir.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session = std::make_unique<lib::ScopedSession>(s);
        floorMs = readOnceMs(QDir(data).filePath(QStringLiteral("absence.dbf")));
    }
};

// The benchmarks' main: `prepare` makes the school before the first figure is taken.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // An option the benchmarks do not know is refused before the school is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace lumhold::bench
