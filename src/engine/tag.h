// Index tags: named orders of a table's records by a key made of fixed-width texts.
//
// A tag's key is its parts joined without separator, every part at its full width, so
// a key is a fixed-width byte string and keys compare byte by byte (memcmp):
//   - a text field gives its stored bytes (Big5, blank padded);
//   - a date field gives its key text yy/mm/dd (text::dateKeyText: the ROC year
//     modulo 100, leading zeros; a blank date gives "  /  /  ");
//   - a number or logical field gives its stored text (numbers right-aligned, as
//     dBase's STR() keys: negative numbers do not sort below positive ones);
//   - a custom part gives the bytes a function computes from the record, blank padded
//     or cut to the part's width.
// A tag may have a condition (only the records for which it holds are in the tag) and
// may be descending. Records with equal keys keep their stored order (record number
// ascending), in descending tags too.
//
// Tags live in memory: built the first time they are used after the table is opened (an
// order, a seek, find-or-create), kept current on every write and updated when another
// process's change is noticed (IndexedTable does both). Deleted
// records stay in a tag; cursors skip them.
#pragma once

#include "engine/bigbuffer.h"
#include "engine/record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumhold::engine {

class Table;

// A predicate over a stored record: tag conditions, cursor filters, locate and count
// conditions. It must not keep the view past the call.
using RecordPredicate = std::function<bool(const RecordView&)>;

// One part of a tag's key.
struct KeyPart {
    enum class Kind { Field, Substring, Custom };
    Kind kind = Kind::Field;
    QString field;  // Field and Substring
    int start = 0;  // Substring: first byte (0-based) of the field's stored bytes
    int width = 0;  // Substring and Custom; Field: taken from the field
    std::function<QByteArray(const RecordView&)> compute;  // Custom

    // The field's key form (text bytes, date key text, number text).
    static KeyPart of(QString field) { return {Kind::Field, std::move(field), 0, 0, {}}; }
    // Bytes start .. start + width - 1 of a text field's stored bytes.
    static KeyPart substring(QString field, int start, int width) {
        return {Kind::Substring, std::move(field), start, width, {}};
    }
    // `width` bytes computed from the record.
    static KeyPart custom(int width, std::function<QByteArray(const RecordView&)> compute) {
        return {Kind::Custom, QString(), 0, width, std::move(compute)};
    }
};

// The definition of a tag, as the catalog gives it.
struct TagDef {
    QString name;
    std::vector<KeyPart> parts;
    RecordPredicate condition;  // empty: every record is in the tag
    bool descending = false;

    // The common case: a tag whose key joins the key forms of the named fields.
    static TagDef on(QString name, std::initializer_list<QString> fields) {
        TagDef d;
        d.name = std::move(name);
        for (const QString& f : fields)
            d.parts.push_back(KeyPart::of(f));
        return d;
    }
};

// The longest key a tag may have, in bytes.
inline constexpr int kMaxKeyLength = 240;

// The key text yy/mm/dd of a stored date field's eight bytes YYYYMMDD, written to out
// (8 bytes); the same text as text::dateKeyText, without building a QDate. Blanks, a
// date before ROC 1 and bytes that are not a date give "  /  /  ".
void dateKeyBytes(const std::uint8_t* stored, char* out);

// A built tag: the records of a table in key order. Internal to the engine (cursors
// and IndexedTable use it); forms name tags by name on a cursor.
class Tag {
  public:
    // A position in the tag's order.
    struct Iter {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        bool operator==(const Iter&) const = default;
    };

    // Checks the definition against the table's layout: every field there, a Substring
    // inside its text field, widths positive, the whole key at most kMaxKeyLength bytes.
    // InvalidArgument naming the tag and the part otherwise.
    static Result<Tag> make(const TagDef& def, const Layout& layout);

    const QString& name() const { return def_.name; }
    const TagDef& def() const { return def_; }
    int keyLength() const { return keyLength_; }
    bool descending() const { return def_.descending; }

    // Computes the key of a record into out (keyLength() bytes).
    void computeKey(const RecordView& r, std::uint8_t* out) const;

    // Builds the tag over records 1..table.recordCount().
    void build(const Table& table);
    // Builds every tag of a table in one pass over its records: a date in several tags'
    // keys is turned into key text once per record.
    static void buildAll(std::vector<Tag>& tags, const Table& table);
    // The same for the tags that are built already (after a pack, or when another
    // process changed too much to follow).
    static void rebuildBuilt(std::vector<Tag>& tags, const Table& table);
    // Builds the tags that are not built yet, in one pass.
    static void buildMissing(std::vector<Tag>& tags, const Table& table);
    // Whether the tag has been built (until then it holds nothing and follows no write).
    bool built() const { return built_; }
    // Record n was rewritten, or appended (n = the next record number): puts it at its
    // new place. Records must be appended in number order.
    void update(RecNo n, const RecordView& r);

    // Whether record n is in the tag (its condition holds).
    bool contains(RecNo n) const { return n >= 1 && n <= count_ && in_[n - 1] != 0; }
    // The key record n has (or would have, when its condition fails).
    QByteArrayView key(RecNo n) const {
        return QByteArrayView(keys_.data() + static_cast<std::size_t>(n - 1) * keyLength_,
                              keyLength_);
    }
    // The number of records in the tag.
    std::size_t size() const { return size_; }

    Iter begin() const { return {0, 0}; }
    Iter end() const { return {static_cast<std::uint32_t>(blocks_.size()), 0}; }
    RecNo at(Iter it) const { return blocks_[it.block][it.offset]; }
    Iter next(Iter it) const;
    // The position before it; begin() has none (returns end()).
    Iter prev(Iter it) const;
    // The first position whose entry does not come before record n in the tag's order,
    // whether or not n is in the tag: n's own position when it is, else where it would be.
    Iter lowerBound(RecNo n) const;
    // The first position whose key, cut to prefix.size() bytes, does not come before
    // prefix in the tag's order. A prefix longer than the key is cut to the key.
    Iter seek(QByteArrayView prefix) const;
    // Whether record n's key begins with prefix.
    bool keyBeginsWith(RecNo n, QByteArrayView prefix) const;

    // Changes every time an entry moves, so a cursor knows when a position it keeps
    // is no longer good.
    std::uint64_t version() const { return version_; }

  private:
    // A record number with 8 bytes of its key, big-endian (complemented in a descending
    // tag), for the sort.
    struct SortEntry {
        std::uint64_t word;
        RecNo n;
    };

    Tag() = default;
    static void buildTags(Tag* const* tags, std::size_t count, const Table& table);
    void sortInto(BigVector<SortEntry>& entries, BigVector<SortEntry>& scratch);
    void sortRun(SortEntry* e, std::size_t count, std::size_t from,
                 BigVector<SortEntry>& scratch) const;
    std::uint64_t wordAt(RecNo n, std::size_t from) const;
    bool less(RecNo a, RecNo b) const;
    void insert(RecNo n);
    void erase(RecNo n);

    TagDef def_;
    std::vector<int> fieldIndex_;  // per part: the layout index, or -1
    std::vector<int> partWidth_;
    std::vector<bool> partIsDate_;
    int keyLength_ = 0;

    RecNo count_ = 0;                         // records known
    BigVector<std::uint8_t> keys_;            // key of record n at (n - 1) * keyLength_
    std::vector<std::uint8_t> in_;            // 1 when record n is in the tag
    std::vector<std::vector<RecNo>> blocks_;  // the order, in blocks of bounded size
    std::size_t size_ = 0;
    std::uint64_t version_ = 0;
    bool built_ = false;
};

}  // namespace lumhold::engine
