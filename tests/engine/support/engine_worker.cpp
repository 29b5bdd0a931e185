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
//   engine_worker die <table> <k> after|inside
//       rewrites record 150 (which lies across a page boundary) and record 3, appends
//       a record and deletes record 2, and kills itself right after its k-th write to
//       any file ("after"), or in the middle of it ("inside": up to the page boundary
//       it crosses, as the system cuts it); prints "done" when it got through.
//   engine_worker crash <table>
//       appends records numbered 1, 2, ... for ever, printing each number once its
//       append has returned, and after each append rewrites all the codes of a random
//       record (the parent kills it at random).
#include "engine/indexed.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <signal.h>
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

// Passes everything to the system and kills the process at the k-th write.
class DyingEnv : public Env {
  public:
    DyingEnv(int k, bool inside) : k_(k), inside_(inside) {}
    class DyingFile : public File {
      public:
        DyingFile(std::unique_ptr<File> f, DyingEnv* env) : f_(std::move(f)), env_(env) {}
        Status readAt(std::uint64_t o, std::size_t n, std::uint8_t* d, std::size_t* g) override {
            return f_->readAt(o, n, d, g);
        }
        Status writeAt(std::uint64_t o, const std::uint8_t* s, std::size_t n) override {
            if (++env_->writes_ != env_->k_)
                return f_->writeAt(o, s, n);
            // The system stops a write cut by a kill only at a page boundary: inside
            // one page it is written whole or not at all.
            const std::uint64_t boundary = (o / 4096 + 1) * 4096;
            if (!env_->inside_)
                (void)f_->writeAt(o, s, n);
            else if (o + n > boundary)
                (void)f_->writeAt(o, s, static_cast<std::size_t>(boundary - o));
            ::raise(SIGKILL);
            return Status();
        }
        Result<std::uint64_t> size() override { return f_->size(); }
        Status sync() override { return f_->sync(); }
        Status truncate(std::uint64_t s) override { return f_->truncate(s); }
        Status lock(std::uint64_t o, std::uint64_t l, LockKind k, bool w) override {
            return f_->lock(o, l, k, w);
        }
        std::uint8_t* mapPrefix(std::size_t l) override { return f_->mapPrefix(l); }
        const QString& path() const override { return f_->path(); }

      private:
        std::unique_ptr<File> f_;
        DyingEnv* env_;
    };
    Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) override {
        auto f = Env::posix()->open(path, mode);
        if (!f)
            return f.status();
        return std::unique_ptr<File>(new DyingFile(std::move(*f), this));
    }
    Status rename(const QString& a, const QString& b) override {
        return Env::posix()->rename(a, b);
    }
    Status remove(const QString& p) override { return Env::posix()->remove(p); }
    bool exists(const QString& p) override { return Env::posix()->exists(p); }
    Result<QStringList> list(const QString& f) override { return Env::posix()->list(f); }
    Status syncFolder(const QString& f) override { return Env::posix()->syncFolder(f); }

  private:
    int k_;
    bool inside_;
    int writes_ = 0;
};

int die(const QString& path, int k, bool inside) {
    DyingEnv env(k, inside);
    OpenOptions o;
    o.env = &env;
    auto t = Table::open(path, o);
    if (!t)
        return fail(t.status());
    auto rewrite = [&](RecNo n, const char* code) {
        Record w = (*t)->copyRecord(n);
        for (int i = 4; i < 17; ++i)
            (void)w.setText(i, code);
        return (*t)->update(n, w);
    };
    Status s = rewrite(150, "K1");
    if (s.ok()) {
        Record r = (*t)->blankRecord();
        (void)r.setDate(0, QDate(2026, 3, 2));
        (void)r.setText(1, "30111");
        (void)r.setText(2, "009");
        (void)r.setText(3, "99999999");
        for (int i = 4; i < 17; ++i)
            (void)r.setText(i, "K2");
        s = (*t)->append(r).status();
    }
    if (s.ok())
        s = (*t)->setDeleted(2, true);
    if (s.ok())
        s = rewrite(3, "K3");
    if (!s.ok())
        return fail(s);
    std::printf("done\n");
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
        std::fprintf(stderr, "usage: engine_worker write|findorcreate|hold|die|crash <table> ...\n");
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
    if (job == "die" && argc == 5)
        return die(path, std::atoi(argv[3]), QByteArray(argv[4]) == "inside");
    if (job == "crash" && argc == 3)
        return crash(path);
    std::fprintf(stderr, "engine_worker: bad arguments\n");
    return 1;
}
