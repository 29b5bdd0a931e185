// A second workstation for the multi-process tests: a small program that opens an
// attendance table of the test's data folder and does one job on it, so the tests can
// run several at once and kill them at any moment.
//
//   engine_worker write <table> <worker> <seconds>
//       appends records numbered 1, 2, ... with the worker's number in ab_no and
//       rewrites random records (all thirteen codes of a record set to one value in one
//       write) until the time is up; prints "appended <n>" at the end.
//   engine_worker findorcreate <table> <keys> <go-file>
//       waits for go-file to appear, then finds or creates the records of seats 1..keys
//       of one class-day, marking its own period in each; prints "done".
//   engine_worker hold <table> shared|exclusive
//       opens the table, prints "ready" and keeps it open until its input closes.
//   engine_worker crash <table>
//       appends records numbered 1, 2, ... for ever, printing each number once its
//       append has returned, and after each append rewrites all the codes of a random
//       record (the parent kills it at random).
#include "engine/indexed.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

using namespace lumhold::engine;

namespace {

std::vector<TagDef> absenceTags() {
    return {TagDef::on(
        QStringLiteral("dateclnono"),
        {QStringLiteral("ab_date"), QStringLiteral("ab_clno"), QStringLiteral("ab_no")})};
}

int fail(const Status& s) {
    std::fprintf(stderr, "%s\n", qPrintable(s.toString()));
    return 2;
}

QByteArray num(int v, int width) {
    return QByteArray::number(v).rightJustified(width, '0');
}

int write(const QString& path, int worker, double seconds) {
    auto t = IndexedTable::open(path, absenceTags());
    if (!t)
        return fail(t.status());
    std::mt19937 rng(static_cast<unsigned>(worker * 7919 + ::getpid()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int appended = 0;
    while (std::chrono::steady_clock::now() < end) {
        Record r = (*t)->table().blankRecord();
        (void)r.setDate(0, QDate(2026, 3, 2));
        (void)r.setText(1, "30111");
        (void)r.setText(2, num(worker, 3));
        (void)r.setText(3, num(appended + 1, 8));
        for (int i = 4; i < 17; ++i)
            (void)r.setText(i, "A ");
        Result<RecNo> n = (*t)->append(r);
        if (!n)
            return fail(n.status());
        ++appended;
        // Rewrite a random record: every code of it at once.
        Status s = (*t)->refresh();
        if (!s.ok())
            return fail(s);
        const RecNo count = (*t)->table().recordCount();
        const RecNo victim = 1 + static_cast<RecNo>(rng() % count);
        Record w = (*t)->table().copyRecord(victim);
        const QByteArray code = num(static_cast<int>(rng() % 100), 2);
        for (int i = 4; i < 17; ++i)
            (void)w.setText(i, code);
        s = (*t)->update(victim, w);
        if (!s.ok())
            return fail(s);
    }
    Status s = (*t)->flush();
    if (!s.ok())
        return fail(s);
    std::printf("appended %d\n", appended);
    return 0;
}

int findOrCreate(const QString& path, int keys, const QString& go) {
    auto t = IndexedTable::open(path, absenceTags());
    if (!t)
        return fail(t.status());
    while (!QFile::exists(go))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const int me = static_cast<int>(::getpid() % 9) + 1;
    for (int k = 1; k <= keys; ++k) {
        const QByteArray seat = num(k, 3);
        auto f =
            (*t)->findOrCreate(u"dateclnono", QByteArray("15/03/0230111") + seat, [&](Record& r) {
                (void)r.setDate(0, QDate(2026, 3, 2));
                (void)r.setText(1, "30111");
                return r.setText(2, seat);
            });
        if (!f)
            return fail(f.status());
        Record w = (*t)->table().copyRecord(f->record);
        (void)w.setText(4, num(me, 2));
        Status s = (*t)->update(f->record, w);
        if (!s.ok())
            return fail(s);
    }
    std::printf("done\n");
    return 0;
}

int hold(const QString& path, bool exclusive) {
    OpenOptions o;
    o.share = exclusive ? Share::Exclusive : Share::Shared;
    auto t = Table::open(path, o);
    if (!t)
        return fail(t.status());
    std::printf("ready\n");
    std::fflush(stdout);
    char buf[64];
    while (::read(0, buf, sizeof buf) > 0) {
    }
    return 0;
}

int crash(const QString& path) {
    auto t = IndexedTable::open(path, absenceTags());
    if (!t)
        return fail(t.status());
    RecNo have = (*t)->table().recordCount();
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    for (int i = 1;; ++i) {
        Record r = (*t)->table().blankRecord();
        (void)r.setDate(0, QDate(2026, 3, 2));
        (void)r.setText(1, "30111");
        (void)r.setText(2, "001");
        (void)r.setText(3, num(static_cast<int>(have) + i, 8));
        for (int k = 4; k < 17; ++k)
            (void)r.setText(k, "B ");
        Result<RecNo> n = (*t)->append(r);
        if (!n)
            return fail(n.status());
        std::printf("%u\n", *n);
        std::fflush(stdout);
        // And rewrite an earlier record: all its codes at once.
        const RecNo victim = 1 + static_cast<RecNo>(rng() % *n);
        Record w = (*t)->table().copyRecord(victim);
        const QByteArray code = "C" + QByteArray::number(static_cast<int>(rng() % 10));
        for (int k = 4; k < 17; ++k)
            (void)w.setText(k, code);
        Status s = (*t)->update(victim, w);
        if (!s.ok())
            return fail(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_worker write|findorcreate|hold|crash <table> ...\n");
        return 1;
    }
    const QByteArray job = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (job == "write" && argc == 5)
        return write(path, std::atoi(argv[3]), std::atof(argv[4]));
    if (job == "findorcreate" && argc == 5)
        return findOrCreate(path, std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (job == "hold" && argc == 4)
        return hold(path, QByteArray(argv[3]) == "exclusive");
    if (job == "crash" && argc == 3)
        return crash(path);
    std::fprintf(stderr, "engine_worker: bad arguments\n");
    return 1;
}
