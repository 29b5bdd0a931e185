// Several workstations on one data folder, each a process of its own (engine_worker):
// appends and rewrites from four at once, find-or-create of the same keys from two, the
// refusals between exclusive and shared opens, and a writer killed at random moments.
#include "engine/cursor.h"
#include "engine/indexed.h"
#include "engine/workspace.h"
#include "support/engine_fixtures.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace lumhold::engine;
using namespace lumhold::engine::testing;

namespace {

std::vector<TagDef> workerTags() {
    return {TagDef::on(
        QStringLiteral("dateclnono"),
        {QStringLiteral("ab_date"), QStringLiteral("ab_clno"), QStringLiteral("ab_no")})};
}

std::unique_ptr<QProcess> startWorker(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QStringLiteral(LUMHOLD_ENGINE_WORKER));
    p->setArguments(args);
    p->start();
    EXPECT_TRUE(p->waitForStarted(10000)) << p->errorString().toStdString();
    return p;
}

QByteArray finish(QProcess& p) {
    if (p.state() != QProcess::NotRunning) {
        EXPECT_TRUE(p.waitForFinished(30000));
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

void waitForLine(QProcess& p, const QByteArray& line) {
    QByteArray got;
    while (!got.contains(line + '\n')) {
        ASSERT_TRUE(p.waitForReadyRead(10000))
            << "no \"" << line.toStdString()
            << "\" from worker: " << p.readAllStandardError().toStdString();
        got += p.readAllStandardOutput();
    }
}

// The keys of every record of a tag, in its order, as a fresh build gives them.
std::vector<RecNo> tagOrder(const IndexedTable& t) {
    std::vector<RecNo> out;
    const Tag& tag = t.tags().front();
    for (Tag::Iter it = tag.begin(); it != tag.end(); it = tag.next(it))
        out.push_back(tag.at(it));
    return out;
}

}  // namespace

TEST(Workstations, FourProcessesAppendingAndRewritingLoseNothingAndTearNothing) {
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    ASSERT_TRUE(Table::create(path, absenceFields()).ok());
    // This workstation watches the table while the others write, keeping its tag current.
    auto watcher = IndexedTable::open(path, workerTags());
    ASSERT_TRUE(watcher.ok());

    constexpr int kWorkers = 4;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 1; w <= kWorkers; ++w)
        workers.push_back(startWorker(
            {QStringLiteral("write"), path, QString::number(w), QStringLiteral("1.0")}));
    bool running = true;
    while (running) {
        const Status refreshed = (*watcher)->refresh();
        ASSERT_TRUE(refreshed.ok()) << refreshed.toString().toStdString();
        running = false;
        // Without an event loop a QProcess learns of its end only while waiting.
        for (auto& p : workers)
            if (!p->waitForFinished(5) && p->state() != QProcess::NotRunning)
                running = true;
    }
    std::map<int, int> appended;
    for (int w = 1; w <= kWorkers; ++w) {
        QByteArray out = finish(*workers[static_cast<std::size_t>(w - 1)]);
        ASSERT_TRUE(out.startsWith("appended ")) << out.toStdString();
        appended[w] = out.mid(9).trimmed().toInt();
        EXPECT_GT(appended[w], 100) << "worker " << w << " hardly ran";
    }

    auto t = Table::open(path);
    ASSERT_TRUE(t.ok());
    int total = 0;
    for (auto& [w, n] : appended)
        total += n;
    ASSERT_EQ((*t)->recordCount(), static_cast<RecNo>(total));
    std::set<std::pair<QByteArray, QByteArray>> seen;
    for (RecNo n = 1; n <= (*t)->recordCount(); ++n) {
        RecordView r = (*t)->record(n);
        ASSERT_EQ(r.field(0), QByteArrayView("20260302")) << "record " << n;
        ASSERT_EQ(r.field(1), QByteArrayView("30111")) << "record " << n;
        for (int i = 5; i < 17; ++i)
            ASSERT_EQ(r.field(i), r.field(4)) << "record " << n << " is torn";
        ASSERT_TRUE(seen.insert({r.field(2).toByteArray(), r.field(3).toByteArray()}).second)
            << "record " << n << " is there twice";
    }
    for (auto& [w, n] : appended)
        for (int k = 1; k <= n; ++k)
            ASSERT_TRUE(seen.count({QByteArray::number(w).rightJustified(3, '0'),
                                    QByteArray::number(k).rightJustified(8, '0')}))
                << "worker " << w << " record " << k << " is missing";

    // The watcher's tag, kept current from the others' changes, is the tag a fresh
    // open builds.
    ASSERT_TRUE((*watcher)->refresh().ok());
    auto fresh = IndexedTable::open(path, workerTags());
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(tagOrder(**watcher), tagOrder(**fresh));
    std::cout << "watcher rebuilt its tag " << (*watcher)->rebuildCount() << " times\n";

    if (pythonHas("dbfread")) {
        // Every record read by another program: how many, how many distinct, how many
        // with codes that differ (a torn rewrite).
        QByteArray out = runPython(
            QStringLiteral("import sys, dbfread\n"
                           "rs = list(dbfread.DBF(sys.argv[1], encoding='cp950'))\n"
                           "keys = set((r['AB_NO'], r['AB_STNO']) for r in rs)\n"
                           "segs = ['AB_SEG' + c for c in '123456789abcd'.upper()]\n"
                           "torn = sum(1 for r in rs if len(set(r[s] for s in segs)) != 1)\n"
                           "print(len(rs), len(keys), torn)\n"),
            {path});
        EXPECT_EQ(out.trimmed(),
                  QByteArray::number(total) + ' ' + QByteArray::number(total) + " 0");
    }
}

TEST(Workstations, FindOrCreateFromTwoProcessesMakesOneRecordPerKey) {
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    const QString go = dir.path("go");
    ASSERT_TRUE(Table::create(path, absenceFields()).ok());
    constexpr int kKeys = 300;
    auto a = startWorker({QStringLiteral("findorcreate"), path, QString::number(kKeys), go});
    auto b = startWorker({QStringLiteral("findorcreate"), path, QString::number(kKeys), go});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both open the table
    QFile f(go);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(finish(*a).trimmed(), "done");
    EXPECT_EQ(finish(*b).trimmed(), "done");

    auto t = Table::open(path);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->recordCount(), static_cast<RecNo>(kKeys));
    std::set<QByteArray> seats;
    for (RecNo n = 1; n <= (*t)->recordCount(); ++n)
        EXPECT_TRUE(seats.insert((*t)->record(n).field(2).toByteArray()).second)
            << "seat " << (*t)->record(n).field(2).toByteArray().toStdString() << " twice";
}

TEST(Workstations, ExclusiveAndSharedOpensRefuseEachOther) {
    DataFolder dir;
    const QString path = dir.path("clcrtmp.dbf");
    ASSERT_TRUE(Table::create(path, absenceFields()).ok());
    struct Case {
        const char* held;
        Share wanted;
    } cases[] = {{"shared", Share::Exclusive},
                 {"exclusive", Share::Shared},
                 {"exclusive", Share::Exclusive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        auto holder = startWorker({QStringLiteral("hold"), path, QString::fromLatin1(c.held)});
        waitForLine(*holder, "ready");
        Workspace ws(dir.path());
        UseOptions o;
        o.share = c.wanted;
        auto cur = ws.use(path, QStringLiteral("clcrtmp"), {}, o);
        ASSERT_FALSE(cur.ok());
        EXPECT_EQ(cur.status().kind(), Status::Kind::Busy);
        EXPECT_TRUE(cur.status().message().contains(path)) << cur.status().message().toStdString();
        holder->closeWriteChannel();
        finish(*holder);
        // Once the other workstation has let go, the same open succeeds.
        EXPECT_TRUE(ws.use(path, QStringLiteral("clcrtmp"), {}, o).ok());
    }
}

TEST(Workstations, AWriterKilledAtAnyMomentLeavesEveryReportedRecord) {
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    ASSERT_TRUE(Table::create(path, absenceFields()).ok());
    std::mt19937 rng(std::random_device{}());
    std::set<RecNo> reported;
    constexpr int kKills = 60;
    for (int round = 0; round < kKills; ++round) {
        auto p = startWorker({QStringLiteral("crash"), path});
        ASSERT_TRUE(p->waitForReadyRead(10000)) << p->readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        p->kill();
        p->waitForFinished(10000);
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        // The last piece may be a number cut off by the kill: only whole lines count.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            reported.insert(lines[i].toUInt());

        auto t = Table::open(path);
        ASSERT_TRUE(t.ok()) << "round " << round << ": " << t.status().toString().toStdString();
        for (RecNo n : reported) {
            ASSERT_LE(n, (*t)->recordCount()) << "round " << round;
            ASSERT_EQ((*t)->record(n).field(3),
                      QByteArrayView(QByteArray::number(n).rightJustified(8, '0')))
                << "round " << round << " record " << n;
        }
        // Every record holds one code in all its code fields: a rewrite cut by the kill
        // (also one across a page boundary, which the system may stop half written) is
        // all or nothing.
        for (RecNo n = 1; n <= (*t)->recordCount(); ++n) {
            RecordView r = (*t)->record(n);
            std::set<QByteArray> codes;
            for (int i = 4; i < 17; ++i)
                codes.insert(r.field(i).toByteArray());
            ASSERT_EQ(codes.size(), 1u) << "round " << round << " record " << n << " is mixed";
        }
        if (round % 10 == 9) {
            ASSERT_TRUE(IndexedTable::open(path, workerTags()).ok()) << "round " << round;
        }
    }
    EXPECT_GT(reported.size(), 50u);
}

namespace {

// The records as a reader that reads up to the end-of-file mark finds them (dbfread
// does), each with its deletion flag.
std::vector<QByteArray> recordsToEndMark(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const int headerLength = static_cast<std::uint8_t>(b[8]) | (static_cast<std::uint8_t>(b[9]) << 8);
    const int recordLength =
        static_cast<std::uint8_t>(b[10]) | (static_cast<std::uint8_t>(b[11]) << 8);
    std::vector<QByteArray> out;
    for (qsizetype at = headerLength; at + recordLength <= b.size() && b[at] != '\x1a';
         at += recordLength)
        out.push_back(b.mid(at, recordLength));
    return out;
}

}  // namespace

// Used to fail: a writer killed after rewriting a record and before changing the stamp
// left the other workstations showing the old record. Killed after each of its writes,
// or in the middle of one, a writer leaves another workstation's next move showing
// what is on disk, no record mixed, and this engine and a reader that reads to the
// end-of-file mark agreeing on every record.
TEST(Workstations, AWriterKilledAfterAnyOfItsWritesLeavesTheOthersNextReadShowingTheDisk) {
    DataFolder dir;
    const QString base = dir.path("base.dbf");
    {
        auto t = Table::create(base, absenceFields());
        ASSERT_TRUE(t.ok());
        for (int n = 1; n <= 200; ++n) {
            Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setDate(0, QDate(2026, 3, 2)).ok());
            ASSERT_TRUE(r.setText(1, "30111").ok());
            ASSERT_TRUE(r.setText(2, QByteArray::number(n % 50 + 1).rightJustified(3, '0')).ok());
            ASSERT_TRUE(r.setText(3, QByteArray::number(n).rightJustified(8, '0')).ok());
            for (int i = 4; i < 17; ++i)
                ASSERT_TRUE(r.setText(i, "A ").ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }
    QFile bf(base);
    ASSERT_TRUE(bf.open(QIODevice::ReadOnly));
    const QByteArray baseBytes = bf.readAll();
    const QString path = dir.path("absence.dbf");
    for (const char* mode : {"after", "inside"}) {
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(mode) + " write " + std::to_string(k));
            ASSERT_LT(k, 40) << "the writer never got through";
            QFile::remove(path);
            QFile::remove(dir.path("absence.jnl"));
            {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(baseBytes);
            }
            auto watcher = IndexedTable::open(path, workerTags());
            ASSERT_TRUE(watcher.ok());
            Cursor c(QStringLiteral("absence"), *watcher);
            ASSERT_TRUE(c.setOrder(u"dateclnono").ok());
            ASSERT_TRUE(c.first().ok());
            auto p = startWorker(
                {QStringLiteral("die"), path, QString::number(k), QLatin1String(mode)});
            ASSERT_TRUE(p->waitForFinished(10000));
            const bool through = p->exitStatus() == QProcess::NormalExit;
            if (through) {
                ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            }

            ASSERT_TRUE(c.first().ok());  // the watcher's next move
            const Table& seen = (*watcher)->table();
            auto fresh = Table::open(path);
            ASSERT_TRUE(fresh.ok()) << fresh.status().toString().toStdString();
            const std::vector<QByteArray> raw = recordsToEndMark(path);
            ASSERT_EQ(seen.recordCount(), (*fresh)->recordCount());
            ASSERT_EQ(raw.size(), (*fresh)->recordCount());
            for (RecNo n = 1; n <= (*fresh)->recordCount(); ++n) {
                const QByteArrayView r = (*fresh)->record(n).bytes();
                ASSERT_EQ(seen.record(n).bytes(), r) << "record " << n;
                ASSERT_EQ(raw[n - 1], r.toByteArray()) << "record " << n;
                std::set<QByteArray> codes;
                for (int i = 4; i < 17; ++i)
                    codes.insert((*fresh)->record(n).field(i).toByteArray());
                ASSERT_EQ(codes.size(), 1u) << "record " << n << " is mixed";
            }
            if (through) {
                EXPECT_EQ((*fresh)->recordCount(), 201u);
                EXPECT_EQ((*fresh)->record(150).field(4), QByteArrayView("K1"));
                EXPECT_TRUE((*fresh)->isDeleted(2));
                EXPECT_EQ((*fresh)->record(3).field(4), QByteArrayView("K3"));
                break;
            }
        }
    }
}

// An append cut by a kill after its count and before its flag leaves a last record
// whose first byte is the end mark: no reader shows it, and the next append, from any
// workstation, writes over it without changing the count. The others see that record
// at their next read and append after it (they used to keep missing it, and write over
// it again).
TEST(Workstations, AnAppendCutByAKillIsWrittenOverOnceAndSeenByEveryone) {
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    auto made = Table::create(path, absenceFields());
    ASSERT_TRUE(made.ok());
    auto put = [](Table& t, const char* no) {
        Record r = t.blankRecord();
        EXPECT_TRUE(r.setText(3, no).ok());
        return t.append(r);
    };
    ASSERT_TRUE(put(**made, "00000001").ok());
    made->reset();
    auto a = Table::open(path);
    auto b = Table::open(path);
    ASSERT_TRUE(a.ok() && b.ok());
    {
        // The cut append: record 2 written behind the end mark, the count 2.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray head = f.read(12);
        const int headerLength =
            static_cast<std::uint8_t>(head[8]) | (static_cast<std::uint8_t>(head[9]) << 8);
        const int recordLength =
            static_cast<std::uint8_t>(head[10]) | (static_cast<std::uint8_t>(head[11]) << 8);
        ASSERT_TRUE(f.seek(headerLength + recordLength));
        f.write('\x1a' + QByteArray(recordLength - 1, 'Z') + '\x1a');
        ASSERT_TRUE(f.seek(4));
        f.write(QByteArray("\x02\x00\x00\x00", 4));
    }
    ASSERT_TRUE((*a)->refresh().ok());
    ASSERT_TRUE((*b)->refresh().ok());
    EXPECT_EQ((*a)->recordCount(), 1u);
    EXPECT_EQ((*b)->recordCount(), 1u);
    ASSERT_EQ(*put(**b, "00000002"), 2u);
    ASSERT_TRUE((*a)->refresh().ok());
    ASSERT_EQ((*a)->recordCount(), 2u);
    EXPECT_EQ((*a)->record(2).field(3), QByteArrayView("00000002"));
    ASSERT_EQ(*put(**a, "00000003"), 3u);
    a->reset();
    b->reset();
    auto fresh = Table::open(path);
    ASSERT_TRUE(fresh.ok()) << fresh.status().toString().toStdString();
    ASSERT_EQ((*fresh)->recordCount(), 3u);
    EXPECT_EQ((*fresh)->record(2).field(3), QByteArrayView("00000002"));
    EXPECT_EQ((*fresh)->record(3).field(3), QByteArrayView("00000003"));
}

// Two workstations in one process (two opens of one file): what one writes, the other
// sees at its next move, in every tag.
TEST(Workstations, ChangesOfTheOtherWorkstationReachEveryTagAtTheNextMove) {
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    ASSERT_TRUE(Table::create(path, absenceFields()).ok());
    auto a = IndexedTable::open(path, workerTags());
    auto b = IndexedTable::open(path, workerTags());
    ASSERT_TRUE(a.ok() && b.ok());
    Cursor ca(QStringLiteral("absence"), *a);
    ASSERT_TRUE(ca.setOrder(u"dateclnono").ok());
    auto put = [](IndexedTable& t, RecNo n, const char* seat) {
        Record r = n == 0 ? t.table().blankRecord() : t.table().copyRecord(n);
        EXPECT_TRUE(r.setDate(0, QDate(2026, 3, 2)).ok());
        EXPECT_TRUE(r.setText(1, "30111").ok());
        EXPECT_TRUE(r.setText(2, seat).ok());
        if (n == 0)
            EXPECT_TRUE(t.append(r).ok());
        else
            EXPECT_TRUE(t.update(n, r).ok());
    };
    put(**b, 0, "01 ");
    put(**b, 0, "02 ");
    ASSERT_TRUE(*ca.seek("15/03/023011102 "));  // appended by b, seen by a's seek
    EXPECT_EQ(ca.recno(), 2u);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<RecNo> order;  // a's walk afterwards
    } steps[] = {
        {"one rewrite", [&] { put(**b, 1, "03 "); }, {2, 1}},
        {"two rewrites", [&] { put(**b, 1, "01 "), put(**b, 2, "00 "); }, {2, 1}},
        // A deletion writes only the flag: the record's new key from b must survive it.
        {"delete after the other's rewrite",
         [&] {
             put(**b, 1, "0  ");  // now before record 2 in the tag
             EXPECT_TRUE((*a)->setDeleted(1, true).ok());
         },
         {2}},
        {"rewrite after the other's recall",
         [&] {
             EXPECT_TRUE((*b)->setDeleted(1, false).ok());
             put(**a, 2, "06 ");
         },
         {1, 2}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        std::vector<RecNo> got;
        ASSERT_TRUE(ca.first().ok());
        for (; !ca.eof(); (void)ca.next())
            got.push_back(ca.recno());
        EXPECT_EQ(got, s.order);
        ASSERT_TRUE((*b)->refresh().ok());
        auto fresh = IndexedTable::open(path, workerTags());
        ASSERT_TRUE(fresh.ok());
        EXPECT_EQ(tagOrder(**a), tagOrder(**fresh));
        EXPECT_EQ(tagOrder(**b), tagOrder(**fresh));
    }
}
