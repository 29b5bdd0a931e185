// Cursors: moves, seeks and writes in the current order among the visible rows.
#include "engine/cursor.h"

#include "engine/errors.h"
#include "engine/workspace.h"

namespace lumhold::engine {

Cursor::Cursor(QString alias, std::shared_ptr<IndexedTable> table)
    : alias_(std::move(alias)), table_(std::move(table)) {
    (void)first();
}

Cursor::~Cursor() = default;

Result<std::unique_ptr<Cursor>> Cursor::createInMemory(const QString& alias,
                                                       const std::vector<FieldDef>& fields,
                                                       std::vector<TagDef> tags) {
    auto t = IndexedTable::createInMemory(alias, fields, std::move(tags));
    if (!t)
        return t.status();
    return std::make_unique<Cursor>(alias, std::move(*t));
}

Status Cursor::setOrder(QStringView tag) {
    if (tag.isEmpty()) {
        tag_ = nullptr;
        return Status();
    }
    const Tag* t = table_->tag(tag);
    if (t == nullptr)
        return notFoundError(table_->path(), QStringLiteral("there is no tag %1").arg(tag));
    tag_ = t;
    return Status();
}

QString Cursor::order() const {
    return tag_ != nullptr ? tag_->name() : QString();
}

RecordView Cursor::current() const {
    if (rec_ == 0 || rec_ > table().recordCount())
        return RecordView();
    return table().record(rec_);
}

bool Cursor::passes(RecNo n) const {
    RecordView r = table().record(n);
    if (r.isDeleted())
        return false;
    if (tag_ != nullptr && !tag_->contains(n))
        return false;
    return !filter_ || filter_(r);
}

bool Cursor::visible(RecNo n) const {
    return n >= 1 && n <= table().recordCount() && passes(n);
}

Tag::Iter Cursor::iterOf(RecNo n) const {
    if (itTag_ == tag_ && itRec_ == n && itVersion_ == tag_->version())
        return it_;
    return tag_->lowerBound(n);
}

void Cursor::remember(Tag::Iter it, RecNo n) const {
    it_ = it;
    itTag_ = tag_;
    itRec_ = n;
    itVersion_ = tag_->version();
}

Status Cursor::first() {
    LUMHOLD_TRY(table_->refresh());
    bof_ = false;
    rec_ = 0;
    if (tag_ != nullptr) {
        for (Tag::Iter it = tag_->begin(); it != tag_->end(); it = tag_->next(it)) {
            if (passes(tag_->at(it))) {
                rec_ = tag_->at(it);
                remember(it, rec_);
                break;
            }
        }
    } else {
        const RecNo count = table().recordCount();
        for (RecNo n = 1; n <= count; ++n) {
            if (passes(n)) {
                rec_ = n;
                break;
            }
        }
    }
    if (rec_ == 0)
        bof_ = true;
    return Status();
}

Status Cursor::last() {
    LUMHOLD_TRY(table_->refresh());
    bof_ = false;
    rec_ = 0;
    if (tag_ != nullptr) {
        for (Tag::Iter it = tag_->prev(tag_->end()); it != tag_->end(); it = tag_->prev(it)) {
            if (passes(tag_->at(it))) {
                rec_ = tag_->at(it);
                remember(it, rec_);
                break;
            }
        }
    } else {
        for (RecNo n = table().recordCount(); n >= 1; --n) {
            if (passes(n)) {
                rec_ = n;
                break;
            }
        }
    }
    if (rec_ == 0)
        bof_ = true;
    return Status();
}

Status Cursor::stepFrom(bool forward) {
    LUMHOLD_TRY(table_->refresh());
    const RecNo count = table().recordCount();
    if (rec_ > count)
        rec_ = 0;  // cannot happen: records are only removed by pack, which moves cursors
    if (rec_ == 0) {
        if (forward) {
            bof_ = false;
            return Status();  // stays past the last row
        }
        Status s = last();
        return s;
    }
    RecNo found = 0;
    if (tag_ != nullptr) {
        Tag::Iter it = iterOf(rec_);
        // iterOf gives rec_'s own place when it is in the tag, else where it would be.
        const bool onSelf = it != tag_->end() && tag_->at(it) == rec_;
        if (forward) {
            if (onSelf)
                it = tag_->next(it);
            for (; it != tag_->end(); it = tag_->next(it))
                if (passes(tag_->at(it))) {
                    found = tag_->at(it);
                    remember(it, found);
                    break;
                }
        } else {
            for (it = tag_->prev(it); it != tag_->end(); it = tag_->prev(it))
                if (passes(tag_->at(it))) {
                    found = tag_->at(it);
                    remember(it, found);
                    break;
                }
        }
    } else if (forward) {
        for (RecNo n = rec_ + 1; n <= count; ++n)
            if (passes(n)) {
                found = n;
                break;
            }
    } else {
        for (RecNo n = rec_ - 1; n >= 1; --n)
            if (passes(n)) {
                found = n;
                break;
            }
    }
    if (forward) {
        bof_ = false;
        rec_ = found;  // 0: past the last row
        return Status();
    }
    if (found != 0) {
        bof_ = false;
        rec_ = found;
        return Status();
    }
    // Nothing before: bof, on the first visible row (which the current one may not be,
    // when it is deleted or filtered out).
    Status s = first();
    bof_ = true;
    return s;
}

Status Cursor::next() {
    return stepFrom(true);
}

Status Cursor::previous() {
    return stepFrom(false);
}

Status Cursor::goTo(RecNo n) {
    LUMHOLD_TRY(table_->refresh());
    if (n < 1 || n > table().recordCount())
        return notFoundError(table_->path(), QStringLiteral("there is no record %1").arg(n));
    if (table().isDeleted(n))
        return notFoundError(table_->path(), QStringLiteral("record %1 is deleted").arg(n));
    rec_ = n;
    bof_ = false;
    return Status();
}

void Cursor::toEof() {
    rec_ = 0;
    bof_ = false;
}

void Cursor::restore(const Position& p) {
    if (p.recno == 0 || p.recno > table().recordCount() || table().isDeleted(p.recno)) {
        toEof();
        return;
    }
    rec_ = p.recno;
    bof_ = p.bof;
}

Result<bool> Cursor::seek(QByteArrayView prefix) {
    if (tag_ == nullptr)
        return invalidError(
            table_->path(),
            QStringLiteral("%1 is in stored order: a seek needs a tag").arg(alias_));
    LUMHOLD_TRY(table_->refresh());
    bof_ = false;
    rec_ = 0;
    if (prefix.size() > tag_->keyLength())
        return false;
    for (Tag::Iter it = tag_->seek(prefix); it != tag_->end(); it = tag_->next(it)) {
        const RecNo n = tag_->at(it);
        if (!tag_->keyBeginsWith(n, prefix))
            break;
        if (passes(n)) {
            rec_ = n;
            remember(it, n);
            return true;
        }
    }
    return false;
}

Result<bool> Cursor::scanFrom(RecNo start, bool includeStart, const RecordPredicate& condition) {
    LUMHOLD_TRY(table_->refresh());
    bof_ = false;
    auto hit = [&](RecNo n) { return passes(n) && (!condition || condition(table().record(n))); };
    if (tag_ != nullptr) {
        Tag::Iter it = start == 0 ? tag_->begin() : iterOf(start);
        if (start != 0 && !includeStart && it != tag_->end() && tag_->at(it) == start)
            it = tag_->next(it);
        for (; it != tag_->end(); it = tag_->next(it))
            if (hit(tag_->at(it))) {
                rec_ = tag_->at(it);
                remember(it, rec_);
                return true;
            }
    } else {
        const RecNo count = table().recordCount();
        for (RecNo n = start == 0 ? 1 : (includeStart ? start : start + 1); n <= count; ++n)
            if (hit(n)) {
                rec_ = n;
                return true;
            }
    }
    rec_ = 0;
    return false;
}

Result<bool> Cursor::locate(const RecordPredicate& condition) {
    return scanFrom(0, true, condition);
}

Result<bool> Cursor::locateNext(const RecordPredicate& condition) {
    if (rec_ == 0) {
        LUMHOLD_TRY(table_->refresh());
        bof_ = false;
        return false;
    }
    return scanFrom(rec_, false, condition);
}

template <typename F>
void Cursor::forEachVisible(F&& f) const {
    if (tag_ != nullptr) {
        for (Tag::Iter it = tag_->begin(); it != tag_->end(); it = tag_->next(it))
            if (passes(tag_->at(it)))
                f(tag_->at(it));
    } else {
        const RecNo count = table().recordCount();
        for (RecNo n = 1; n <= count; ++n)
            if (passes(n))
                f(n);
    }
}

Result<std::size_t> Cursor::count(const RecordPredicate& condition) {
    LUMHOLD_TRY(table_->refresh());
    std::size_t c = 0;
    const RecNo count = table().recordCount();
    // Order does not matter for a count: walk the records in stored order.
    for (RecNo n = 1; n <= count; ++n)
        if (passes(n) && (!condition || condition(table().record(n))))
            ++c;
    return c;
}

Result<double> Cursor::sum(QStringView field, const RecordPredicate& condition) {
    const int i = fieldIndex(field);
    if (i < 0)
        return invalidError(table_->path(), QStringLiteral("there is no field %1").arg(field));
    if (!isNumberType(layout().field(i).def.type))
        return invalidError(table_->path(),
                            QStringLiteral("field %1 is not a number field").arg(field));
    LUMHOLD_TRY(table_->refresh());
    double total = 0;
    const RecNo count = table().recordCount();
    for (RecNo n = 1; n <= count; ++n) {
        if (!passes(n))
            continue;
        RecordView r = table().record(n);
        if (condition && !condition(r))
            continue;
        Result<double> v = r.number(i);
        if (!v)
            return corruptionError(
                table_->path(), QStringLiteral("record %1: %2").arg(n).arg(v.status().message()));
        total += *v;
    }
    return total;
}

Result<std::vector<RecNo>> Cursor::rows() {
    LUMHOLD_TRY(table_->refresh());
    std::vector<RecNo> out;
    forEachVisible([&](RecNo n) { out.push_back(n); });
    return out;
}

Result<Record> Cursor::edit() const {
    if (rec_ == 0)
        return invalidError(table_->path(), QStringLiteral("%1 has no current record").arg(alias_));
    return table().copyRecord(rec_);
}

Result<RecNo> Cursor::append(Record& record) {
    Result<RecNo> n = table_->append(record);
    if (n) {
        rec_ = *n;
        bof_ = false;
        if (view_ != nullptr)
            viewSourceRows_.resize(*n, 0);
    }
    return n;
}

Result<RecNo> Cursor::appendBlank() {
    Record r = blankRecord();
    return append(r);
}

Status Cursor::replace(Record& record) {
    if (rec_ == 0)
        return invalidError(table_->path(), QStringLiteral("%1 has no current record").arg(alias_));
    if (table().isDeleted(rec_))
        return invalidError(table_->path(),
                            QStringLiteral("record %1 is deleted and cannot be changed").arg(rec_));
    // A view passes changes of its updatable fields on to the source record first, so
    // a refused write there leaves the view's row unchanged too.
    if (view_ != nullptr && viewSourceTable_ != nullptr && rec_ <= viewSourceRows_.size() &&
        viewSourceRows_[rec_ - 1] != 0) {
        IndexedTable& src = *viewSourceTable_;
        Record s = src.table().copyRecord(viewSourceRows_[rec_ - 1]);
        bool any = false;
        for (const QString& name : view_->updatable) {
            const int vi = layout().indexOf(name);
            const int si = src.layout().indexOf(name);
            if (vi < 0 || si < 0 || !record.changed(vi))
                continue;
            LUMHOLD_TRY(s.setRaw(si, record.field(vi)));
            any = true;
        }
        if (any)
            LUMHOLD_TRY(src.update(viewSourceRows_[rec_ - 1], s));
    }
    return table_->update(rec_, record);
}

Status Cursor::replaceText(QStringView field, QByteArrayView bytes) {
    Result<Record> r = edit();
    if (!r)
        return r.status();
    LUMHOLD_TRY(r->setText(field, bytes));
    return replace(*r);
}

Status Cursor::replaceNumber(QStringView field, double value) {
    Result<Record> r = edit();
    if (!r)
        return r.status();
    LUMHOLD_TRY(r->setNumber(field, value));
    return replace(*r);
}

Status Cursor::replaceDate(QStringView field, const QDate& date) {
    Result<Record> r = edit();
    if (!r)
        return r.status();
    LUMHOLD_TRY(r->setDate(field, date));
    return replace(*r);
}

Status Cursor::replaceLogical(QStringView field, bool value) {
    Result<Record> r = edit();
    if (!r)
        return r.status();
    LUMHOLD_TRY(r->setLogical(field, value));
    return replace(*r);
}

Status Cursor::deleteCurrent() {
    if (rec_ == 0)
        return invalidError(table_->path(), QStringLiteral("%1 has no current record").arg(alias_));
    return table_->setDeleted(rec_, true);
}

Status Cursor::recallCurrent() {
    if (rec_ == 0)
        return invalidError(table_->path(), QStringLiteral("%1 has no current record").arg(alias_));
    return table_->setDeleted(rec_, false);
}

Result<IndexedTable::Found> Cursor::findOrCreate(QStringView tag, QByteArrayView key,
                                                 const std::function<Status(Record&)>& init) {
    auto f = table_->findOrCreate(tag, key, init);
    if (f) {
        rec_ = f->record;
        bof_ = false;
        if (view_ != nullptr)
            viewSourceRows_.resize(table().recordCount(), 0);
    }
    return f;
}

std::pair<IndexedTable*, RecNo> Cursor::viewSource(RecNo n) const {
    if (view_ == nullptr || n < 1 || n > viewSourceRows_.size() || viewSourceRows_[n - 1] == 0)
        return {nullptr, 0};
    return {viewSourceTable_.get(), viewSourceRows_[n - 1]};
}

}  // namespace lumhold::engine
