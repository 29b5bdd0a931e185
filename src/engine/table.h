// One table file with its memo file: the engine's file layer.
//
// A Table holds every record of the file in memory (a school's tables are a few
// megabytes), read with one read at open, so reading a record is a memory access.
// Every change goes to the file at once with pwrite (no buffering in the program);
// flush() puts the data on the disk and is meant to be called once at the end of each
// user action. Changes made by other processes are picked up by refresh(), which costs a
// memory load when nothing changed (see format.h, the change stamp).
//
// Sharing between processes (Linux open-file-description locks on the table file):
//   - Share::Shared (the default) lets any number of processes open the table at once;
//     Share::Exclusive fails with Busy while anyone else has it open, and a shared open
//     fails with Busy while someone holds it exclusively. Two opens of one file conflict
//     even in one process: open each file once (the Workspace does).
//   - update() and setDeleted() lock the record they write, re-read it under the lock
//     and write only the fields that were set, so two workstations changing different
//     fields of one record both keep their change.
//   - append() locks the header while it runs, so appends from several processes never
//     overwrite each other and the record count stays right. The record is written
//     before the count: a process killed between the two leaves the table as it was.
//
// New tables are FoxPro 2.x tables (version 0xF5) with an .fpt memo file: memos are
// length-prefixed blocks, so pictures and any bytes are safe in them. The header
// carries the Big5 code-page mark 0x78. dBase III (.dbt), dBase IV (.dbt), FoxPro and
// Visual FoxPro (.fpt) tables are read and written in their own format.
//
// Not thread-safe: the program is single-threaded.
#pragma once

#include "engine/bigbuffer.h"
#include "engine/env.h"
#include "engine/record.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumhold::engine {

class MemoFile;

enum class Share { Shared, Exclusive };

struct OpenOptions {
    Share share = Share::Shared;
    // Open without write access; every write then fails with InvalidArgument. A
    // read-only open is always shared.
    bool readOnly = false;
    // The file system; nullptr means Env::posix(). Not owned; must outlive the table.
    Env* env = nullptr;
};

struct CreateOptions {
    // Replace an existing table (and its memo file) of the same name. Without it an
    // existing file gives Exists.
    bool replace = false;
    Share share = Share::Shared;
    Env* env = nullptr;
    // The code-page mark written at header byte 29.
    std::uint8_t codePage = 0x78;
};

class Table {
  public:
    // Opens an existing table. On success the caller owns the table; it stays open (with
    // its lock) until destroyed. Errors name the file:
    //   NotFound   the table file (or its memo file) does not exist;
    //   Busy       another process holds it exclusively, or (exclusive open) has it open;
    //   Corruption the header, field descriptors or record count are damaged;
    //   Unsupported an unknown version byte or field type (naming the field);
    //   IOError    the system refused a read.
    static Result<std::unique_ptr<Table>> open(const QString& path,
                                               const OpenOptions& options = {});

    // Creates a new, empty table in our format (and an .fpt memo file when a field needs
    // one), then opens it. The files are written under temporary names and renamed into
    // place. InvalidArgument for bad fields (naming the field), Exists when the table is
    // there and options.replace is false.
    static Result<std::unique_ptr<Table>> create(const QString& path,
                                                 const std::vector<FieldDef>& fields,
                                                 const CreateOptions& options = {});

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& path() const { return path_; }
    // The memo file's path; empty when the table has no memo fields.
    QString memoPath() const;
    std::uint8_t version() const { return version_; }
    std::uint8_t codePageMark() const { return codePage_; }
    Share share() const { return share_; }
    bool readOnly() const { return readOnly_; }
    Env* env() const { return env_; }

    const Layout& layout() const { return *layout_; }
    const std::shared_ptr<const Layout>& sharedLayout() const { return layout_; }
    // The index of the named field (case-insensitive), or -1.
    int fieldIndex(QStringView name) const { return layout_->indexOf(name); }

    // Brings the table up to date with changes other processes made since the last
    // call: appended records are read; after one rewrite of a stored record that record
    // is read again, after more the whole table (see format.h, the change stamp). Costs
    // a memory load when nothing changed. Errors as open.
    Status refresh();

    // The number of records, deleted ones included, as of the last refresh or write.
    RecNo recordCount() const { return count_; }
    // Record n (1..recordCount()). The view points into the table's memory and is valid
    // until the next change, refresh or pack of this table. n out of range is a
    // programming error (asserted).
    RecordView record(RecNo n) const;
    bool isDeleted(RecNo n) const { return record(n).isDeleted(); }
    // The number of the record a view of record() shows; 0 for an invalid view and for
    // one that is not this table's (a copy, another table's row).
    RecNo recordNumberOf(const RecordView& row) const;

    // A blank record of this table's layout, to fill and append.
    Record blankRecord() const { return Record(layout_); }
    // A copy of record n with no field marked changed, to change and update.
    Record copyRecord(RecNo n) const { return Record(layout_, record(n).bytes()); }

    // Appends a record (its memo data first) and returns its number. The record's
    // changed marks are cleared. IOError when the write fails (the table is then as
    // before); InvalidArgument for a record of another layout or a read-only table.
    Result<RecNo> append(Record& record);
    // Writes the fields of `record` marked changed into record n, and its memo data.
    // Clears the record's marks and leaves it holding what is now stored (other fields
    // as another process left them). The deleted flag is not written: see setDeleted.
    Status update(RecNo n, Record& record);
    // Flags record n deleted (hidden from every cursor until pack) or live again.
    Status setDeleted(RecNo n, bool deleted);

    // The data of memo field `field` of record n; empty when the record has none.
    // Corruption naming the memo file when the pointer lies past its end or the memo
    // runs past it.
    Result<QByteArray> memo(RecNo n, int field) const;

    // Flushes every write since the last flush to the disk (fdatasync of the table and
    // memo files). Does nothing when nothing was written.
    Status flush();
    bool dirty() const;

    // Removes every record (exclusive tables only; Busy otherwise).
    Status zap();

    // Writes the table anew without its deleted records (exclusive tables only; Busy
    // otherwise): the new file is written under a temporary name, flushed, locked
    // exclusively and renamed over the old one, so no other process can open it before
    // the table stands on it. Records are numbered again from 1. The memo file is kept as
    // it is (the records' memo pointers stay good, so there is no moment at which table
    // and memo disagree). A failure before the rename leaves the table as it was, with
    // no temporary file (IOError); a failed flush of the folder after it is an IOError
    // with the table packed.
    Status pack();

    // What other processes changed since the last call: the records they rewrote or
    // appended, each once, which this table has read into memory since (by refresh(),
    // or by a write that first caught up with the file). `all` says too much changed to
    // list: treat every record as changed. Records this table wrote itself are not
    // listed. IndexedTable keeps its tags current with it.
    struct ForeignChanges {
        bool all = false;
        std::vector<RecNo> records;
        bool empty() const { return !all && records.empty(); }
    };
    ForeignChanges takeForeignChanges();
    // Whether takeForeignChanges() has anything to give (a walk asks at every step).
    bool hasForeignChanges() const { return !foreign_.empty(); }

    // Holds the whole-table lock (Table::lockWhole) until destroyed.
    class WholeLock {
      public:
        WholeLock() = default;
        explicit WholeLock(Table* t) : t_(t) {}
        WholeLock(WholeLock&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
        WholeLock& operator=(WholeLock&& o) noexcept;
        ~WholeLock();

      private:
        Table* t_ = nullptr;
    };
    // Takes the whole-table lock, which serialises operations that must see and change
    // the table as one step (find-or-create of a key) across processes; waits while
    // another process holds it. Taken again while this table holds it (inside a batch),
    // it costs nothing and the outer hold stays. An exclusive or in-memory table needs
    // no lock and gets an empty guard. IOError when the system refuses the lock.
    Result<WholeLock> lockWhole();

    // Holds, until destroyed, the whole-table lock and the write lock of every record
    // (two lock calls for the whole action), for one user action that writes many
    // records at once: a clean-up, a class-day save. Taking it catches up with the file
    // (the caller applies the foreign changes: IndexedTable::lockBatch); while it is
    // held no other process can rewrite or delete a record of the table (they wait), so
    // update() and setDeleted() take no lock of their own and update() merges the
    // changed fields into the record as this table holds it, without reading it again.
    // Other processes may still append. Taken again inside a batch it costs nothing. An
    // exclusive table gets an empty guard. IOError when the system refuses a lock.
    class BatchLock {
      public:
        BatchLock() = default;
        explicit BatchLock(Table* t) : t_(t) {}
        BatchLock(BatchLock&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
        BatchLock& operator=(BatchLock&& o) noexcept;
        ~BatchLock();

      private:
        Table* t_ = nullptr;
    };
    Result<BatchLock> lockBatch();

  private:
    Table() = default;
    static Result<std::unique_ptr<Table>> openWith(const QString& path, const OpenOptions& options);
    Status readHeaderAndRecords(bool first);
    void noteForeign(RecNo from, RecNo to);
    Status loadAppended(RecNo knownCount, RecNo newCount);
    Status lockOpen();
    Status checkWritable(const Record* record) const;
    Status writeMemos(Record& record);
    Status bumpStamp(RecNo n);
    Status rereadRecord(RecNo n);
    std::uint32_t mappedCount() const;
    std::uint64_t mappedStamp() const;
    void releaseWhole();
    void releaseBatch();
    std::uint8_t* at(RecNo n) { return image_.data() + static_cast<std::size_t>(n - 1) * recLen_; }
    QString where(RecNo n, int field) const;

    Env* env_ = nullptr;
    QString path_;
    std::unique_ptr<File> file_;
    // After a pack: the open of the new file that holds the exclusive open lock (file_
    // is a second open of it under the table's name).
    std::unique_ptr<File> openLock_;
    std::unique_ptr<MemoFile> memo_;
    std::shared_ptr<const Layout> layout_;
    std::uint8_t version_ = 0;
    std::uint8_t codePage_ = 0;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recLen_ = 0;
    Share share_ = Share::Shared;
    bool readOnly_ = false;

    BigVector<std::uint8_t> image_;  // every record, as read and written
    RecNo count_ = 0;
    // The header as mapped into memory (nullptr when the Env cannot map), and the change
    // stamp and record count it held when this table last matched the file.
    std::uint8_t* header_ = nullptr;
    std::uint64_t knownStamp_ = 0;
    bool stale_ = false;  // a foreign rewrite was seen while writing: read all again
    int wholeHeld_ = 0;   // nested holds of the whole-table lock
    int batchHeld_ = 0;   // nested holds of every record's lock (BatchLock)
    bool dirty_ = false;
    QDate headerDate_;
    ForeignChanges foreign_;
};

// Lock offsets on the table file (all far past any data). Internal; shared with tests.
namespace locks {
inline constexpr std::uint64_t kOpen = 0x4000000000000100ULL;     // shared / exclusive open
inline constexpr std::uint64_t kHeader = 0x4000000000000101ULL;   // append, reload
inline constexpr std::uint64_t kTable = 0x4000000000000102ULL;    // whole-table operations
inline constexpr std::uint64_t kRecords = 0x4000000000010000ULL;  // + record number
inline constexpr std::uint64_t kEveryRecord = 0x100000000ULL;   // length: every record number
}  // namespace locks

}  // namespace lumhold::engine
