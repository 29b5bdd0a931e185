// A cursor: one table open under an alias, with its current order, filter and record,
// as the forms move over it. It follows dBase's rules:
//
//   - The order is a tag of the table or the stored order (record numbers).
//   - The filter is a predicate over the record; forms build it from values (capture
//     them in a lambda), never from pasted text. Rows it refuses, deleted rows and,
//     under a tag with a condition, rows outside the tag are hidden from every move,
//     seek, locate, count, sum and rows().
//   - Past the last row (eof) there is no current record: next() from the last row,
//     a seek or locate that finds nothing, and any move on a cursor without visible
//     rows end there. recno() is then 0 and current() is an invalid view.
//   - Before the first row (bof): previous() from the first visible row sets bof and
//     stays on that row. first() and last() on a cursor without visible rows set both
//     bof and eof. Any other move clears bof.
//   - Setting the order or the filter does not move the cursor. goTo() goes to a record
//     by number whatever the filter says (as dBase's GO), but not to a deleted one.
//   - Deleting the current row leaves the cursor on it (hidden from the next move; it
//     can still be read, recalled or moved from); an append makes the new row current.
//   - Every move, seek, locate, count, sum and rows() first catches up with other
//     processes' changes (IndexedTable::refresh), so their changes are seen at once.
//     current() shows the record as of the last of those.
//
// Moves return a Status: a failure is an I/O or corruption error of the file while
// catching up (the cursor then stays where it was); whether a row was found is read
// from eof() and bof() afterwards, as dBase programs do.
//
// A cursor over a view (Workspace::openView) holds the view's rows in memory; changing
// one of the view's updatable fields through it also writes that field into the source
// record the row came from.
#pragma once

#include "engine/indexed.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace lumhold::engine {

struct ViewDef;

class Cursor {
  public:
    // A cursor in stored order, without filter, positioned on the first visible row (or
    // at eof when there is none). The table is shared with other cursors over it.
    Cursor(QString alias, std::shared_ptr<IndexedTable> table);
    // A private in-memory result table with the given fields and tags, under `alias`
    // (Workspace::createCursor registers one in the workspace). The caller owns it.
    // InvalidArgument for bad fields or tags.
    static Result<std::unique_ptr<Cursor>> createInMemory(const QString& alias,
                                                          const std::vector<FieldDef>& fields,
                                                          std::vector<TagDef> tags = {});
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QString& alias() const { return alias_; }
    IndexedTable& source() { return *table_; }
    const IndexedTable& source() const { return *table_; }
    const std::shared_ptr<IndexedTable>& sharedSource() const { return table_; }
    const Table& table() const { return table_->table(); }
    const Layout& layout() const { return table_->layout(); }
    // The field's index (case-insensitive), or -1.
    int fieldIndex(QStringView name) const { return layout().indexOf(name); }

    // --- Order and filter ---------------------------------------------------------
    // Orders the cursor by the named tag (case-insensitive); an empty name is the
    // stored order. The current record stays current. NotFound naming the tag when the
    // table has no such tag (the order is then unchanged).
    Status setOrder(QStringView tag);
    // The current order's tag name as the definition spells it; empty for stored order.
    QString order() const;
    const Tag* orderTag() const { return tag_; }
    // Sets the filter (an empty function removes it). The cursor does not move.
    void setFilter(RecordPredicate filter) { filter_ = std::move(filter); }
    void clearFilter() { filter_ = nullptr; }
    bool hasFilter() const { return static_cast<bool>(filter_); }
    const RecordPredicate& filter() const { return filter_; }

    // --- Position -----------------------------------------------------------------
    bool bof() const { return bof_; }
    bool eof() const { return rec_ == 0; }
    // The current record's number; 0 at eof.
    RecNo recno() const { return rec_; }
    // The current record; an invalid view at eof. Valid until the next write, move or
    // refresh of this table through any cursor.
    RecordView current() const;
    // Whether record n shows through this cursor (live, in the order's tag, filter).
    bool visible(RecNo n) const;

    Status first();
    Status last();
    Status next();
    Status previous();
    // Goes to record n. NotFound (the cursor does not move) when there is no record n
    // or it is deleted. The filter is not applied.
    Status goTo(RecNo n);
    // Leaves the cursor past its last row.
    void toEof();

    // Finds, in the current order, the first visible row whose key begins with `prefix`
    // and makes it current: true. Not found: false, and the cursor is past its last row.
    // InvalidArgument (the cursor does not move) in stored order.
    Result<bool> seek(QByteArrayView prefix);
    // The first visible row, in the current order from the first row, for which
    // `condition` holds: true and current; false and eof when none does.
    Result<bool> locate(const RecordPredicate& condition);
    // The same, starting after the current row (dBase's CONTINUE).
    Result<bool> locateNext(const RecordPredicate& condition);

    // The number of visible rows for which `condition` holds (every visible row when
    // it is empty). The cursor does not move.
    Result<std::size_t> count(const RecordPredicate& condition = {});
    // The sum of a number field over the same rows. InvalidArgument when the field is
    // missing or not a number field; Corruption naming the record for a stored value
    // that is not a number.
    Result<double> sum(QStringView field, const RecordPredicate& condition = {});
    // The visible rows' record numbers, in the current order (for grids and runs that
    // change the rows they walk).
    Result<std::vector<RecNo>> rows();

    // A saved position: restore() puts the cursor back on the same record, at eof or
    // bof as it was (a record deleted since then gives eof).
    struct Position {
        RecNo recno = 0;
        bool bof = false;
    };
    Position position() const { return {rec_, bof_}; }
    void restore(const Position& p);

    // --- Writes -------------------------------------------------------------------
    // A blank record of this table, to fill and append.
    Record blankRecord() const { return table().blankRecord(); }
    // A copy of the current record to change and give to replace(). InvalidArgument at
    // eof.
    Result<Record> edit() const;
    // Appends the record and makes it current (filter or not). Errors as Table::append.
    Result<RecNo> append(Record& record);
    // Appends a blank record and makes it current.
    Result<RecNo> appendBlank();
    // Writes the fields of `record` marked changed into the current record (see
    // Table::update); on a view also into the source record for updatable fields.
    // InvalidArgument at eof or on a deleted record.
    Status replace(Record& record);
    // Shorthands of edit() + set + replace() for one field.
    Status replaceText(QStringView field, QByteArrayView bytes);
    Status replaceNumber(QStringView field, double value);
    Status replaceDate(QStringView field, const QDate& date);
    Status replaceLogical(QStringView field, bool value);
    // Flags the current record deleted; the cursor stays on it. InvalidArgument at eof.
    Status deleteCurrent();
    // Makes the current (deleted) record live again. InvalidArgument at eof.
    Status recallCurrent();
    // IndexedTable::findOrCreate; the record found or made becomes current.
    Result<IndexedTable::Found> findOrCreate(QStringView tag, QByteArrayView key,
                                             const std::function<Status(Record&)>& init);

    // Catches up with other processes' changes without moving.
    Status refresh() { return table_->refresh(); }

    // --- Views --------------------------------------------------------------------
    // The view this cursor shows, or nullptr for a table cursor.
    const ViewDef* view() const { return view_.get(); }
    const QVariantMap& viewParameters() const { return viewParams_; }
    // Where row n of a view came from: the source table and record, or {nullptr, 0}.
    std::pair<IndexedTable*, RecNo> viewSource(RecNo n) const;

  private:
    friend class Workspace;
    friend class ViewBuilder;
    bool passes(RecNo n) const;
    Tag::Iter iterOf(RecNo n) const;
    void remember(Tag::Iter it, RecNo n) const;
    Status stepFrom(bool forward);
    Result<bool> scanFrom(RecNo start, bool includeStart, const RecordPredicate& condition);
    template <typename F>
    void forEachVisible(F&& f) const;

    QString alias_;
    std::shared_ptr<IndexedTable> table_;
    const Tag* tag_ = nullptr;
    RecordPredicate filter_;
    RecNo rec_ = 0;
    bool bof_ = false;
    // The tag position of rec_ as last found, good while the tag's version is the same:
    // a walk then steps without searching.
    mutable Tag::Iter it_;
    mutable const Tag* itTag_ = nullptr;
    mutable RecNo itRec_ = 0;
    mutable std::uint64_t itVersion_ = 0;

    // Views.
    std::shared_ptr<const ViewDef> view_;
    QVariantMap viewParams_;
    std::shared_ptr<IndexedTable> viewSourceTable_;
    std::vector<RecNo> viewSourceRows_;  // source record of row n at n - 1
};

}  // namespace lumhold::engine
