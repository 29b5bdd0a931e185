// The order a tag is built in at open, and the one-lock batch of rewrites.
//
// A built tag must give exactly the order its keys define (bytes, descending when the tag
// is, equal keys in record-number order), whatever the records' stored order: already
// in key order, nearly (a school's save order: day by day, class by class, seats as
// typed), or not at all, with many equal keys and long shared prefixes. The reference is
// a plain stable sort of the records by the keys the tag holds, and the order the tag
// reaches when the same records are appended one at a time. A tag is built the first
// time it is used; one first used after writes holds them all.
#include "engine/cursor.h"
#include "engine/env.h"
#include "engine/indexed.h"
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using namespace lumhold::engine;
using namespace lumhold::engine::testing;

namespace {

std::vector<RecNo> orderOf(const Tag& tag) {
    std::vector<RecNo> out;
    for (Tag::Iter it = tag.begin(); it != tag.end(); it = tag.next(it))
        out.push_back(tag.at(it));
    return out;
}

// The records of the tag sorted plainly by the keys it holds.
std::vector<RecNo> referenceOrder(const Tag& tag, RecNo count) {
    std::vector<RecNo> out;
    for (RecNo n = 1; n <= count; ++n)
        if (tag.contains(n))
            out.push_back(n);
    std::stable_sort(out.begin(), out.end(), [&](RecNo a, RecNo b) {
        const int c = std::memcmp(tag.key(a).data(), tag.key(b).data(),
                                  static_cast<std::size_t>(tag.keyLength()));
        return tag.descending() ? c > 0 : c < 0;
    });
    return out;
}

std::vector<TagDef> sortTags() {
    const QString date = QStringLiteral("ab_date"), klass = QStringLiteral("ab_clno"),
                  seat = QStringLiteral("ab_no"), student = QStringLiteral("ab_stno");
    std::vector<TagDef> tags = {
        TagDef::on(QStringLiteral("dateclnono"), {date, klass, seat}),
        TagDef::on(QStringLiteral("absence"), {student, date}),
        TagDef::on(QStringLiteral("dateclnost"), {date, klass, student}),
        TagDef::on(QStringLiteral("classseat"), {klass, seat}),
        TagDef::on(QStringLiteral("codes"),
                   {QStringLiteral("ab_seg1"), QStringLiteral("ab_seg2"), QStringLiteral("ab_seg3"),
                    QStringLiteral("ab_seg4"), klass, klass, klass, klass, seat}),
    };
    TagDef down = TagDef::on(QStringLiteral("down"), {date, klass, student});
    down.descending = true;
    tags.push_back(down);
    TagDef absent = TagDef::on(QStringLiteral("absent"), {klass, date, seat});
    absent.condition = [](const RecordView& r) { return r.field(4).startsWith("A"); };
    tags.push_back(absent);
    TagDef computed;
    computed.name = QStringLiteral("computed");
    computed.parts = {KeyPart::custom(3, [](const RecordView& r) { return r.field(2).toByteArray(); }),
                      KeyPart::of(date)};
    tags.push_back(computed);
    return tags;
}

enum class Arrival { KeyOrder, SaveOrder, Shuffled };

// Records of a few days, classes and seats, so most keys repeat, in the given order.
std::vector<std::array<QByteArray, 5>> records(Arrival arrival, int count) {
    std::mt19937 rng(11);
    std::vector<std::array<QByteArray, 5>> out;
    for (int i = 0; i < count; ++i) {
        const int day = i * 6 / count;
        const int cls = (i / 40) % 5;
        const int seat = 1 + static_cast<int>(rng() % 25);
        const char* codes[] = {"A ", "B ", "  ", "AC"};
        out.push_back({QDate(2026, 3, 2 + day).toString(u"yyyyMMdd").toLatin1(),
                       QByteArray("3011") + char('1' + cls),
                       QByteArray::number(seat).rightJustified(2, '0') + ' ',
                       "1140" + QByteArray::number(cls * 100 + seat).rightJustified(4, '0'),
                       codes[rng() % 4]});
    }
    if (arrival == Arrival::KeyOrder)
        std::stable_sort(out.begin(), out.end());
    if (arrival == Arrival::Shuffled)
        std::shuffle(out.begin(), out.end(), rng);
    return out;
}

}  // namespace

TEST(TagBuild, GivesTheKeyOrderWhateverOrderTheRecordsArriveIn) {
    const struct {
        const char* name;
        Arrival arrival;
        int count;
    } cases[] = {
        {"key order", Arrival::KeyOrder, 3000},
        {"save order", Arrival::SaveOrder, 3000},
        {"shuffled", Arrival::Shuffled, 3000},
        {"few records", Arrival::Shuffled, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder dir;
        const QString path = dir.path("absence.dbf");
        // Appended one at a time: each record put into its place in the tags as it comes.
        auto grown = IndexedTable::create(path, absenceFields(), sortTags());
        ASSERT_TRUE(grown.ok());
        ASSERT_EQ((*grown)->tags().size(), sortTags().size());  // built, empty, from here on kept
        for (const auto& rec : records(c.arrival, c.count)) {
            Record r = (*grown)->table().blankRecord();
            ASSERT_TRUE(r.setDate(0, QDate::fromString(QString::fromLatin1(rec[0]), u"yyyyMMdd")).ok());
            ASSERT_TRUE(r.setText(1, rec[1]).ok());
            ASSERT_TRUE(r.setText(2, rec[2]).ok());
            ASSERT_TRUE(r.setText(3, rec[3]).ok());
            ASSERT_TRUE(r.setText(4, rec[4]).ok());
            ASSERT_TRUE((*grown)->append(r).ok());
        }
        ASSERT_TRUE((*grown)->flush().ok());
        // Built at open over the whole table.
        auto built = IndexedTable::open(path, sortTags());
        ASSERT_TRUE(built.ok());
        const RecNo count = (*built)->table().recordCount();
        for (std::size_t i = 0; i < (*built)->tags().size(); ++i) {
            const Tag& tag = (*built)->tags()[i];
            SCOPED_TRACE(tag.name().toStdString());
            const std::vector<RecNo> order = orderOf(tag);
            EXPECT_EQ(order, referenceOrder(tag, count));
            EXPECT_EQ(order, orderOf((*grown)->tags()[i]));
        }
    }
}

TEST(TagBuild, ATagFirstUsedAfterWritesHereAndElsewhereHoldsThemAll) {
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    auto mine = IndexedTable::create(path, absenceFields(), sortTags());
    auto other = IndexedTable::open(path, sortTags());
    ASSERT_TRUE(mine.ok() && other.ok());
    // One tag in use on this workstation; the others not built yet.
    ASSERT_NE((*mine)->tag(u"dateclnono"), nullptr);
    int i = 0;
    for (const auto& rec : records(Arrival::Shuffled, 600)) {
        IndexedTable& t = *(i++ % 2 ? *mine : *other);
        Record r = t.table().blankRecord();
        ASSERT_TRUE(r.setDate(0, QDate::fromString(QString::fromLatin1(rec[0]), u"yyyyMMdd")).ok());
        ASSERT_TRUE(r.setText(1, rec[1]).ok());
        ASSERT_TRUE(r.setText(2, rec[2]).ok());
        ASSERT_TRUE(r.setText(3, rec[3]).ok());
        ASSERT_TRUE(r.setText(4, rec[4]).ok());
        ASSERT_TRUE(t.append(r).ok());
    }
    // A rewrite elsewhere that moves a record in every order.
    Record moved = (*other)->table().copyRecord(5);
    ASSERT_TRUE(moved.setText(3, "00000000").ok());
    ASSERT_TRUE(moved.setText(1, "30100").ok());
    ASSERT_TRUE((*other)->update(5, moved).ok());
    ASSERT_TRUE((*mine)->refresh().ok());
    const RecNo count = (*mine)->table().recordCount();
    ASSERT_EQ(count, 600u);
    for (const Tag& tag : (*mine)->tags()) {
        SCOPED_TRACE(tag.name().toStdString());
        EXPECT_EQ(orderOf(tag), referenceOrder(tag, count));
    }
}

// An Env over the real file system that counts lock calls and record reads of the table.
class CountingEnv : public Env {
  public:
    struct Counts {
        int locks = 0;
        int reads = 0;
    };
    class CountingFile : public File {
      public:
        CountingFile(std::unique_ptr<File> f, Counts* c) : f_(std::move(f)), c_(c) {}
        Status readAt(std::uint64_t o, std::size_t n, std::uint8_t* d, std::size_t* g) override {
            ++c_->reads;
            return f_->readAt(o, n, d, g);
        }
        Status writeAt(std::uint64_t o, const std::uint8_t* s, std::size_t n) override {
            return f_->writeAt(o, s, n);
        }
        Result<std::uint64_t> size() override { return f_->size(); }
        Status sync() override { return f_->sync(); }
        Status truncate(std::uint64_t s) override { return f_->truncate(s); }
        Status lock(std::uint64_t o, std::uint64_t l, LockKind k, bool w) override {
            ++c_->locks;
            return f_->lock(o, l, k, w);
        }
        std::uint8_t* mapPrefix(std::size_t l) override { return f_->mapPrefix(l); }
        const QString& path() const override { return f_->path(); }

      private:
        std::unique_ptr<File> f_;
        Counts* c_;
    };
    Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) override {
        auto f = Env::posix()->open(path, mode);
        if (!f)
            return f.status();
        return std::unique_ptr<File>(new CountingFile(std::move(*f), &counts));
    }
    Status rename(const QString& a, const QString& b) override { return Env::posix()->rename(a, b); }
    Status remove(const QString& p) override { return Env::posix()->remove(p); }
    bool exists(const QString& p) override { return Env::posix()->exists(p); }
    Result<QStringList> list(const QString& f) override { return Env::posix()->list(f); }
    Status syncFolder(const QString& f) override { return Env::posix()->syncFolder(f); }

    Counts counts;
};

TEST(TagBuild, ABatchTakesOneLockKeepsOthersOutAndKeepsTheirEarlierChanges) {
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    {
        auto t = Table::create(path, absenceFields());
        ASSERT_TRUE(t.ok());
        for (int i = 1; i <= 60; ++i) {
            Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(1, "30111").ok());
            ASSERT_TRUE(r.setText(2, QByteArray::number(i).rightJustified(3, '0')).ok());
            ASSERT_TRUE(r.setText(4, "A ").ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }
    CountingEnv env;
    OpenOptions o;
    o.env = &env;
    auto mine = IndexedTable::open(path, {TagDef::on(QStringLiteral("seat"), {QStringLiteral("ab_no")})}, o);
    auto other = Table::open(path);  // another workstation
    ASSERT_TRUE(mine.ok() && other.ok());
    // Copies taken before the other workstation's change.
    std::vector<Record> copies;
    for (RecNo n = 1; n <= 50; ++n)
        copies.push_back((*mine)->table().copyRecord(n));
    Record theirs = (*other)->copyRecord(7);
    ASSERT_TRUE(theirs.setText(5, "B ").ok());
    ASSERT_TRUE((*other)->update(7, theirs).ok());

    env.counts = {};
    {
        auto held = (*mine)->lockBatch();
        ASSERT_TRUE(held.ok());
        // While the batch is held no one else can take a record's lock.
        auto probe = Env::posix()->open(path, OpenMode::ReadWrite);
        ASSERT_TRUE(probe.ok());
        EXPECT_EQ((*probe)->lock(locks::kRecords + 7, 1, LockKind::Exclusive, false).kind(),
                  Status::Kind::Locked);
        for (RecNo n = 1; n <= 50; ++n) {
            Record& r = copies[n - 1];
            ASSERT_TRUE(r.setText(3, "11400001").ok());
            ASSERT_TRUE((*mine)->update(n, r).ok());
        }
        ASSERT_TRUE((*mine)->setDeleted(51, true).ok());
        ASSERT_TRUE((*mine)->findOrCreate(u"seat", "099", [](Record& r) {
                              return r.setText(2, "099");
                          }).ok());
        EXPECT_TRUE((*probe)->lock(locks::kRecords + 7, 1, LockKind::Exclusive, false).kind() ==
                    Status::Kind::Locked);
    }
    // Two locks and their two releases for fifty rewrites, a deletion and a record made
    // (whose append takes the header's lock and lets it go); no record read again.
    EXPECT_EQ(env.counts.locks, 6);
    EXPECT_LE(env.counts.reads, 1);
    auto probe = Env::posix()->open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(probe.ok());
    EXPECT_TRUE((*probe)->lock(locks::kRecords + 7, 1, LockKind::Exclusive, false).ok());
    ASSERT_TRUE((*probe)->lock(locks::kRecords + 7, 1, LockKind::Unlock, false).ok());

    // The other workstation's change to record 7 stays beside this one's.
    ASSERT_TRUE((*other)->refresh().ok());
    EXPECT_EQ((*other)->record(7).field(5), QByteArrayView("B "));
    EXPECT_EQ((*other)->record(7).field(3), QByteArrayView("11400001"));
    EXPECT_TRUE((*other)->isDeleted(51));
    EXPECT_EQ((*other)->recordCount(), 61u);
}
