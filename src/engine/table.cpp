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
    LockGuard() = default;
    LockGuard(File* f, std::uint64_t offset) : f_(f), offset_(offset) {}
    ~LockGuard() {
        if (f_ != nullptr)
            (void)f_->lock(offset_, length_, LockKind::Unlock, false);
    }
    // length 0: from offset to the end of every possible lock (all the record locks).
    void arm(File* f, std::uint64_t offset, std::uint64_t length = 1) {
        f_ = f;
        offset_ = offset;
        length_ = length;
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

  private:
    File* f_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint64_t length_ = 1;
};

// The unit a write cut by a kill is cut at (the smallest page size of the system).
constexpr std::uint64_t kPageSize = 4096;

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
    for (const QString& e : {ext, ext.toUpper()}) {
        QString p = withExtension(tablePath, e);
        if (env->exists(p))
            return p;
    }
    QString base = withExtension(fileNameOf(tablePath), ext);
    Result<QStringList> names = env->list(folderOf(tablePath));
    if (names) {
        for (const QString& n : *names) {
            if (n.compare(base, Qt::CaseInsensitive) == 0) {
                QString folder = folderOf(tablePath);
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

Result<std::unique_ptr<Table>> Table::openWith(const QString& path, const OpenOptions& options) {
    std::unique_ptr<Table> t(new Table());
    t->env_ = options.env != nullptr ? options.env : Env::posix();
    t->path_ = path;
    t->readOnly_ = options.readOnly;
    t->share_ = options.readOnly ? Share::Shared : options.share;
    auto f = t->env_->open(path, options.readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
    if (!f)
        return f.status();
    t->file_ = std::move(*f);
    LUMHOLD_TRY(t->lockOpen());
    LUMHOLD_TRY(t->readHeaderAndRecords(true));
    return t;
}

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

Status Table::readHeaderAndRecords(bool first) {
    // Rewriters hold the lock of their record from before their change stamp until after
    // their write: with every record's lock shared, no rewrite is under way while the
    // table is read, and the stamp read with it says exactly which rewrites the image
    // holds. Appenders need not be waited for (see append): a record is counted only
    // once it is whole, and stands only once its flag is written.
    LockGuard records;
    if (share_ == Share::Shared && batchHeld_ == 0) {  // a batch holds them already
        LUMHOLD_TRY(file_->lock(locks::kRecords, 0, LockKind::Shared, true));
        records.arm(file_.get(), locks::kRecords, 0);
    }
    return readAllLocked(first);
}

Status Table::readAllLocked(bool first) {
    // The header before the size: an append under way only ever makes the file longer
    // than the count it has written says.
    QByteArray head(static_cast<qsizetype>(kMaxHeaderBytes), Qt::Uninitialized);
    std::size_t got = 0;
    LUMHOLD_TRY(file_->readAt(0, static_cast<std::size_t>(head.size()),
                              reinterpret_cast<std::uint8_t*>(head.data()), &got));
    head.truncate(static_cast<qsizetype>(got));
    Result<std::uint64_t> size = file_->size();
    if (!size)
        return size.status();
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
        header_ = file_->mapPrefix(format::kHeaderSize);
        headerDate_ =
            QDate(1900 + static_cast<unsigned char>(head[1]), static_cast<unsigned char>(head[2]),
                  static_cast<unsigned char>(head[3]));
    } else if (h->headerLength != headerLength_ || h->recordLength != recLen_ ||
               h->layout->fieldCount() != layout_->fieldCount()) {
        return corruptionError(path_, "the table's structure changed while it was open");
    }
    knownStamp_ = format::le32(reinterpret_cast<const std::uint8_t*>(head.constData()) +
                               format::kOffChangeStamp) |
                  (static_cast<std::uint64_t>(
                       format::le32(reinterpret_cast<const std::uint8_t*>(head.constData()) +
                                    format::kOffChangeStamp + 4))
                   << 32);
    if (header_ != nullptr)
        knownStamp_ = mappedStamp();

    Result<JournalPatch> patch = settleJournal(h->recordCount);
    if (!patch)
        return patch.status();

    const std::size_t bytes = static_cast<std::size_t>(h->recordCount) * recLen_;
    BigVector<std::uint8_t> image;
    // Room to grow, so the appends that follow do not copy the table.
    image.reserve(bytes + bytes / 4 + 64 * static_cast<std::size_t>(recLen_));
    image.resize(bytes);
    LUMHOLD_TRY(file_->readAt(headerLength_, bytes, image.data(), &got));
    if (got < bytes)
        return corruptionError(path_, QStringLiteral("is cut short while being read (%1 of %2 "
                                                     "record bytes)")
                                          .arg(got)
                                          .arg(bytes));
    applyPatch(*patch, 1, image.data(), h->recordCount);
    Result<RecNo> count = checkMarks(image.data(), 1, h->recordCount, h->recordCount);
    if (!count)
        return count.status();
    image.resize(static_cast<std::size_t>(*count) * recLen_);
    LUMHOLD_TRY(checkTail(*size, *count, h->recordCount));
    if (!first) {
        // List what the other processes changed, for the tags.
        const RecNo common = std::min<RecNo>(count_, *count);
        for (RecNo n = 1; n <= common && !foreign_.all; ++n) {
            const std::size_t off = static_cast<std::size_t>(n - 1) * recLen_;
            if (std::memcmp(image_.data() + off, image.data() + off, recLen_) != 0)
                noteForeign(n, n);
        }
        if (*count < count_)
            foreign_.all = true;
        else
            noteForeign(count_ + 1, *count);
    }
    image_ = std::move(image);
    count_ = *count;
    knownCount_ = h->recordCount;
    stale_ = false;
    return Status();
}

// Every record begins with the live or the deleted mark. The one exception is the last
// record the header counts when it begins with the end-of-file mark: an append cut by a
// kill after its count and before its mark (see append), which no reader shows and the
// next append writes over. Returns the number of records that stand.
Result<RecNo> Table::checkMarks(const std::uint8_t* image, RecNo first, RecNo last,
                                RecNo headerCount) const {
    for (RecNo n = first; n <= last; ++n) {
        const std::uint8_t mark = image[static_cast<std::size_t>(n - first) * recLen_];
        if (mark == format::kRecordLive || mark == format::kRecordDeleted)
            continue;
        if (n == headerCount && mark == format::kEndOfFile)
            return n - 1;
        return corruptionError(path_, QStringLiteral("record %1 begins with the byte 0x%2, which "
                                                     "is neither the live nor the deleted mark")
                                          .arg(n)
                                          .arg(mark, 2, 16, QLatin1Char('0')));
    }
    return last;
}

// What may follow the last record: nothing, the end-of-file mark, or the end-of-file
// mark and what an append cut by a kill wrote after it (one record and a mark at most),
// or records appended since the header was read; else the header's count or lengths do
// not describe the file.
Status Table::checkTail(std::uint64_t size, RecNo count, RecNo headerCount) {
    Result<bool> fits = tailFits(size, count);
    if (!fits)
        return fits.status();
    if (!*fits && share_ == Share::Shared) {
        // Another workstation's append may have gone on since the header was read (its
        // record's flag written, the next one begun): look again with appenders held
        // off, at the count and the file as they stand now.
        LUMHOLD_TRY(file_->lock(locks::kHeader, 1, LockKind::Shared, true));
        LockGuard header(file_.get(), locks::kHeader);
        std::uint32_t now;
        std::uint64_t stamp;
        LUMHOLD_TRY(readHeaderWords(&now, &stamp));
        RecNo stand = now;
        if (now > 0) {
            std::uint8_t mark = 0;
            std::size_t got = 0;
            LUMHOLD_TRY(file_->readAt(headerLength_ + static_cast<std::uint64_t>(now - 1) * recLen_,
                                      1, &mark, &got));
            if (got == 1 && mark == format::kEndOfFile)
                stand = now - 1;
        }
        Result<std::uint64_t> again = file_->size();
        if (!again)
            return again.status();
        fits = now >= headerCount ? tailFits(*again, stand) : Result<bool>(false);
        if (!fits)
            return fits.status();
        size = *again;
        count = stand;
    }
    if (!*fits)
        return corruptionError(path_, QStringLiteral("holds %1 bytes after its %2 records that "
                                                     "the header does not count")
                                          .arg(size - headerLength_ -
                                               static_cast<std::uint64_t>(count) * recLen_)
                                          .arg(count));
    return Status();
}

Result<bool> Table::tailFits(std::uint64_t size, RecNo count) {
    const std::uint64_t end = headerLength_ + static_cast<std::uint64_t>(count) * recLen_;
    if (size <= end)
        return true;
    const std::uint64_t tail = size - end;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(tail, 1 << 20));
    std::vector<std::uint8_t> b(want);
    std::size_t got = 0;
    LUMHOLD_TRY(file_->readAt(end, want, b.data(), &got));
    bool ok = got > 0 && b[0] == format::kEndOfFile;
    if (ok && tail > recLen_ + 1u)
        ok = tail == got &&
             std::all_of(b.begin(), b.end(), [](std::uint8_t c) { return c == format::kEndOfFile; });
    return ok;
}

bool Table::crossesPage(RecNo n) const {
    const std::uint64_t start = headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_;
    return start / kPageSize != (start + recLen_ - 1) / kPageSize;
}

QString Table::journalPath() const {
    return withExtension(path_, fileNameOf(path_).endsWith(QStringLiteral(".DBF"))
                                    ? QStringLiteral(".JNL")
                                    : QStringLiteral(".jnl"));
}

Result<File*> Table::journalFile(bool create) {
    if (journal_)
        return journal_.get();
    const QString p = journalPath();
    auto f = env_->open(p, readOnly_ ? OpenMode::ReadOnly : OpenMode::ReadWrite);
    if (!f && f.status().kind() == Status::Kind::NotFound) {
        if (!create)
            return static_cast<File*>(nullptr);
        f = env_->open(p, OpenMode::CreateNew);
        if (!f && env_->exists(p))
            f = env_->open(p, OpenMode::ReadWrite);  // another workstation made it first
    }
    if (!f)
        return f.status();
    journal_ = std::move(*f);
    return journal_.get();
}

// Puts back the record a writer killed in the middle of a rewrite left (the old image
// in the journal), writing the table when it may, else handing the image back for the
// caller to use in memory. Takes the journal lock for the look; the caller holds the
// lock of every record it is about to read, so no rewrite of those can start meanwhile.
Result<Table::JournalPatch> Table::settleJournal(RecNo headerCount) {
    Result<File*> j = journalFile(false);
    if (!j)
        return j.status();
    if (*j == nullptr)
        return JournalPatch();
    LockGuard guard;
    if (share_ == Share::Shared) {
        LUMHOLD_TRY(file_->lock(locks::kJournal, 1,
                                readOnly_ ? LockKind::Shared : LockKind::Exclusive, true));
        guard.arm(file_.get(), locks::kJournal);
    }
    return settleJournalLocked(headerCount);
}

Result<Table::JournalPatch> Table::settleJournalLocked(RecNo headerCount) {
    Result<File*> j = journalFile(false);
    if (!j)
        return j.status();
    JournalPatch patch;
    if (*j == nullptr)
        return patch;
    std::vector<std::uint8_t> slot(format::kJournalHeaderSize + recLen_);
    std::size_t got = 0;
    LUMHOLD_TRY((*j)->readAt(0, slot.size(), slot.data(), &got));
    if (got < format::kJournalHeaderSize ||
        std::memcmp(slot.data(), format::kJournalMark, 4) != 0)
        return patch;
    const RecNo n = format::le32(slot.data() + format::kOffJournalRecord);
    if (n == 0)
        return patch;
    // A slot cut while it was being written, or of another table of this name, held no
    // record yet: the rewrite had not begun.
    const bool good = got == slot.size() &&
                      format::le32(slot.data() + format::kOffJournalLength) == recLen_ &&
                      format::le32(slot.data() + format::kOffJournalCheck) ==
                          journalCheck(n, slot.data() + format::kJournalHeaderSize, recLen_) &&
                      n <= headerCount;
    if (readOnly_) {
        if (good) {
            patch.record = n;
            patch.image.assign(slot.begin() + format::kJournalHeaderSize, slot.end());
        }
        return patch;
    }
    if (good) {
        LUMHOLD_TRY(file_->writeAt(headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_,
                                   slot.data() + format::kJournalHeaderSize, recLen_));
        dirty_ = true;
    }
    const std::uint8_t none[4] = {0, 0, 0, 0};
    LUMHOLD_TRY((*j)->writeAt(format::kOffJournalRecord, none, 4));
    return patch;
}

void Table::applyPatch(const JournalPatch& patch, RecNo first, std::uint8_t* image,
                       RecNo last) const {
    if (patch.record >= first && patch.record <= last)
        std::memcpy(image + static_cast<std::size_t>(patch.record - first) * recLen_,
                    patch.image.data(), recLen_);
}

std::uint32_t Table::journalCheck(RecNo n, const std::uint8_t* image, std::size_t length) {
    // FNV-1a over the record number and the image.
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint8_t b) {
        h ^= b;
        h *= 16777619u;
    };
    for (int i = 0; i < 4; ++i)
        mix(static_cast<std::uint8_t>(n >> (8 * i)));
    for (std::size_t i = 0; i < length; ++i)
        mix(image[i]);
    return h;
}

Status Table::armJournal(RecNo n, const std::uint8_t* old) {
    Result<File*> j = journalFile(true);
    if (!j)
        return j.status();
    std::vector<std::uint8_t> slot(format::kJournalHeaderSize + recLen_);
    std::memcpy(slot.data(), format::kJournalMark, 4);
    format::putLe32(slot.data() + format::kOffJournalRecord, n);
    format::putLe32(slot.data() + format::kOffJournalLength, recLen_);
    format::putLe32(slot.data() + format::kOffJournalCheck, journalCheck(n, old, recLen_));
    std::memcpy(slot.data() + format::kJournalHeaderSize, old, recLen_);
    return (*j)->writeAt(0, slot.data(), slot.size());
}

Status Table::disarmJournal() {
    const std::uint8_t none[4] = {0, 0, 0, 0};
    return journal_->writeAt(format::kOffJournalRecord, none, 4);
}

void Table::noteForeign(RecNo from, RecNo to) {
    if (foreign_.all || to < from)
        return;
    if (foreign_.records.size() + (to - from + 1) > std::max<std::size_t>(4096, count_ / 2)) {
        foreign_.all = true;
        foreign_.records.clear();
        return;
    }
    for (RecNo n = from; n <= to; ++n)
        foreign_.records.push_back(n);
}

Table::ForeignChanges Table::takeForeignChanges() {
    ForeignChanges c = std::move(foreign_);
    foreign_ = {};
    if (!c.all && c.records.size() > 1) {
        std::sort(c.records.begin(), c.records.end());
        c.records.erase(std::unique(c.records.begin(), c.records.end()), c.records.end());
    }
    return c;
}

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

Result<Table::BatchLock> Table::lockBatch() {
    if (share_ == Share::Exclusive)
        return BatchLock();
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
    LUMHOLD_TRY(refresh());
    return batch;
}

void Table::releaseBatch() {
    if (--batchHeld_ == 0)
        (void)file_->lock(locks::kRecords, locks::kEveryRecord, LockKind::Unlock, false);
    releaseWhole();
}

std::uint32_t Table::mappedCount() const {
    return format::le32(header_ + format::kOffRecordCount);
}

std::uint64_t Table::mappedStamp() const {
    auto* p = reinterpret_cast<std::uint64_t*>(header_ + format::kOffChangeStamp);
    return std::atomic_ref<std::uint64_t>(*p).load(std::memory_order_acquire);
}

Status Table::readHeaderWords(std::uint32_t* count, std::uint64_t* stamp) {
    if (header_ != nullptr) {
        *count = mappedCount();
        *stamp = mappedStamp();
        return Status();
    }
    std::uint8_t h[format::kHeaderSize];
    std::size_t got = 0;
    LUMHOLD_TRY(file_->readAt(0, sizeof h, h, &got));
    if (got < sizeof h)
        return corruptionError(path_, "is cut short: the header is incomplete");
    *count = format::le32(h + format::kOffRecordCount);
    *stamp = format::le32(h + format::kOffChangeStamp) |
             (static_cast<std::uint64_t>(format::le32(h + format::kOffChangeStamp + 4)) << 32);
    return Status();
}

Status Table::refresh() {
    if (share_ == Share::Exclusive)
        return Status();
    if (stale_)
        return readHeaderAndRecords(false);
    std::uint32_t count;
    std::uint64_t stamp;
    LUMHOLD_TRY(readHeaderWords(&count, &stamp));
    // While the last counted record is an append cut by a kill, the next append writes
    // over it without changing the count: look at it each time until then.
    if (stamp == knownStamp_ && count == knownCount_ && count_ == knownCount_)
        return Status();
    // Something changed: look again under every record's lock (shared), so no rewrite
    // is half done while the changes are read.
    // A batch holds every record's lock exclusively already; taking them shared here
    // would turn the batch's locks into shared ones and then let them go.
    LockGuard records;
    if (batchHeld_ == 0) {
        LUMHOLD_TRY(file_->lock(locks::kRecords, 0, LockKind::Shared, true));
        records.arm(file_.get(), locks::kRecords, 0);
    }
    LUMHOLD_TRY(readHeaderWords(&count, &stamp));
    // One rewrite since we last looked: the stamp names its record.
    const bool oneRewrite = stamp != knownStamp_ &&
                            format::stampRewrites(stamp) == format::stampRewrites(knownStamp_) + 1;
    if ((stamp != knownStamp_ && !oneRewrite) || count < knownCount_)
        return readAllLocked(false);
    const RecNo known = count_;
    LUMHOLD_TRY(loadAppended(count));
    if (oneRewrite) {
        // A record appended since was read as it is now.
        const RecNo n = format::stampRecord(stamp);
        if (n < 1 || n > count_)
            return readAllLocked(false);  // a stamp that names no record: trust nothing
        if (n <= known)
            LUMHOLD_TRY(rereadLocked(n));
    }
    knownStamp_ = stamp;
    return Status();
}

Status Table::rereadRecord(RecNo n) {
    LockGuard guard;
    if (share_ == Share::Shared && batchHeld_ == 0) {
        LUMHOLD_TRY(file_->lock(locks::kRecords + n, 1, LockKind::Shared, true));
        guard.arm(file_.get(), locks::kRecords + n);
    }
    return rereadLocked(n);
}

Status Table::rereadLocked(RecNo n) {
    JournalPatch patch;
    if (crossesPage(n)) {
        Result<JournalPatch> p = settleJournal(knownCount_);
        if (!p)
            return p.status();
        patch = std::move(*p);
    }
    std::vector<std::uint8_t> cur(recLen_);
    std::size_t got = 0;
    LUMHOLD_TRY(file_->readAt(headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_, recLen_,
                              cur.data(), &got));
    if (got < recLen_)
        return corruptionError(path_, QStringLiteral("record %1 is cut short").arg(n));
    applyPatch(patch, n, cur.data(), n);
    Result<RecNo> ok = checkMarks(cur.data(), n, n, 0);
    if (!ok)
        return ok.status();
    if (std::memcmp(at(n), cur.data(), recLen_) != 0) {
        std::memcpy(at(n), cur.data(), recLen_);
        noteForeign(n, n);
    }
    return Status();
}

// Reads the records other processes appended, up to the header's count `now`. The
// caller holds the header lock and every record's lock.
Status Table::loadAppended(RecNo now) {
    if (now <= count_) {
        knownCount_ = now;
        return Status();
    }
    const RecNo known = count_;
    Result<JournalPatch> patch = settleJournal(now);
    if (!patch)
        return patch.status();
    const std::size_t bytes = static_cast<std::size_t>(now - known) * recLen_;
    const std::size_t old = image_.size();
    image_.resize(old + bytes);
    std::size_t got = 0;
    Status s = file_->readAt(headerLength_ + static_cast<std::uint64_t>(known) * recLen_, bytes,
                             image_.data() + old, &got);
    if (!s.ok() || got < bytes) {
        image_.resize(old);
        if (!s.ok())
            return s;
        return corruptionError(path_, QStringLiteral("header gives %1 records, the file holds "
                                                     "fewer")
                                          .arg(now));
    }
    applyPatch(*patch, known + 1, image_.data() + old, now);
    Result<RecNo> stand = checkMarks(image_.data() + old, known + 1, now, now);
    if (!stand) {
        image_.resize(old);
        return stand.status();
    }
    image_.resize(static_cast<std::size_t>(*stand) * recLen_);
    noteForeign(known + 1, *stand);
    count_ = *stand;
    knownCount_ = now;
    return Status();
}

RecordView Table::record(RecNo n) const {
    assert(n >= 1 && n <= count_);
    return RecordView(layout_.get(), image_.data() + static_cast<std::size_t>(n - 1) * recLen_);
}

RecNo Table::recordNumberOf(const RecordView& row) const {
    if (!row.valid() || recLen_ == 0 || count_ == 0) {
        return 0;
    }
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
    if (*block == 0)
        return QByteArray();
    return memo_->read(*block, where(n, field));
}

Status Table::checkWritable(const Record* record) const {
    if (readOnly_)
        return invalidError(path_, "is open read-only");
    if (record != nullptr && record->sharedLayout() != layout_ &&
        record->layout().recordLength() != layout_->recordLength())
        return invalidError(path_, "the record belongs to another table");
    return Status();
}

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

// An append writes three times, so that a kill between any two leaves a table that
// this engine and outside readers (which read records up to the end-of-file mark, or
// as many as the header counts) agree on:
//   1. the record with the end-of-file mark in place of its deletion flag, and the
//      end-of-file mark after it: readers still stop before it;
//   2. the header's date and count: a reader counting sees the new record's first byte
//      is the end-of-file mark and stops there too (see checkMarks);
//   3. the deletion flag: the record is there for every reader.
// Everything is prepared before the header lock is taken, so the lock is held for the
// three writes and nothing that grows with the table.
Result<RecNo> Table::append(Record& record) {
    LUMHOLD_TRY(checkWritable(&record));
    if (stale_)
        LUMHOLD_TRY(readHeaderAndRecords(false));
    const bool shared = share_ == Share::Shared;
    LUMHOLD_TRY(writeMemos(record));
    QByteArray bytes(record.bytes().data(), record.bytes().size());
    const std::uint8_t flag = record.isDeleted() ? format::kRecordDeleted : format::kRecordLive;
    bytes[0] = static_cast<char>(flag);
    {
        Status ok = checkStoredRecord(*layout_, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      count_ + 1);
        if (!ok.ok())
            return invalidError(path_, ok.message());
    }
    bytes[0] = static_cast<char>(format::kEndOfFile);
    bytes.append(static_cast<char>(format::kEndOfFile));
    std::uint8_t h[7];
    const QDate today = headerToday();
    h[0] = static_cast<std::uint8_t>(today.year() - 1900);
    h[1] = static_cast<std::uint8_t>(today.month());
    h[2] = static_cast<std::uint8_t>(today.day());
    // Room for this record and for what others appended, so the image grows here, not
    // under the lock.
    std::size_t hint = 1;
    if (shared && header_ != nullptr && mappedCount() > knownCount_)
        hint += mappedCount() - knownCount_;
    if (image_.capacity() < image_.size() + hint * recLen_)
        image_.reserve(std::max(image_.size() * 2, image_.size() + (hint + 64) * recLen_));

    RecNo c = count_;
    {
        LockGuard guard;
        if (shared) {
            LUMHOLD_TRY(file_->lock(locks::kHeader, 1, LockKind::Exclusive, true));
            guard.arm(file_.get(), locks::kHeader);
            std::uint32_t count;
            std::uint64_t stamp;
            LUMHOLD_TRY(readHeaderWords(&count, &stamp));
            if (count < knownCount_)
                return corruptionError(path_,
                                       "the record count went down while the table was open");
            if (count != knownCount_ || count_ != knownCount_) {
                // Others appended (perhaps over an append cut by a kill, which leaves the
                // count as it was): read their records, with no rewrite half done.
                LockGuard records;
                if (batchHeld_ == 0) {
                    LUMHOLD_TRY(file_->lock(locks::kRecords, 0, LockKind::Shared, true));
                    records.arm(file_.get(), locks::kRecords, 0);
                }
                LUMHOLD_TRY(loadAppended(count));
            }
            c = count_;  // over an append cut by a kill, when there is one
        }
        format::putLe32(h + 3, c + 1);
        const std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(c) * recLen_;
        dirty_ = true;
        LUMHOLD_TRY(file_->writeAt(offset, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())));
        LUMHOLD_TRY(file_->writeAt(format::kOffUpdateDate, h, sizeof h));
        LUMHOLD_TRY(file_->writeAt(offset, &flag, 1));
        knownCount_ = c + 1;
    }
    bytes[0] = static_cast<char>(flag);
    image_.insert(image_.end(), bytes.constData(), bytes.constData() + recLen_);
    count_ = c + 1;
    record.clearChanged();
    return c + 1;
}

// Changes the stamp before the record is written (the caller holds the record's lock
// from before this until after its write): a writer killed at any moment after this has
// told every other workstation to look at the record, and they read it under its lock,
// so they see what is on disk. *other: a record another process rewrote meanwhile, to
// read again once the record's lock is let go.
Status Table::bumpStamp(RecNo n, RecNo* other) {
    if (share_ == Share::Exclusive)
        return Status();
    std::uint64_t old;
    std::uint64_t next;
    if (header_ != nullptr) {
        auto* p = reinterpret_cast<std::uint64_t*>(header_ + format::kOffChangeStamp);
        std::atomic_ref<std::uint64_t> stamp(*p);
        old = stamp.load(std::memory_order_acquire);
        do {
            next = format::stampAfter(old, n);
        } while (!stamp.compare_exchange_weak(old, next, std::memory_order_acq_rel,
                                              std::memory_order_acquire));
    } else {
        LUMHOLD_TRY(file_->lock(locks::kStamp, 1, LockKind::Exclusive, true));
        LockGuard guard(file_.get(), locks::kStamp);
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
    const RecNo o = format::stampRecord(old);
    if (format::stampRewrites(old) == format::stampRewrites(knownStamp_) + 1 && o >= 1 &&
        o <= count_) {
        *other = o;
        knownStamp_ = next;
    } else {
        stale_ = true;
    }
    return Status();
}

Status Table::catchUp(RecNo other) {
    if (other == 0)
        return Status();
    Status s = rereadRecord(other);
    if (!s.ok())
        stale_ = true;
    return s;
}

// A rewrite is all or nothing for a kill at any moment. A write that stays inside one
// 4 KiB page of the file is: the system stops a write cut by a kill only between
// pages. A record across a page boundary has its old image put in the journal first
// (under the journal lock, which the rewrite holds throughout), and the journal
// cleared once it is written; the next process that takes the journal lock finds a
// journal left full by a killed writer and puts the old image back (settleJournal).
// Everyone who reads or writes such a record takes the journal lock first.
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
    const bool journaled = crossesPage(n);
    const std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_;
    std::vector<std::uint8_t> cur(recLen_);
    RecNo other = 0;
    {
        LockGuard recordLock;
        LockGuard journalLock;
        // Inside a batch the record locks are held already.
        const bool lockRecord = shared && batchHeld_ == 0;
        if (lockRecord) {
            LUMHOLD_TRY(file_->lock(locks::kRecords + n, 1, LockKind::Exclusive, true));
            recordLock.arm(file_.get(), locks::kRecords + n);
        }
        if (journaled) {
            if (shared) {
                LUMHOLD_TRY(file_->lock(locks::kJournal, 1, LockKind::Exclusive, true));
                journalLock.arm(file_.get(), locks::kJournal);
            }
            Result<JournalPatch> settled = settleJournalLocked(knownCount_);
            if (!settled)
                return settled.status();
        }
        if (lockRecord) {
            std::size_t got = 0;
            LUMHOLD_TRY(file_->readAt(offset, recLen_, cur.data(), &got));
            if (got < recLen_)
                return corruptionError(path_, QStringLiteral("record %1 is cut short").arg(n));
        } else {
            // Exclusive, or inside a batch: no one else can have changed the record since
            // this table last caught up.
            std::memcpy(cur.data(), at(n), recLen_);
        }
        const std::vector<std::uint8_t> old = cur;
        LUMHOLD_TRY(writeMemos(record));
        const auto* src = reinterpret_cast<const std::uint8_t*>(record.bytes().data());
        for (int i = 0; i < layout_->fieldCount(); ++i) {
            if (!record.changed(i))
                continue;
            const auto& f = layout_->field(i);
            std::memcpy(cur.data() + f.offset, src + f.offset,
                        static_cast<std::size_t>(f.def.width));
        }
        // A damaged record is not written over: what it holds would be read as data.
        Status ok = checkStoredRecord(*layout_, cur.data(), n);
        if (!ok.ok())
            return corruptionError(path_, ok.message());
        if (journaled)
            LUMHOLD_TRY(armJournal(n, old.data()));
        dirty_ = true;
        LUMHOLD_TRY(bumpStamp(n, &other));
        // A failed write (or a journal left full) is put right by the next journal holder.
        LUMHOLD_TRY(file_->writeAt(offset, cur.data(), recLen_));
        if (journaled)
            LUMHOLD_TRY(disarmJournal());
    }
    std::memcpy(at(n), cur.data(), recLen_);
    record = Record(layout_, QByteArrayView(cur.data(), recLen_));
    return catchUp(other);
}

Status Table::setDeleted(RecNo n, bool deleted) {
    LUMHOLD_TRY(checkWritable(nullptr));
    if (n > count_)
        LUMHOLD_TRY(refresh());
    if (n < 1 || n > count_)
        return invalidError(path_, QStringLiteral("there is no record %1").arg(n));
    const bool shared = share_ == Share::Shared;
    const std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(n - 1) * recLen_;
    const std::uint8_t flag = deleted ? format::kRecordDeleted : format::kRecordLive;
    RecNo other = 0;
    {
        LockGuard recordLock;
        LockGuard journalLock;
        if (shared && batchHeld_ == 0) {  // inside a batch the record locks are held
            LUMHOLD_TRY(file_->lock(locks::kRecords + n, 1, LockKind::Exclusive, true));
            recordLock.arm(file_.get(), locks::kRecords + n);
        }
        // One byte is written at once; but a rewrite of this record cut by a kill is put
        // back first, or putting it back later would undo the flag.
        if (crossesPage(n)) {
            if (shared) {
                LUMHOLD_TRY(file_->lock(locks::kJournal, 1, LockKind::Exclusive, true));
                journalLock.arm(file_.get(), locks::kJournal);
            }
            Result<JournalPatch> settled = settleJournalLocked(knownCount_);
            if (!settled)
                return settled.status();
        }
        dirty_ = true;
        LUMHOLD_TRY(bumpStamp(n, &other));
        LUMHOLD_TRY(file_->writeAt(offset, &flag, 1));
    }
    *at(n) = flag;
    return catchUp(other);
}

bool Table::dirty() const {
    return dirty_ || (memo_ && memo_->dirty());
}

Status Table::flush() {
    if (dirty_) {
        LUMHOLD_TRY(file_->sync());
        dirty_ = false;
    }
    if (memo_)
        LUMHOLD_TRY(memo_->sync());
    return Status();
}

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
    knownCount_ = 0;
    dirty_ = true;
    return Status();
}

Status Table::pack() {
    LUMHOLD_TRY(checkWritable(nullptr));
    if (share_ != Share::Exclusive)
        return busyError(path_, "must be open exclusively to be packed");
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
        file_ = std::move(fresh);
        openLock_.reset();
    }
    old.reset();
    header_ = file_->mapPrefix(format::kHeaderSize);
    image_ = std::move(image);
    count_ = live;
    knownCount_ = live;
    dirty_ = false;
    foreign_ = {};
    return folderSynced;
}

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
        QString ext = fileNameOf(path).endsWith(QStringLiteral(".DBF")) ? QStringLiteral(".FPT")
                                                                        : QStringLiteral(".fpt");
        LUMHOLD_TRY(
            writeFileReplacing(env, withExtension(path, ext), MemoFile::emptyFile(MemoKind::Fpt)));
    }
    LUMHOLD_TRY(writeFileReplacing(env, path, bytes));
    // A journal a killed writer left to an earlier table of this name belongs to no
    // record of the new one.
    for (const QString& ext : {QStringLiteral(".jnl"), QStringLiteral(".JNL")}) {
        const QString j = withExtension(path, ext);
        if (env->exists(j))
            LUMHOLD_TRY(env->remove(j));
    }
    OpenOptions o;
    o.share = options.share;
    o.env = env;
    return open(path, o);
}

}  // namespace lumhold::engine
