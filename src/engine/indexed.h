// A table with its index tags, as the cursors over it see it.
//
// An IndexedTable owns one open Table and the tags of its definition, each built the first
// time it is asked for (a form that opens a table with three tags and walks one of them
// builds that one). Every write goes through it so the tags stay current; refresh() brings table
// and tags up to date with other processes' changes (appended and rewritten records are
// put into the tags one by one; when too much changed to list, the tags are rebuilt).
// Several cursors (aliases) over one file share one IndexedTable: a file is opened once
// per program, as the OFD locks require.
//
// Not thread-safe: the program is single-threaded.
#pragma once

#include "engine/table.h"
#include "engine/tabledef.h"
#include "engine/tag.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumhold::engine {

class IndexedTable {
  public:
    // Opens the table at path and builds the tags. Errors as Table::open, and
    // InvalidArgument when a tag does not fit the table's fields (naming the tag). The
    // caller owns the result.
    static Result<std::shared_ptr<IndexedTable>> open(const QString& path, std::vector<TagDef> tags,
                                                      const OpenOptions& options = {});
    // Creates a new table (Table::create) with the given tags and opens it.
    static Result<std::shared_ptr<IndexedTable>> create(const QString& path,
                                                        const std::vector<FieldDef>& fields,
                                                        std::vector<TagDef> tags,
                                                        const CreateOptions& options = {});
    // A private table held in memory (a result cursor): nothing reaches the disk and
    // no other process sees it. `name` is used in messages.
    static Result<std::shared_ptr<IndexedTable>> createInMemory(const QString& name,
                                                                const std::vector<FieldDef>& fields,
                                                                std::vector<TagDef> tags);

    ~IndexedTable();
    IndexedTable(const IndexedTable&) = delete;
    IndexedTable& operator=(const IndexedTable&) = delete;

    // The table file. Reading through it is fine; write through this class instead, or
    // the tags fall behind.
    const Table& table() const { return *table_; }
    const Layout& layout() const { return table_->layout(); }
    const QString& path() const { return table_->path(); }
    bool inMemory() const { return memEnv_ != nullptr; }

    // The tag of that name (case-insensitive), or nullptr; built now if it was not yet.
    const Tag* tag(QStringView name) const;
    // Every tag, built.
    const std::vector<Tag>& tags() const;

    // Catches up with other processes' changes (see the top of this file). Cheap when
    // nothing changed. Errors as Table::refresh.
    Status refresh();

    // Writes, as Table::append, Table::update and Table::setDeleted, with the tags kept
    // current.
    Result<RecNo> append(Record& record);
    Status update(RecNo n, Record& record);
    Status setDeleted(RecNo n, bool deleted);

    // The result of findOrCreate: the record, and whether it was made now.
    struct Found {
        RecNo record = 0;
        bool created = false;
    };
    // Finds the first live record (in the order of `tag`) whose key begins with `key`;
    // when there is none, makes one: a blank record filled by `init`, appended. The
    // look-up and the append happen under the whole-table lock after catching up with
    // the file, so two processes doing this for one key at once make one record.
    // InvalidArgument when the tag does not exist, the key is empty or longer than the
    // tag's key, or the record init made does not have the key (then nothing is
    // written); init's own failure is returned as it is; write errors as append.
    Result<Found> findOrCreate(QStringView tag, QByteArrayView key,
                               const std::function<Status(Record&)>& init);

    // Table::lockBatch, with the tags brought up to date with what it caught up with:
    // one lock for a user action that writes many records (hold it for the action).
    Result<Table::BatchLock> lockBatch();

    // Takes the table's whole-table lock (Table::lockWhole) for a step that must see and
    // change the table as one across workstations, such as handing out the next number
    // of a sequence: catch up with refresh() under it, then read and append.
    Result<Table::WholeLock> lockWhole() { return table_->lockWhole(); }

    // Packs the table (Table::pack: exclusive tables only) and rebuilds the tags.
    Status pack();
    // Removes every record (Table::zap) and empties the tags.
    Status zap();

    // Flushes the table's writes to the disk (Table::flush).
    Status flush() { return table_->flush(); }

    // Counts every change seen (own writes and other processes'), so a grid knows when
    // to read its rows again.
    std::uint64_t changeCount() const { return changes_; }
    // Counts the times the tags were rebuilt whole (after pack, or after another process
    // changed too much to list): for tests and measurements.
    std::uint64_t rebuildCount() const { return rebuilds_; }

  private:
    IndexedTable() = default;
    Status makeTags(std::vector<TagDef> defs);
    void rebuildTags();
    void applyForeign();
    void noteWritten(RecNo n);

    std::unique_ptr<MemEnv> memEnv_;  // for tables held in memory; outlives table_
    std::unique_ptr<Table> table_;
    // Built on first use (by the const look-ups too: building changes no content).
    mutable std::vector<Tag> tags_;
    std::uint64_t changes_ = 0;
    std::uint64_t rebuilds_ = 0;
};

}  // namespace lumhold::engine
