// Engine benchmarks on the attendance tables, each beside its floor: the same job written
// by hand in plain C++ for this one file (read() of the whole file, the keys built and
// sorted with std::sort, pwrite, fdatasync), run in the same process on the same file,
// so in the same cache state. The tables are in the order a school saves them: day by
// day, class by class, the seats of a class-day in the order they were typed (not in
// key order, where sorting is cheap). Names end in the record count. After the run a
// summary prints every figure beside its floor as a ratio, against the goals (3x the
// floor; the 450,000-record figure no more than 10x the 45,000-record one; a class-day
// saved in under 1 ms plus its one flush).
//
//   open_tag           open the table and build the three tags of the catalog's absence
//                      (dateclnono, absence = student + date, dateclnost)
//   open_order         open it with the three tags and go to the first record of
//                      dateclnono, as a form does (a tag is built when first used)
//   classday_save      one class-day saved as the forms save it: for each of 50 seats a
//                      find-or-create in dateclnono under the table's lock, then the
//                      record's codes rewritten; _flush ends with the one flush of the
//                      user action
//   walk_count         a walk in dateclnono order counting each student's codes by kind
//   walk_count_append  the same walk while another process appends class-days
//   cleanup            the attendance clean-up as the menu runs it: the table opened with
//                      its tags, blank and duplicate records deleted in a walk of
//                      dateclnono, extra slots rewritten, one flush
//   pack               pack a table with a tenth of its records deleted, tags rebuilt
//   refresh_*          catching up with another workstation: nothing changed, one record
//                      rewritten, two rewritten (the table is read again), a class-day
//                      appended
//   fsync_record       the flush after one record rewritten
//
// The floors are named hand/<figure>. Run with --benchmark_repetitions=3 (or more) on a
// busy machine: the summary takes the fastest run of each.
#include "attendance_fixture.h"
#include "hand.h"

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
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace lumhold::bench;

namespace {

// The catalog's three tags of absence.
std::vector<TagDef> catalogTags() {
    return {TagDef::on(QStringLiteral("dateclnono"),
                       {QStringLiteral("ab_date"), QStringLiteral("ab_clno"),
                        QStringLiteral("ab_no")}),
            TagDef::on(QStringLiteral("absence"),
                       {QStringLiteral("ab_stno"), QStringLiteral("ab_date")}),
            TagDef::on(QStringLiteral("dateclnost"),
                       {QStringLiteral("ab_date"), QStringLiteral("ab_clno"),
                        QStringLiteral("ab_stno")})};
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

// Open with the three tags, all three built.
void openTag(benchmark::State& state) {
    const QString path = attendanceTable(recordsOf(state));
    for (auto _ : state) {
        auto t = IndexedTable::open(path, catalogTags());
        if (!t)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize((*t)->tags().data());
    }
}

// Open with the three tags and walk to the first record of dateclnono, as a form does:
// only the tag in use is built.
void openOrder(benchmark::State& state) {
    const QString path = attendanceTable(recordsOf(state));
    for (auto _ : state) {
        auto t = IndexedTable::open(path, catalogTags());
        if (!t)
            state.SkipWithError("open failed");
        Cursor c(QStringLiteral("absence"), *t);
        if (!c.setOrder(u"dateclnono").ok() || !c.first().ok())
            state.SkipWithError("order failed");
        benchmark::DoNotOptimize(c.recno());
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

// One class-day saved as the daily entry forms save it: for each of the 50 seats the
// record of date, class and seat is found or made (find-or-create in dateclnono, under
// the table's lock, taken once for the class-day), then its first code rewritten. The
// class-days saved run over 60
// classes of one school day, so the first saves make records and the later ones find
// them.
void classDaySave(benchmark::State& state, bool flush) {
    const int records = recordsOf(state);
    const int classes = 60;  // the same mix of appends and replaces at both sizes
    CountingEnv env;
    OpenOptions o;
    o.env = &env;
    auto t = IndexedTable::open(freshCopy(records, flush ? "save_flush" : "save"), catalogTags(), o);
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
        // One lock for the class-day, as the forms take it.
        std::optional<Result<Table::BatchLock>> held((*t)->lockBatch());
        if (!*held)
            std::abort();
        for (int seat = 1; seat <= 50; ++seat) {
            const QByteArray no = seatText(seat);
            auto found = c.findOrCreate(u"dateclnono", dayKey + cls + no, [&](Record& r) {
                (void)r.setDate(0, day);
                (void)r.setText(1, cls);
                (void)r.setText(2, no);
                return r.setText(3, "11" + cls.right(2) + no.trimmed().rightJustified(4, '0'));
            });
            if (!found) {
                state.SkipWithError("find-or-create failed");
                break;
            }
            appended += found->created ? 1 : 0;
            Record r = *c.edit();
            (void)r.setText(4, code);
            if (!c.replace(r).ok())
                state.SkipWithError("replace failed");
        }
        held.reset();
        if (flush && !(*t)->flush().ok())
            state.SkipWithError("flush failed");
        ++save;
    }
    state.counters["flushes_per_save"] = static_cast<double>(env.syncs) / save;
    state.counters["appended_per_save"] = static_cast<double>(appended) / save;
}

// Its floor: the hand-written save (hand.h) on a copy of its own.
void handClassDaySave(benchmark::State& state, bool flush) {
    const int records = recordsOf(state);
    const std::string path =
        freshCopy(records, flush ? "hand_save_flush" : "hand_save").toStdString();
    hand::SaveTable t(path);
    int save = 0;
    for (auto _ : state) {
        const QByteArray cls = classCode(save % 60);
        t.saveClassDay("20260310", "15/03/10", cls.constData(), save % 2 ? "A " : "B ", 50);
        if (flush && ::fdatasync(t.f.fd) != 0)
            state.SkipWithError("flush failed");
        ++save;
    }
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
    auto t = IndexedTable::open(attendanceTable(recordsOf(state)), catalogTags());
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
    auto t = IndexedTable::open(path, catalogTags());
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

// The attendance clean-up over the whole table, as the form runs it: the records in
// dateclnono order taken first, then one pass: a record without codes or without date,
// class or seat deleted, a record with the key of the last one kept deleted, extra slots
// "B?" rewritten as "A?".
std::size_t cleanUp(Cursor& c) {
    std::size_t duplicates = 0;
    (void)c.setOrder(u"dateclnono");
    IndexedTable& table = c.source();
    // One lock for the whole clean-up, as the form takes it.
    auto held = table.lockBatch();
    if (!held)
        std::abort();
    const Tag& tag = *c.orderTag();
    std::vector<RecNo> rows;
    rows.reserve(tag.size());
    for (Tag::Iter it = tag.begin(); it != tag.end(); it = tag.next(it))
        rows.push_back(tag.at(it));
    RecNo kept = 0;
    for (RecNo n : rows) {
        RecordView r = table.table().record(n);
        if (r.isDeleted())
            continue;
        bool blankCodes = true;
        for (int i = 4; i < 17 && blankCodes; ++i)
            blankCodes = r.field(i) == QByteArrayView("  ");
        const bool keyless = r.field(0)[0] == ' ' || r.field(1) == QByteArrayView("     ") ||
                             r.field(2) == QByteArrayView("   ");
        const bool duplicate =
            !blankCodes && !keyless && kept != 0 && tag.key(n) == tag.key(kept);
        if (blankCodes || keyless || duplicate) {
            (void)table.setDeleted(n, true);
            duplicates += duplicate ? 1 : 0;
            continue;
        }
        kept = n;
        bool any = false;
        for (int i = 13; i < 17; ++i)
            any = any || r.field(i)[0] == 'B';
        if (any) {
            Record w = table.table().copyRecord(n);
            for (int i = 13; i < 17; ++i)
                if (w.field(i)[0] == 'B')
                    (void)w.setText(i, "A" + QByteArray(1, w.field(i)[1]));
            (void)table.update(n, w);
        }
    }
    return duplicates;
}

// The clean-up's walk alone: the duplicates of a key found in a walk of dateclnono,
// none deleted.
void cleanupWalk(benchmark::State& state) {
    auto t = IndexedTable::open(attendanceTable(recordsOf(state)), catalogTags());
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
        const QString path = freshCopy(recordsOf(state), "cleanup");
        state.ResumeTiming();
        auto t = IndexedTable::open(path, catalogTags());
        if (!t)
            std::abort();
        Cursor c(QStringLiteral("absence"), *t);
        duplicates = cleanUp(c);
        if (!(*t)->flush().ok())
            state.SkipWithError("flush failed");
    }
    state.counters["duplicates"] = static_cast<double>(duplicates);
}

void handCleanup(benchmark::State& state) {
    std::size_t duplicates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = freshCopy(recordsOf(state), "hand_cleanup").toStdString();
        state.ResumeTiming();
        duplicates = hand::cleanUp(path);
    }
    state.counters["duplicates"] = static_cast<double>(duplicates);
}

void pack(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(recordsOf(state), "pack");
        OpenOptions o;
        o.share = Share::Exclusive;
        auto t = IndexedTable::open(path, catalogTags(), o);
        if (!t)
            std::abort();
        for (RecNo n = 1; n <= (*t)->table().recordCount(); n += 10)
            (void)(*t)->setDeleted(n, true);
        (void)(*t)->tags();  // all three built, so the pack rebuilds all three
        state.ResumeTiming();
        if (!(*t)->pack().ok())
            state.SkipWithError("pack failed");
    }
}

void handPack(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = freshCopy(recordsOf(state), "hand_pack").toStdString();
        hand::File f;
        hand::read(path, f, true);
        for (std::uint32_t n = 1; n <= f.count; n += 10)
            f.rec(n)[0] = '*';
        state.ResumeTiming();
        hand::pack(f, path, benchFolder().toStdString());
    }
}

// The floor of opening: the file read and every record's first code looked at.
void handOpenRead(benchmark::State& state) {
    const std::string path = attendanceTable(recordsOf(state)).toStdString();
    for (auto _ : state) {
        hand::File f;
        hand::read(path, f);
        std::size_t marks = 0;
        for (std::uint32_t n = 1; n <= f.count; ++n) {
            const unsigned char* r = f.rec(n);
            if (r[0] != '*' && r[hand::kCodes] != ' ')
                ++marks;
        }
        benchmark::DoNotOptimize(marks);
    }
}

void handOpenTag(benchmark::State& state) {
    const std::string path = attendanceTable(recordsOf(state)).toStdString();
    for (auto _ : state) {
        hand::File f;
        hand::read(path, f);
        std::array<hand::Order, 3> orders;
        hand::buildOrders(f, orders);
        benchmark::DoNotOptimize(orders[2].entries.data());
    }
}

void handOpenOrder(benchmark::State& state) {
    const std::string path = attendanceTable(recordsOf(state)).toStdString();
    for (auto _ : state) {
        hand::File f;
        hand::read(path, f);
        std::array<hand::Order, 3> orders;
        hand::buildOrders(f, orders, 1);
        benchmark::DoNotOptimize(orders[0].entries.data());
    }
}

void handWalk(benchmark::State& state) {
    hand::File f;
    hand::read(attendanceTable(recordsOf(state)).toStdString(), f);
    std::array<hand::Order, 3> orders;
    hand::buildOrders(f, orders);
    for (auto _ : state)
        benchmark::DoNotOptimize(hand::countPerStudent(f, orders[0]));
}

// The floors of catching up: the same changes by another open of the file, then the
// hand-written catching up (hand.h) timed.
void handRefresh(benchmark::State& state, int rewrites, int appends) {
    const std::string path = freshCopy(recordsOf(state), "hand_refresh").toStdString();
    hand::Watcher mine(path);
    hand::File other;
    hand::read(path, other, true);
    std::mt19937 rng(3);
    for (auto _ : state) {
        std::uint32_t rewritten = 0;
        for (int k = 0; k < rewrites; ++k) {
            rewritten = 1 + static_cast<std::uint32_t>(rng() % other.count);
            unsigned char* r = other.rec(rewritten);
            r[hand::kSeat] = static_cast<unsigned char>('0' + rng() % 5);
            hand::pwriteAll(other.fd, r, other.recLen, other.offsetOf(rewritten));
        }
        for (int k = 0; k < appends; ++k) {
            const std::uint32_t n = ++other.count;
            other.bytes.resize(other.header + std::size_t(n) * other.recLen);
            std::memcpy(other.rec(n), other.rec(1 + k), other.recLen);
            hand::pwriteAll(other.fd, other.rec(n), other.recLen, other.offsetOf(n));
            unsigned char c[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                  static_cast<unsigned char>(n >> 16),
                                  static_cast<unsigned char>(n >> 24)};
            hand::pwriteAll(other.fd, c, 4, 4);
        }
        const auto start = std::chrono::steady_clock::now();
        mine.catchUp(rewritten);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The floor of a flush: one record written with pwrite and the header's change stamp
// (how other workstations learn of the rewrite), then fdatasync.
void handFsync(benchmark::State& state) {
    const std::string path = freshCopy(recordsOf(state), "hand_fsync").toStdString();
    hand::File f;
    hand::read(path, f, true);
    std::uint32_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint32_t n = 1 + i++ % 1000;
        f.rec(n)[hand::kCodes] = i % 2 ? 'A' : 'B';
        hand::pwriteAll(f.fd, f.rec(n), f.recLen, f.offsetOf(n));
        const std::uint64_t stamp = i;
        hand::pwriteAll(f.fd, &stamp, sizeof stamp, 12);
        state.ResumeTiming();
        if (::fdatasync(f.fd) != 0)
            state.SkipWithError("flush failed");
    }
}

// The floor of appending: under the header's lock, each record written, then the count.
void handAppend(benchmark::State& state) {
    const int records = recordsOf(state);
    const std::string path = (benchFolder() + QStringLiteral("/hand_append.dbf")).toStdString();
    const std::string src = attendanceTable(45000).toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        hand::File model;
        hand::read(src, model);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        hand::pwriteAll(fd, model.bytes.data(), model.header, 0);
        state.ResumeTiming();
        for (int i = 0; i < records; ++i) {
            const std::uint32_t n = static_cast<std::uint32_t>(i) + 1;
            hand::lockByte(fd, hand::kHeaderLock, true);
            hand::pwriteAll(fd, model.rec(n), model.recLen, model.header + std::uint64_t(i) * model.recLen);
            unsigned char c[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                  static_cast<unsigned char>(n >> 16),
                                  static_cast<unsigned char>(n >> 24)};
            hand::pwriteAll(fd, c, 4, 4);
            hand::lockByte(fd, hand::kHeaderLock, false);
        }
        ::close(fd);
    }
}

// Catching up with another workstation's change (two opens of one file in this
// process stand for the two workstations; only the catching up is timed).
void refresh(benchmark::State& state, int rewrites, int appends) {
    const QString path = freshCopy(recordsOf(state), "refresh");
    auto mine = IndexedTable::open(path, catalogTags());
    auto other = IndexedTable::open(path, catalogTags());
    if (!mine || !other)
        std::abort();
    (void)(*mine)->tags();  // all three built, so catching up keeps all three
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
    auto t = IndexedTable::open(freshCopy(recordsOf(state), "fsync"), catalogTags());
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
        const char* floor;  // the hand-written job it is measured against
        double goalMs;      // 0: no absolute goal
    } figures[] = {
        {"open_read", "open + read every record", "hand/open_read", 0},
        {"open_tag", "open + build three tags", "hand/open_tag", 0},
        {"open_order", "open, first of dateclnono", "hand/open_order", 0},
        {"append", "append, no flush", "hand/append", 0},
        {"classday_save", "class-day save, no flush", "hand/classday_save", 1.0},
        {"classday_save_flush", "class-day save + flush", "hand/classday_save_flush", 0},
        {"walk_count", "walk counting per student", "hand/walk", 0},
        {"walk_count_append", "same walk, other appends", "hand/walk", 0},
        {"cleanup_walk", "clean-up's walk", "hand/walk", 0},
        {"cleanup", "clean-up: open, writes, flush", "hand/cleanup", 0},
        {"pack", "pack + tags rebuilt", "hand/pack", 0},
        {"refresh_none", "catch up: nothing changed", "hand/refresh_none", 0},
        {"refresh_one_rewrite", "catch up: one rewrite", "hand/refresh_one_rewrite", 0},
        {"refresh_two_rewrites", "catch up: two rewrites", "floor/read", 0},
        {"refresh_classday", "catch up: 50 appends", "hand/refresh_classday", 0},
        {"fsync_record", "flush after one rewrite", "hand/fsync", 0},
    };
    auto find = [&](const std::string& name, int records) -> double {
        const std::string prefix = name + "/" + std::to_string(records);
        for (auto& [k, v] : s)
            if (k == prefix || k.rfind(prefix + "/", 0) == 0)
                return v;
        return -1;
    };
    constexpr double kGoalRatio = 3;   // to the hand-written job
    constexpr double kGoalGrowth = 10;  // 450,000 records against 45,000
    int missed = 0;
    std::printf("\n%-30s %7s %12s %12s %7s %6s  %s\n", "figure", "records", "time", "floor",
                "ratio", "goal", "450k/45k");
    for (const Figure& f : figures) {
        for (int records : {45000, 450000}) {
            const double t = find(f.name, records);
            const double floor = find(f.floor, records);
            if (t < 0 || floor <= 0)
                continue;
            const double ratio = t / floor;
            bool ok = ratio <= kGoalRatio;
            char goal[48];
            std::snprintf(goal, sizeof goal, "<=%.0fx", kGoalRatio);
            if (f.goalMs > 0) {
                ok = ok && t * 1e3 < f.goalMs;
                std::snprintf(goal, sizeof goal, "<%.0fms", f.goalMs);
            }
            if (std::string(f.name) == "classday_save_flush") {
                // Under 1 ms plus its one flush.
                const double fsync = find("fsync_record", 45000);
                if (fsync > 0) {
                    ok = t < 1e-3 + fsync;
                    std::snprintf(goal, sizeof goal, "<1ms+fl");
                }
            }
            char growth[32] = "";
            if (records == 450000) {
                const double small = find(f.name, 45000);
                if (small > 0) {
                    const bool grew = t / small > kGoalGrowth;
                    ok = ok && !grew;
                    std::snprintf(growth, sizeof growth, "%5.1fx%s", t / small, grew ? " !" : "");
                }
            }
            missed += ok ? 0 : 1;
            std::printf("%-30s %7d %9.3f ms %9.3f ms %6.2fx %6s%s %s\n", f.what, records, t * 1e3,
                        floor * 1e3, ratio, goal, ok ? "  " : " !", growth);
        }
    }
    std::printf(
        "(floor: the same job written by hand for this file, in the same cache state; the fastest "
        "of the repetitions counts; \"!\" marks a missed goal: %d missed)\n",
        missed);
}

}  // namespace

BENCHMARK(floorRead)->Name("floor/read")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(handOpenRead)->Name("hand/open_read")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(handOpenTag)->Name("hand/open_tag")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(handOpenOrder)->Name("hand/open_order")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(handAppend)->Name("hand/append")->Arg(45000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(handClassDaySave, noflush, false)
    ->Name("hand/classday_save")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(handClassDaySave, flush, true)
    ->Name("hand/classday_save_flush")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK(handWalk)->Name("hand/walk")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(handCleanup)
    ->Name("hand/cleanup")
    ->Arg(45000)
    ->Arg(450000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(handPack)->Name("hand/pack")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(handRefresh, none, 0, 0)
    ->Name("hand/refresh_none")
    ->Arg(45000)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handRefresh, one, 1, 0)
    ->Name("hand/refresh_one_rewrite")
    ->Arg(45000)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(handRefresh, classday, 0, 50)
    ->Name("hand/refresh_classday")
    ->Arg(45000)
    ->Arg(450000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(handFsync)->Name("hand/fsync")->Arg(45000)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK(openRead)->Name("open_read")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(openTag)->Name("open_tag")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
BENCHMARK(openOrder)->Name("open_order")->Arg(45000)->Arg(450000)->Unit(benchmark::kMillisecond);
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
