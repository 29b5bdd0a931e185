// A table with its tags kept current.
#include "engine/indexed.h"

#include "engine/errors.h"

#include <cstring>

namespace lumhold::engine {

IndexedTable::~IndexedTable() {
    table_.reset();  // before the memory file system it may live in
}

// Only checks and stores the definitions; each tag is built later, by tag() or tags(). On a
// failure the tags made so far stay in tags_, but the callers then return the error and let the
// half-made object go.
Status IndexedTable::makeTags(std::vector<TagDef> defs) {
    tags_.clear();
    tags_.reserve(defs.size());
    for (TagDef& d : defs) {
        // Compared the way tag() looks names up: with both "Name" and "NAME" in the list, the
        // second could never be found.
        for (const Tag& t : tags_)
            if (t.name().compare(d.name, Qt::CaseInsensitive) == 0)
                return invalidError(table_->path(),
                                    QStringLiteral("tag %1 is defined twice").arg(d.name));
        Result<Tag> t = Tag::make(d, table_->layout());
        if (!t)
            return invalidError(table_->path(), t.status().message());
        tags_.push_back(std::move(*t));
    }
    return Status();
}

Result<std::shared_ptr<IndexedTable>> IndexedTable::open(const QString& path,
                                                         std::vector<TagDef> tags,
                                                         const OpenOptions& options) {
    auto t = Table::open(path, options);
    if (!t)
        return t.status();
    // The constructor is private, so std::make_shared cannot call it.
    std::shared_ptr<IndexedTable> it(new IndexedTable());
    it->table_ = std::move(*t);
    LUMHOLD_TRY(it->makeTags(std::move(tags)));
    return it;
}

Result<std::shared_ptr<IndexedTable>> IndexedTable::create(const QString& path,
                                                           const std::vector<FieldDef>& fields,
                                                           std::vector<TagDef> tags,
                                                           const CreateOptions& options) {
    auto t = Table::create(path, fields, options);
    if (!t)
        return t.status();
    std::shared_ptr<IndexedTable> it(new IndexedTable());
    it->table_ = std::move(*t);
    LUMHOLD_TRY(it->makeTags(std::move(tags)));
    return it;
}

Result<std::shared_ptr<IndexedTable>> IndexedTable::createInMemory(
    const QString& name, const std::vector<FieldDef>& fields, std::vector<TagDef> tags) {
    // The object owns the memory file system from before the table is created, because the options
    // carry only a raw pointer to it. An early return then frees both through the one owner.
    std::shared_ptr<IndexedTable> it(new IndexedTable());
    it->memEnv_ = std::make_unique<MemEnv>();
    CreateOptions o;
    o.share = Share::Exclusive;
    o.env = it->memEnv_.get();
    auto t = Table::create(QStringLiteral("/") + name + QStringLiteral(".dbf"), fields, o);
    if (!t)
        return t.status();
    it->table_ = std::move(*t);
    LUMHOLD_TRY(it->makeTags(std::move(tags)));
    return it;
}

// The result points into tags_, so it must not be used after this IndexedTable is gone.
const Tag* IndexedTable::tag(QStringView name) const {
    for (Tag& t : tags_) {
        if (t.name().compare(name, Qt::CaseInsensitive) == 0) {
            if (!t.built())
                t.build(*table_);
            return &t;
        }
    }
    return nullptr;
}

const std::vector<Tag>& IndexedTable::tags() const {
    Tag::buildMissing(tags_, *table_);
    return tags_;
}

void IndexedTable::rebuildTags() {
    Tag::rebuildBuilt(tags_, *table_);
    ++rebuilds_;
}

// Moves what the table has read of other processes' changes into the tags. The methods here that
// may catch up with the file call it straight after the table call, before looking at the result,
// so a failed call does not leave the tags behind what the table has already taken in.
void IndexedTable::applyForeign() {
    if (!table_->hasForeignChanges())
        return;
    Table::ForeignChanges c = table_->takeForeignChanges();
    if (c.empty())
        return;
    // One batch counts once, however many records it lists: the counter says that something
    // changed, not how much.
    ++changes_;
    if (c.all) {
        rebuildTags();
        return;
    }
    for (RecNo n : c.records) {
        RecordView r = table_->record(n);
        // A tag not yet built needs no update, since its later build reads the table with this
        // record in it.
        for (Tag& t : tags_)
            if (t.built())
                t.update(n, r);
    }
}

// Brings the built tags up to date with one record of our own. It reads the record back from the
// table, so the keys come from what is stored there; call it only after the write succeeded.
void IndexedTable::noteWritten(RecNo n) {
    ++changes_;
    RecordView r = table_->record(n);
    for (Tag& t : tags_)
        if (t.built())
            t.update(n, r);
}

Status IndexedTable::refresh() {
    Status s = table_->refresh();
    applyForeign();
    return s;
}

Result<RecNo> IndexedTable::append(Record& record) {
    Result<RecNo> n = table_->append(record);
    applyForeign();  // other processes' appends read on the way come first
    if (n)
        noteWritten(*n);
    return n;
}

Status IndexedTable::update(RecNo n, Record& record) {
    Status s = table_->update(n, record);
    applyForeign();
    if (s.ok())
        noteWritten(n);
    return s;
}

// Deleted records keep their place in the tags, which is why findOrCreate tests isDeleted on each
// match.
Status IndexedTable::setDeleted(RecNo n, bool deleted) {
    Status s = table_->setDeleted(n, deleted);
    applyForeign();
    if (s.ok())
        ++changes_;  // the deleted flag is no part of any key
    return s;
}

Result<IndexedTable::Found> IndexedTable::findOrCreate(QStringView tagName, QByteArrayView key,
                                                       const std::function<Status(Record&)>& init) {
    const Tag* t = tag(tagName);
    if (t == nullptr)
        return invalidError(path(), QStringLiteral("there is no tag %1").arg(tagName));
    if (key.isEmpty() || key.size() > t->keyLength())
        return invalidError(
            path(),
            QStringLiteral("a key of %1 bytes does not fit tag %2").arg(key.size()).arg(t->name()));
    // Held in this local until the method returns, so the search, the call of init and the append
    // are one step to other processes. The refresh must come after it: a record appended elsewhere
    // just before the lock was granted would otherwise be missed and made twice.
    Result<Table::WholeLock> lock = table_->lockWhole();
    if (!lock)
        return lock.status();
    LUMHOLD_TRY(refresh());
    // Entries come in key order, so those beginning with the key stand together and the first that
    // does not match ends the search.
    for (Tag::Iter it = t->seek(key); it != t->end(); it = t->next(it)) {
        const RecNo n = t->at(it);
        if (!t->keyBeginsWith(n, key))
            break;
        if (!table_->isDeleted(n))
            return Found{n, false};
    }
    Record r = table_->blankRecord();
    LUMHOLD_TRY(init(r));
    // The buffer takes the full key of the tag, but only the bytes the caller gave are compared: a
    // 3-byte key on a 10-byte tag checks the first 3. The length test above keeps the comparison
    // inside the buffer. The tag's condition, if it has one, must accept the record too.
    std::vector<std::uint8_t> made(static_cast<std::size_t>(t->keyLength()));
    t->computeKey(r.view(), made.data());
    if (std::memcmp(made.data(), key.data(), static_cast<std::size_t>(key.size())) != 0 ||
        (t->def().condition && !t->def().condition(r.view())))
        return invalidError(path(), QStringLiteral("the new record does not have the key it was "
                                                   "made for (tag %1)")
                                        .arg(t->name()));
    Result<RecNo> n = append(r);
    if (!n)
        return n.status();
    return Found{*n, true};
}

// The tags catch up even when the lock was refused, as the table may have read changes before
// that.
Result<Table::BatchLock> IndexedTable::lockBatch() {
    Result<Table::BatchLock> held = table_->lockBatch();
    applyForeign();
    return held;
}

// Packing drops deleted records and so shifts the numbers of those behind them. The record numbers
// in the tags no longer fit, and updating single entries would not do.
Status IndexedTable::pack() {
    LUMHOLD_TRY(table_->pack());
    ++changes_;
    rebuildTags();
    return Status();
}

Status IndexedTable::zap() {
    LUMHOLD_TRY(table_->zap());
    ++changes_;
    rebuildTags();
    return Status();
}

}  // namespace lumhold::engine
