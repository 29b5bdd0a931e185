// The table file layer: opening, reading into memory, writing records through the file,
// noticing other processes' changes.
#include "engine/table.h"

#include "engine/dbf.h"
#include "engine/errors.h"
#include "engine/format.h"
#include "engine/memo.h"
#include "text/clock.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace lumhold::engine {

namespace {

// Drops a lock when it goes out of scope.
class LockGuard {
  public:
    // A default guard holds nothing, and its destructor then does nothing. That lets a function
    // declare one in its outer scope and arm it inside an if, so the lock lasts to the end of the
    // function and not just to the end of the if.
    LockGuard() = default;
    LockGuard(File* f, std::uint64_t offset) : f_(f), offset_(offset) {}
    ~LockGuard() {
        if (f_ != nullptr)
            (void)f_->lock(offset_, 1, LockKind::Unlock, false);
    }
    // Call this only once the lock has been granted. A guard armed earlier would, on a failed
    // attempt, unlock a byte this process never got.
    void arm(File* f, std::uint64_t offset) {
        f_ = f;
        offset_ = offset;
    }
    // Not copyable: two guards on one byte would unlock it twice, the first time while the second
    // still counts on it.
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

  private:
    File* f_ = nullptr;
    std::uint64_t offset_ = 0;
};

// Any type other than Memo and General is stored as a picture block, so a new memo type needs its
// own case here if its blocks are to be marked differently.
std::uint32_t fptKindFor(FieldType t) {
    switch (t) {
        case FieldType::Memo:
            return format::kFptKindText;
        case FieldType::General:
            return format::kFptKindObject;
        default:
            return format::kFptKindPicture;
    }
}

// Finds the memo file beside a table, whatever the case of its extension.
QString findMemoFile(Env* env, const QString& tablePath, const QString& ext) {
    // The two usual spellings are tried first because they need no folder listing. For
    // data/Orders.dbf and .fpt these are data/Orders.fpt and data/Orders.FPT; a file named
    // orders.Fpt is found only by the listing below.
    for (const QString& e : {ext, ext.toUpper()}) {
        QString p = withExtension(tablePath, e);
        if (env->exists(p))
            return p;
    }
    QString base = withExtension(fileNameOf(tablePath), ext);
    // A folder that cannot be listed ends like one without a match: an empty string, which the
    // caller reports as a missing memo file.
    Result<QStringList> names = env->list(folderOf(tablePath));
    if (names) {
        for (const QString& n : *names) {
            if (n.compare(base, Qt::CaseInsensitive) == 0) {
                QString folder = folderOf(tablePath);
                // The name is returned as the folder spells it. With no folder part the bare name
                // is kept, since a leading slash would point at the root.
                return folder.isEmpty() ? n : folder + u'/' + n;
            }
        }
    }
    return QString();
}

// Today's date for the header's last-update bytes. The clock service reads the time
// zone on every call, which costs more than an append; a date held for a second is as
// good for the header.
QDate headerToday() {
    static std::time_t last = 0;
    static QDate today;
    std::time_t now = std::time(nullptr);
    // The isValid test covers the first call, and also asks again if the clock service gave an
    // invalid date within the same second.
    if (now != last || !today.isValid()) {
        today = text::Clock::today();
        last = now;
    }
    return today;
}

}  // namespace

Table::~Table() = default;

QString Table::memoPath() const {
    return memo_ ? memo_->path() : QString();
}

Result<std::unique_ptr<Table>> Table::open(const QString& path, const OpenOptions& options) {
    return openWith(path, options);
}

// Builds the table in the order its steps depend on: environment and share mode, file, open lock,
// then header and records. A failure at any step returns its status and destroys the half-built
// object, which closes whatever was opened.
Result<std::unique_ptr<Table>> Table::openWith(const QString& path, const OpenOptions& options) {
    std::unique_ptr<Table> t(new Table());
    t->env_ = options.env != nullptr ? options.env : Env::posix();
    t->path_ = path;
    t->readOnly_ = options.readOnly;
    // A read-only open is shared whatever the options ask for, so it takes the header lock while
    // reading and goes through refresh like other shared opens.
    t->share_ = options.readOnly ? Share::Shared : options.share;
    auto f = t->env_->open(path, options.readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
    if (!f)
        return f.status();
    t->file_ = std::move(*f);
    // The open lock comes before the first read, so an exclusive holder is noticed before its
    // half-done work could be loaded.
    LUMHOLD_TRY(t->lockOpen());
    LUMHOLD_TRY(t->readHeaderAndRecords(true));
    return t;
}

// Shared opens hold the kOpen byte shared and exclusive opens hold it exclusively, so one
// exclusive open shuts out the rest and one shared open shuts out an exclusive one. No guard is
// used here: the lock has to last as long as the table is open.
Status Table::lockOpen() {
    const bool exclusive = share_ == Share::Exclusive;
    Status s =
        file_->lock(locks::kOpen, 1, exclusive ? LockKind::Exclusive : LockKind::Shared, false);
    if (s.kind() == Status::Kind::Locked) {
        return busyError(path_, exclusive ? "is open on another workstation and cannot be opened "
                                            "exclusively"
                                          : "is open exclusively on another workstation");
    }
    return s;
}

// Loads the whole table into image_. The first call also fixes the layout, opens the memo file and
// maps the header; later calls compare the new records with the old image to learn what other
// processes changed. It takes and drops the kHeader lock itself, so append calls it before taking
// that lock and refresh calls it with its own guard already gone.
Status Table::readHeaderAndRecords(bool first) {
    LockGuard guard;
    if (share_ == Share::Shared) {
        // Appenders hold this lock exclusively between writing a record and counting it.
        LUMHOLD_TRY(file_->lock(locks::kHeader, 1, LockKind::Shared, true));
        guard.arm(file_.get(), locks::kHeader);
    }
    Result<std::uint64_t> size = file_->size();
    if (!size)
        return size.status();
    // The stamp is taken before the records are read. A rewrite that lands during the read then
    // leaves a newer stamp in the file, and the next refresh sees it; taken afterwards, the stamp
    // would hide that rewrite.
    if (header_ != nullptr) {
        knownStamp_ = mappedStamp();
    }
    // The read is capped at kMaxHeaderBytes, and a shorter file gives a shorter buffer.
    // parseHeader gets the true file size as well, since the buffer alone does not tell it.
    QByteArray head(static_cast<qsizetype>(std::min<std::uint64_t>(*size, kMaxHeaderBytes)),
                    Qt::Uninitialized);
    std::size_t got = 0;
    LUMHOLD_TRY(file_->readAt(0, static_cast<std::size_t>(head.size()),
                              reinterpret_cast<std::uint8_t*>(head.data()), &got));
    head.truncate(static_cast<qsizetype>(got));
    Result<TableHeader> h = parseHeader(path_, head, *size);
    if (!h)
        return h.status();

    if (first) {
        version_ = h->version;
        codePage_ = h->codePage;
        headerLength_ = h->headerLength;
        recLen_ = h->recordLength;
        layout_ = h->layout;
        if (layout_->hasMemo()) {
            // The header may leave the memo kind open. Then a .fpt file beside the table wins, and
            // failing that a .dbt file is looked for, with the table's version byte choosing
            // between the dBASE III and IV forms.
            std::optional<MemoKind> kind = h->memoKind;
            QString memoPath;
            if (kind) {
                memoPath = findMemoFile(
                    env_, path_,
                    *kind == MemoKind::Fpt ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
            } else {
                memoPath = findMemoFile(env_, path_, QStringLiteral(".fpt"));
                if (!memoPath.isEmpty()) {
                    kind = MemoKind::Fpt;
                } else {
                    memoPath = findMemoFile(env_, path_, QStringLiteral(".dbt"));
                    kind = version_ == format::kVersionDbase3 ? MemoKind::Dbt3 : MemoKind::Dbt4;
                }
            }
            if (memoPath.isEmpty())
                return notFoundError(path_, *kind == MemoKind::Fpt
                                                ? "the memo file (.fpt) of the table is missing"
                                                : "the memo file (.dbt) of the table is missing");
            auto m = MemoFile::open(env_, memoPath, *kind, !readOnly_);
            if (!m)
                return m.status();
            memo_ = std::move(*m);
        }
        // From here on the count and stamp can be read straight from memory. mapPrefix may give
        // null, and each user of header_ then falls back to reading the same bytes from the file.
        header_ = file_->mapPrefix(format::kHeaderSize);
        if (header_ != nullptr)
            knownStamp_ = mappedStamp();
        // The year byte counts from 1900: 124 gives 2024. The casts matter where char is signed,
        // as a byte of 130 would otherwise become -126 and give 1774 and not 2030.
        headerDate_ =
            QDate(1900 + static_cast<unsigned char>(head[1]), static_cast<unsigned char>(head[2]),
                  static_cast<unsigned char>(head[3]));
    } else if (h->headerLength != headerLength_ || h->recordLength != recLen_ ||
               h->layout->fieldCount() != layout_->fieldCount()) {
        return corruptionError(path_, "the table's structure changed while it was open");
    }
    // Without a mapping the stamp is put together from two little-endian halves, low half first.
    // The bytes 05 00 00 00 01 00 00 00 give 5 | (1 << 32), that is 0x100000005.
    if (header_ == nullptr) {
        knownStamp_ = format::le32(reinterpret_cast<const std::uint8_t*>(head.constData()) +
                                   format::kOffChangeStamp) |
                      (static_cast<std::uint64_t>(
                           format::le32(reinterpret_cast<const std::uint8_t*>(head.constData()) +
                                        format::kOffChangeStamp + 4))
                       << 32);
    }

    const std::size_t bytes = static_cast<std::size_t>(h->recordCount) * recLen_;
    // The records go into a new buffer, not into image_. The old image is needed for the
    // comparison below, and a failed or short read leaves it and count_ matching each other.
    BigVector<std::uint8_t> image(bytes);
    LUMHOLD_TRY(file_->readAt(headerLength_, bytes, image.data(), &got));
    if (got < bytes)
        return corruptionError(path_, QStringLiteral("is cut short while being read (%1 of %2 "
                                                     "record bytes)")
                                          .arg(got)
                                          .arg(bytes));
    if (!first) {
        // List what the other processes changed, for the tags.
        const RecNo common = std::min<RecNo>(count_, h->recordCount);
        for (RecNo n = 1; n <= common && !foreign_.all; ++n) {
            const std::size_t off = static_cast<std::size_t>(n - 1) * recLen_;
            if (std::memcmp(image_.data() + off, image.data() + off, recLen_) != 0)
                noteForeign(n, n);
        }
        // A lower count means records were removed and the rest may have moved, so single numbers
        // no longer say anything. With an equal count the range is empty, for example 11 to 10,
        // and noteForeign ignores it.
        if (h->recordCount < count_)
            foreign_.all = true;
        else
            noteForeign(count_ + 1, h->recordCount);
    }
    image_ = std::move(image);
    count_ = h->recordCount;
    stale_ = false;
    return Status();
}

// Collects record numbers changed by other processes until takeForeignChanges fetches them. An
// empty range is ignored, and once all is set nothing more is listed.
void Table::noteForeign(RecNo from, RecNo to) {
    if (foreign_.all || to < from)
        return;
    // Past this limit a list costs more than it tells. With 20000 records the limit is 10000, so
    // 9990 noted numbers and a range of 11 make 10001 and switch to all. Up to 8192 records the
    // limit stays at 4096. Callers update count_ afterwards, so the old count is used here.
    if (foreign_.records.size() + (to - from + 1) > std::max<std::size_t>(4096, count_ / 2)) {
        foreign_.all = true;
        foreign_.records.clear();
        return;
    }
    for (RecNo n = from; n <= to; ++n)
        foreign_.records.push_back(n);
}

// Hands over the collected changes and starts a new collection, so each change is given out once.
// A record rewritten several times is listed several times: 7, 3, 7 comes out as 3, 7. When all is
// set the list is left as it is, so callers must look at all first.
Table::ForeignChanges Table::takeForeignChanges() {
    ForeignChanges c = std::move(foreign_);
    foreign_ = {};
    if (!c.all && c.records.size() > 1) {
        std::sort(c.records.begin(), c.records.end());
        c.records.erase(std::unique(c.records.begin(), c.records.end()), c.records.end());
    }
    return c;
}

// The hold this guard already has is released before the other's is taken over, and the source is
// emptied so that one hold is released once. Without the self test, assigning a guard to itself
// would release its hold and then drop the pointer.
Table::WholeLock& Table::WholeLock::operator=(WholeLock&& o) noexcept {
    if (this != &o) {
        if (t_ != nullptr)
            t_->releaseWhole();
        t_ = o.t_;
        o.t_ = nullptr;
    }
    return *this;
}

Table::WholeLock::~WholeLock() {
    if (t_ != nullptr)
        t_->releaseWhole();
}

// Holds are counted, so nested callers share one file lock: the first takes it, the last gives it
// back. An exclusive table gets an empty guard, since no other process has it open.
Result<Table::WholeLock> Table::lockWhole() {
    if (share_ == Share::Exclusive)
        return WholeLock();
    if (wholeHeld_ == 0)
        LUMHOLD_TRY(file_->lock(locks::kTable, 1, LockKind::Exclusive, true));
    ++wholeHeld_;
    return WholeLock(this);
}

void Table::releaseWhole() {
    if (--wholeHeld_ == 0)
        (void)file_->lock(locks::kTable, 1, LockKind::Unlock, false);
}

Table::BatchLock& Table::BatchLock::operator=(BatchLock&& o) noexcept {
    if (this != &o) {
        if (t_ != nullptr)
            t_->releaseBatch();
        t_ = o.t_;
        o.t_ = nullptr;
    }
    return *this;
}

Table::BatchLock::~BatchLock() {
    if (t_ != nullptr)
        t_->releaseBatch();
}

// Locks the table and every record for a run of changes and brings the image up to date. While it
// is held, update and setDeleted skip their single record locks, and update takes the record's
// bytes from memory.
Result<Table::BatchLock> Table::lockBatch() {
    if (share_ == Share::Exclusive)
        return BatchLock();
    // A nested batch raises both counts because releaseBatch lowers both. It needs no refresh: the
    // outer batch did one, and its locks have kept other writers of records out since.
    if (batchHeld_ > 0) {
        ++batchHeld_;
        ++wholeHeld_;
        return BatchLock(this);
    }
    // The whole-table lock first, as find-or-create takes it, so two workstations taking
    // these locks always take them in one order.
    Result<WholeLock> whole = lockWhole();
    if (!whole)
        return whole.status();
    LUMHOLD_TRY(file_->lock(locks::kRecords, locks::kEveryRecord, LockKind::Exclusive, true));
    // The batch guard holds both from here on (the whole lock's own guard lets go of its
    // hold as it goes out of scope).
    ++batchHeld_;
    ++wholeHeld_;
    BatchLock batch(this);
    // This has to follow the locks. A refresh before them could miss a change made in between, and
    // update would then write the old bytes of that record back over it. If it fails, the batch
    // guard releases both locks.
    LUMHOLD_TRY(refresh());
    return batch;
}

// Releases in the reverse order of taking. Each batch also owns one hold on the whole-table lock,
// so releaseWhole runs every time, not just for the last batch.
void Table::releaseBatch() {
    if (--batchHeld_ == 0)
        (void)file_->lock(locks::kRecords, locks::kEveryRecord, LockKind::Unlock, false);
    releaseWhole();
}

std::uint32_t Table::mappedCount() const {
    return format::le32(header_ + format::kOffRecordCount);
}

// The acquire load pairs with the exchange in bumpStamp, which runs after the record is written:
// who sees the new stamp reads the file after that write. atomic_ref needs a suitably aligned
// address, so kOffChangeStamp must stay at an offset fit for a 64-bit value.
std::uint64_t Table::mappedStamp() const {
    auto* p = reinterpret_cast<std::uint64_t*>(header_ + format::kOffChangeStamp);
    return std::atomic_ref<std::uint64_t>(*p).load(std::memory_order_acquire);
}

// Catches up with other processes at the least cost. Rewrites show in the stamp and appends in the
// count, so both are compared; with a mapped header an unchanged table costs two memory reads.
// Otherwise it loads just the appended records, rereads the one rewritten record, or falls back to
// the whole table.
Status Table::refresh() {
    if (share_ == Share::Exclusive)
        return Status();
    if (stale_)
        return readHeaderAndRecords(false);
    std::uint32_t count;
    std::uint64_t stamp;
    if (header_ != nullptr) {
        count = mappedCount();
        stamp = mappedStamp();
    } else {
        std::uint8_t h[format::kHeaderSize];
        std::size_t got = 0;
        LUMHOLD_TRY(file_->readAt(0, sizeof h, h, &got));
        if (got < sizeof h)
            return corruptionError(path_, "is cut short: the header is incomplete");
        count = format::le32(h + format::kOffRecordCount);
        stamp = format::le32(h + format::kOffChangeStamp) |
                (static_cast<std::uint64_t>(format::le32(h + format::kOffChangeStamp + 4)) << 32);
    }
    if (stamp == knownStamp_ && count == count_)
        return Status();
    // One rewrite since we last looked: the stamp names its record.
    const bool oneRewrite = stamp != knownStamp_ &&
                            format::stampRewrites(stamp) == format::stampRewrites(knownStamp_) + 1;
    // A stamp names only the latest rewrite. If the known stamp counts 7 rewrites, 8 means the
    // named record is the only one to reread; 9 means another record changed too and nothing says
    // which, so everything is read.
    if ((stamp != knownStamp_ && !oneRewrite) || count < count_)
        return readHeaderAndRecords(false);
    const RecNo known = count_;
    if (count != count_) {
        // The count is read again under the lock and not taken from above. An appender holds this
        // lock exclusively until its record is counted, so what is read here is settled.
        LUMHOLD_TRY(file_->lock(locks::kHeader, 1, LockKind::Shared, true));
        LockGuard guard(file_.get(), locks::kHeader);
        if (header_ != nullptr) {
            LUMHOLD_TRY(loadAppended(count_, mappedCount()));
        } else {
            std::uint8_t c[4];
            std::size_t got = 0;
            LUMHOLD_TRY(file_->readAt(format::kOffRecordCount, 4, c, &got));
            if (got < 4)
                return corruptionError(path_, "is cut short: the header is incomplete");
            LUMHOLD_TRY(loadAppended(count_, format::le32(c)));
        }
    }
    if (oneRewrite) {
        // A record appended since was read as it is now.
        const RecNo n = format::stampRecord(stamp);
        // Only records that were in the image before this call need rereading. With 10 known and
        // 12 now, a stamp naming record 11 needs nothing more, while one naming record 15 leads to
        // a full read.
        if (n >= 1 && n <= known)
            LUMHOLD_TRY(rereadRecord(n));
        else if (n < 1 || n > count_)
            return readHeaderAndRecords(false);  // a stamp that names no record: trust nothing
        // The stamp stored is the one read at the start, not a fresh one. A rewrite made since
        // then still differs from it and is picked up by the next refresh.
        knownStamp_ = stamp;
    }
    return Status();
}

Status Table::rereadRecord(RecNo n) {
    std::vector<std::uint8_t> cur(recLen_);
    std::size_t got = 0;
    LUMHOLD_TRY(file_->readAt(headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_, recLen_,
                              cur.data(), &got));
    if (got < recLen_)
        return corruptionError(path_, QStringLiteral("record %1 is cut short").arg(n));
    // Comparing first keeps a rewrite that left the same bytes out of the foreign changes, so the
    // tags are not updated for nothing.
    if (std::memcmp(at(n), cur.data(), recLen_) != 0) {
        std::memcpy(at(n), cur.data(), recLen_);
        noteForeign(n, n);
    }
    return Status();
}

// Adds records known + 1 to now to the image. With 10 known, 13 now and records of 20 bytes, it
// reads 60 bytes starting 200 bytes after the header. Both callers hold the kHeader lock, so the
// records up to now are complete.
Status Table::loadAppended(RecNo known, RecNo now) {
    if (now <= known)
        return Status();
    const std::size_t bytes = static_cast<std::size_t>(now - known) * recLen_;
    const std::size_t old = image_.size();
    image_.resize(old + bytes);
    std::size_t got = 0;
    Status s = file_->readAt(headerLength_ + static_cast<std::uint64_t>(known) * recLen_, bytes,
                             image_.data() + old, &got);
    // Shrinking the image back keeps its size equal to count_ records, which at, record and the
    // next load rely on.
    if (!s.ok() || got < bytes) {
        image_.resize(old);
        if (!s.ok())
            return s;
        return corruptionError(path_, QStringLiteral("header gives %1 records, the file holds "
                                                     "fewer")
                                          .arg(now));
    }
    noteForeign(known + 1, now);
    count_ = now;
    return Status();
}

// The view points into image_, so it must not be kept across a call that can grow or replace the
// image, such as append, refresh or pack. The range is checked by assert alone, which is gone in
// builds with NDEBUG.
RecordView Table::record(RecNo n) const {
    assert(n >= 1 && n <= count_);
    return RecordView(layout_.get(), image_.data() + static_cast<std::size_t>(n - 1) * recLen_);
}

// Works back from a view's address to its number, or 0 when the view lies outside this table's
// image. With records of 20 bytes, offset 40 gives 40 / 20 + 1 = 3, and offset 45 gives 0 because
// it is not the start of a record.
RecNo Table::recordNumberOf(const RecordView& row) const {
    if (!row.valid() || recLen_ == 0 || count_ == 0) {
        return 0;
    }
    // The addresses are compared as integers because ordering pointers into unrelated memory has
    // no dependable result in C++, and the row may well come from elsewhere.
    const auto p = reinterpret_cast<std::uintptr_t>(row.bytes().data());
    const auto begin = reinterpret_cast<std::uintptr_t>(image_.data());
    if (p < begin || p >= begin + static_cast<std::uintptr_t>(count_) * recLen_) {
        return 0;
    }
    const std::uintptr_t offset = p - begin;
    return offset % recLen_ == 0 ? static_cast<RecNo>(offset / recLen_ + 1) : 0;
}

QString Table::where(RecNo n, int field) const {
    return QStringLiteral("record %1, field %2").arg(n).arg(layout_->field(field).def.name);
}

Result<QByteArray> Table::memo(RecNo n, int field) const {
    if (n < 1 || n > count_ || field < 0 || field >= layout_->fieldCount())
        return invalidError(path_,
                            QStringLiteral("there is no record %1 field %2").arg(n).arg(field));
    const auto& f = layout_->field(field);
    if (!isMemoType(f.def.type))
        return invalidError(path_, QStringLiteral("field %1 is not a memo field").arg(f.def.name));
    Result<std::uint32_t> block = decodeMemoPointer(f, record(n).field(field));
    if (!block)
        return corruptionError(path_,
                               block.status().message() + QStringLiteral(" (record %1)").arg(n));
    // Block 0 stands for no memo, the same value writeMemos stores for empty data, so an emptied
    // memo reads back as an empty array.
    if (*block == 0)
        return QByteArray();
    return memo_->read(*block, where(n, field));
}

// Callers that bring no record of their own, such as setDeleted, zap and pack, pass null and get
// just the read-only test.
Status Table::checkWritable(const Record* record) const {
    if (readOnly_)
        return invalidError(path_, "is open read-only");
    if (record != nullptr && record->sharedLayout() != layout_ &&
        record->layout().recordLength() != layout_->recordLength())
        return invalidError(path_, "the record belongs to another table");
    return Status();
}

// Stores the pending memo data and puts the block numbers into the record. It must run before the
// record's bytes are taken for writing, as append and update do; otherwise the table would be
// written with the old pointers.
Status Table::writeMemos(Record& record) {
    for (const auto& [i, data] : record.pendingMemos()) {
        const auto& f = layout_->field(i);
        std::uint32_t block = 0;
        if (!data.isEmpty()) {
            Result<std::uint32_t> b =
                memo_->append(data, fptKindFor(f.def.type), share_ == Share::Shared);
            if (!b)
                return b.status();
            block = *b;
        }
        record.putPointer(i, encodeMemoPointer(f, block));
    }
    return Status();
}

// Adds a record at the end and returns its number. In shared mode the kHeader lock is held from
// reading the count until the new count is written, so two workstations cannot pick the same slot.
// The records others appended are loaded first, which keeps the image in step with the file.
Result<RecNo> Table::append(Record& record) {
    LUMHOLD_TRY(checkWritable(&record));
    // The full read comes before the exclusive header lock, because readHeaderAndRecords takes and
    // releases that same lock byte.
    if (stale_)
        LUMHOLD_TRY(readHeaderAndRecords(false));
    const bool shared = share_ == Share::Shared;
    LockGuard guard;
    RecNo c = count_;
    if (shared) {
        LUMHOLD_TRY(file_->lock(locks::kHeader, 1, LockKind::Exclusive, true));
        guard.arm(file_.get(), locks::kHeader);
        if (header_ != nullptr) {
            c = mappedCount();  // other appenders wait for the lock, so this is settled
        } else {
            std::uint8_t b[4];
            std::size_t got = 0;
            LUMHOLD_TRY(file_->readAt(format::kOffRecordCount, 4, b, &got));
            if (got < 4)
                return corruptionError(path_, "is cut short: the header is incomplete");
            c = format::le32(b);
        }
        if (c < count_)
            return corruptionError(path_, "the record count went down while the table was open");
        LUMHOLD_TRY(loadAppended(count_, c));
    }
    LUMHOLD_TRY(writeMemos(record));
    QByteArray bytes(record.bytes().data(), record.bytes().size());
    bytes[0] = static_cast<char>(record.isDeleted() ? format::kRecordDeleted : format::kRecordLive);
    bytes.append(static_cast<char>(format::kEndOfFile));
    // The record goes out before the count, so a failure here leaves the count as it was and the
    // slot is used again. With 10 records of 20 bytes it starts 200 bytes after the header and
    // takes 21 bytes, the last being the end-of-file mark, which the next append overwrites.
    LUMHOLD_TRY(file_->writeAt(headerLength_ + static_cast<std::uint64_t>(c) * recLen_,
                               reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size())));
    // Three date bytes and the four count bytes after them go out in a single write, so the count
    // must directly follow the date in the header.
    std::uint8_t h[7];
    QDate today = headerToday();
    h[0] = static_cast<std::uint8_t>(today.year() - 1900);
    h[1] = static_cast<std::uint8_t>(today.month());
    h[2] = static_cast<std::uint8_t>(today.day());
    format::putLe32(h + 3, c + 1);
    // Set before the write, so that even a write that fails partway leaves the table marked for
    // the next flush.
    dirty_ = true;
    LUMHOLD_TRY(file_->writeAt(format::kOffUpdateDate, h, sizeof h));
    // Only recLen_ bytes are copied: the end-of-file mark at the end of the buffer belongs to the
    // file and would shift every later record in the image.
    image_.insert(image_.end(), bytes.constData(), bytes.constData() + recLen_);
    count_ = c + 1;
    record.clearChanged();
    return c + 1;
}

// Tells other processes that record n was rewritten, and checks whether one of them rewrote
// something unnoticed. It must follow the write of the record: a reader that saw the stamp first
// could reread the old bytes and count itself up to date.
Status Table::bumpStamp(RecNo n) {
    if (share_ == Share::Exclusive)
        return Status();
    std::uint64_t old;
    std::uint64_t next;
    if (header_ != nullptr) {
        auto* p = reinterpret_cast<std::uint64_t*>(header_ + format::kOffChangeStamp);
        std::atomic_ref<std::uint64_t> stamp(*p);
        old = stamp.load(std::memory_order_acquire);
        // If another process changes the stamp in between, the exchange fails and loads the new
        // value into old, and the loop starts from that. Two writers that both saw 7 rewrites thus
        // end at 8 and 9, and neither change is lost. The weak form may also fail without cause,
        // which the loop covers.
        do {
            next = format::stampAfter(old, n);
        } while (!stamp.compare_exchange_weak(old, next, std::memory_order_acq_rel,
                                              std::memory_order_acquire));
    } else {
        LUMHOLD_TRY(file_->lock(locks::kHeader, 1, LockKind::Exclusive, true));
        LockGuard guard(file_.get(), locks::kHeader);
        std::uint8_t b[8];
        std::size_t got = 0;
        LUMHOLD_TRY(file_->readAt(format::kOffChangeStamp, 8, b, &got));
        if (got < 8)
            return corruptionError(path_, "is cut short: the header is incomplete");
        old = format::le32(b) | (static_cast<std::uint64_t>(format::le32(b + 4)) << 32);
        next = format::stampAfter(old, n);
        format::putLe32(b, static_cast<std::uint32_t>(next));
        format::putLe32(b + 4, static_cast<std::uint32_t>(next >> 32));
        LUMHOLD_TRY(file_->writeAt(format::kOffChangeStamp, b, 8));
    }
    if (old == knownStamp_) {
        knownStamp_ = next;
        return Status();
    }
    // Someone else rewrote a record since we last looked: read that one again when it
    // was one, else the whole table. Record n itself too: setDeleted writes only its
    // flag, and the other fields may be the ones the other process wrote.
    const RecNo other = format::stampRecord(old);
    if (format::stampRewrites(old) == format::stampRewrites(knownStamp_) + 1 && other >= 1 &&
        other <= count_) {
        LUMHOLD_TRY(rereadRecord(other));
        knownStamp_ = next;
    } else {
        // Which records changed cannot be told, so the whole table is read before the next
        // refresh, append or update goes on. knownStamp_ stays old until that read replaces it.
        stale_ = true;
    }
    return Status();
}

// Rewrites only the changed fields, over the record's current bytes. If one workstation changes
// the name and another the city of the same record, both changes survive, though each started from
// the same old copy.
Status Table::update(RecNo n, Record& record) {
    LUMHOLD_TRY(checkWritable(&record));
    if (n > count_)
        LUMHOLD_TRY(refresh());  // another process may have appended it
    if (n < 1 || n > count_)
        return invalidError(path_, QStringLiteral("there is no record %1").arg(n));
    if (!record.anyChanged())
        return Status();
    if (stale_)
        LUMHOLD_TRY(readHeaderAndRecords(false));
    const bool shared = share_ == Share::Shared;
    const std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_;
    LockGuard guard;
    std::vector<std::uint8_t> cur(recLen_);
    // The record is read from the file only after its lock is held, since the image may be behind.
    // Inside a batch the range lock already covers this record.
    if (shared && batchHeld_ == 0) {
        LUMHOLD_TRY(file_->lock(locks::kRecords + n, 1, LockKind::Exclusive, true));
        guard.arm(file_.get(), locks::kRecords + n);
        std::size_t got = 0;
        LUMHOLD_TRY(file_->readAt(offset, recLen_, cur.data(), &got));
        if (got < recLen_)
            return corruptionError(path_, QStringLiteral("record %1 is cut short").arg(n));
    } else {
        // Exclusive, or inside a batch: no one else can have changed the record since
        // this table last caught up.
        std::memcpy(cur.data(), at(n), recLen_);
    }
    LUMHOLD_TRY(writeMemos(record));
    const auto* src = reinterpret_cast<const std::uint8_t*>(record.bytes().data());
    for (int i = 0; i < layout_->fieldCount(); ++i) {
        if (!record.changed(i))
            continue;
        const auto& f = layout_->field(i);
        std::memcpy(cur.data() + f.offset, src + f.offset, static_cast<std::size_t>(f.def.width));
    }
    dirty_ = true;
    LUMHOLD_TRY(file_->writeAt(offset, cur.data(), recLen_));
    LUMHOLD_TRY(bumpStamp(n));
    // The image is changed after bumpStamp on purpose. If another process also rewrote record n,
    // bumpStamp rereads it and compares it with the old image; with the new bytes already in place
    // it would find no difference and not note the foreign change.
    std::memcpy(at(n), cur.data(), recLen_);
    // The caller's record is rebuilt from the merged bytes, so it also shows what other processes
    // had written to the fields it did not change.
    record = Record(layout_, QByteArrayView(cur.data(), recLen_));
    return Status();
}

// Marks or unmarks a record by writing its first byte alone, so the fields need not be read or
// merged. The record keeps its place and number until pack removes it.
Status Table::setDeleted(RecNo n, bool deleted) {
    LUMHOLD_TRY(checkWritable(nullptr));
    if (n > count_)
        LUMHOLD_TRY(refresh());
    if (n < 1 || n > count_)
        return invalidError(path_, QStringLiteral("there is no record %1").arg(n));
    const bool shared = share_ == Share::Shared;
    const std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_;
    LockGuard guard;
    if (shared && batchHeld_ == 0) {
        LUMHOLD_TRY(file_->lock(locks::kRecords + n, 1, LockKind::Exclusive, true));
        guard.arm(file_.get(), locks::kRecords + n);
    }
    const std::uint8_t flag = deleted ? format::kRecordDeleted : format::kRecordLive;
    dirty_ = true;
    LUMHOLD_TRY(file_->writeAt(offset, &flag, 1));
    LUMHOLD_TRY(bumpStamp(n));
    *at(n) = flag;
    return Status();
}

bool Table::dirty() const {
    return dirty_ || (memo_ && memo_->dirty());
}

Status Table::flush() {
    // The flag is cleared only after the sync succeeds, so after a failure the next flush tries
    // again.
    if (dirty_) {
        LUMHOLD_TRY(file_->sync());
        dirty_ = false;
    }
    if (memo_)
        LUMHOLD_TRY(memo_->sync());
    return Status();
}

// Empties the table but keeps its structure. It needs an exclusive open, because append in other
// processes treats a falling count as damage. The memo file is reset too, since no record is left
// to point into it.
Status Table::zap() {
    LUMHOLD_TRY(checkWritable(nullptr));
    if (share_ != Share::Exclusive)
        return busyError(path_, "must be open exclusively to be emptied");
    LUMHOLD_TRY(file_->truncate(headerLength_));
    std::uint8_t eof = format::kEndOfFile;
    LUMHOLD_TRY(file_->writeAt(headerLength_, &eof, 1));
    std::uint8_t c[4] = {0, 0, 0, 0};
    LUMHOLD_TRY(file_->writeAt(format::kOffRecordCount, c, 4));
    if (memo_)
        LUMHOLD_TRY(memo_->reset());
    image_.clear();
    count_ = 0;
    dirty_ = true;
    return Status();
}

// Drops the deleted records by building a complete new file and renaming it over the old one, so a
// failure before the rename leaves the old table in place. The remaining records move up: of five
// with 2 and 4 deleted, old record 5 becomes 3, so numbers held from before no longer fit.
Status Table::pack() {
    LUMHOLD_TRY(checkWritable(nullptr));
    if (share_ != Share::Exclusive)
        return busyError(path_, "must be open exclusively to be packed");
    // The header is copied whole, field descriptions and stamp included; only the date and the
    // record count are changed in it below.
    QByteArray bytes(static_cast<qsizetype>(headerLength_), Qt::Uninitialized);
    std::size_t got = 0;
    LUMHOLD_TRY(
        file_->readAt(0, headerLength_, reinterpret_cast<std::uint8_t*>(bytes.data()), &got));
    if (got < headerLength_)
        return corruptionError(path_, "is cut short: the header is incomplete");
    BigVector<std::uint8_t> image;
    image.reserve(image_.size());
    RecNo live = 0;
    for (RecNo n = 1; n <= count_; ++n) {
        const std::uint8_t* r = at(n);
        if (*r == format::kRecordDeleted)
            continue;
        image.insert(image.end(), r, r + recLen_);
        ++live;
    }
    auto* h = reinterpret_cast<std::uint8_t*>(bytes.data());
    QDate today = headerToday();
    h[format::kOffUpdateDate] = static_cast<std::uint8_t>(today.year() - 1900);
    h[format::kOffUpdateDate + 1] = static_cast<std::uint8_t>(today.month());
    h[format::kOffUpdateDate + 2] = static_cast<std::uint8_t>(today.day());
    format::putLe32(h + format::kOffRecordCount, live);
    bytes.append(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    bytes.append(static_cast<char>(format::kEndOfFile));
    // The memo data goes to disk before the new table does, so the packed records do not point at
    // blocks that could still be lost.
    if (memo_)
        LUMHOLD_TRY(memo_->sync());
    // The new file is written under a temporary name and locked exclusively before it
    // takes the table's name, so no other workstation can open the packed table before
    // this one holds it.
    const QString tmp = path_ + QStringLiteral(".~%1.tmp").arg(::getpid());
    auto dropTmp = [&](Status s) {
        (void)env_->remove(tmp);
        return s;
    };
    auto nf = env_->open(tmp, OpenMode::CreateAlways);
    if (!nf)
        return nf.status();
    std::unique_ptr<File> fresh = std::move(*nf);
    Status s = fresh->writeAt(0, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size()));
    if (s.ok())
        s = fresh->sync();
    if (s.ok())
        s = fresh->lock(locks::kOpen, 1, LockKind::Exclusive, false);
    // On failure the file is closed before its temporary name is removed, and the members still
    // describe the old table, which stays usable.
    if (!s.ok()) {
        fresh.reset();
        return dropTmp(s);
    }
    s = env_->rename(tmp, path_);
    if (!s.ok()) {
        fresh.reset();
        return dropTmp(s);
    }

    // The old file is gone from the folder; from here on only the new one may be written.
    // A failed flush of the folder is reported once the table stands on the new file.
    const Status folderSynced = env_->syncFolder(folderOf(path_));
    // Reads and writes go through a second open under the table's own name (for its
    // messages); the first keeps holding the exclusive lock.
    auto f = env_->open(path_, OpenMode::ReadWrite);
    std::unique_ptr<File> old = std::move(file_);
    if (f) {
        file_ = std::move(*f);
        openLock_ = std::move(fresh);
    } else {
        // If the second open fails, the first one serves for reading and writing as well, as it is
        // the same file and already holds the lock. The table thus never stands without a file.
        file_ = std::move(fresh);
        openLock_.reset();
    }
    old.reset();
    // The earlier mapping belonged to the file just replaced, so the count and stamp would be read
    // from the wrong file without a new one.
    header_ = file_->mapPrefix(format::kHeaderSize);
    image_ = std::move(image);
    count_ = live;
    dirty_ = false;
    foreign_ = {};
    return folderSynced;
}

// Writes an empty table, and a memo file if the fields need one, then opens it the ordinary way,
// so a new table gets its locks and state just like an existing one.
Result<std::unique_ptr<Table>> Table::create(const QString& path,
                                             const std::vector<FieldDef>& fields,
                                             const CreateOptions& options) {
    LUMHOLD_TRY(validateFields(fields));
    Env* env = options.env != nullptr ? options.env : Env::posix();
    if (!options.replace && env->exists(path))
        return Status::exists(QStringLiteral("%1: the table exists already").arg(path));
    auto layout = Layout::of(fields);
    QByteArray bytes =
        encodeHeader(format::kVersionFoxPro, *layout, 0, options.codePage, text::Clock::today());
    bytes.append(static_cast<char>(format::kEndOfFile));
    if (layout->hasMemo()) {
        // The memo file follows the case of the table's extension: ORDERS.DBF gets ORDERS.FPT,
        // while any other spelling gets .fpt in small letters.
        QString ext = fileNameOf(path).endsWith(QStringLiteral(".DBF")) ? QStringLiteral(".FPT")
                                                                        : QStringLiteral(".fpt");
        // The memo file is written first, because a table with memo fields cannot be opened
        // without it. A failure here leaves no new table behind.
        LUMHOLD_TRY(
            writeFileReplacing(env, withExtension(path, ext), MemoFile::emptyFile(MemoKind::Fpt)));
    }
    LUMHOLD_TRY(writeFileReplacing(env, path, bytes));
    OpenOptions o;
    o.share = options.share;
    o.env = env;
    return open(path, o);
}

}  // namespace lumhold::engine
