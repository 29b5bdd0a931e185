// Building and keeping index tags. The order is held in blocks of record numbers
// (a few thousand each), so an insert or erase moves one block's entries, not the whole
// table's, and a walk reads the blocks in turn.
#include "engine/tag.h"

#include "engine/table.h"
#include "text/rocdate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace lumhold::engine {

namespace {

// Blocks are split when they reach this size and built half full, so a run of inserts
// in one place does not split at once.
constexpr std::size_t kMaxBlock = 2048;
constexpr std::size_t kBuildBlock = 1024;

// The key text of a blank, malformed or out-of-range date. A space is below the digits in byte
// order, so in an ascending tag such records come ahead of dates whose year text starts with a
// digit.
constexpr char kBlankDateKey[8] = {' ', ' ', '/', ' ', ' ', '/', ' ', ' '};

bool digits(const std::uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// Digits only: callers check with digits() first. Four digits at most are read here, so v cannot
// overflow.
int number(const std::uint8_t* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

// Turns the eight stored bytes, year month day, into key text with slashes: exactly 8 bytes and no
// terminating zero. "20240229" passes the calendar check, while "20230229" fails it (day 29
// against 28) and gets the blank key.
void dateKeyBytes(const std::uint8_t* s, char* out) {
    if (!digits(s, 8)) {
        std::memcpy(out, kBlankDateKey, 8);
        return;
    }
    const int y = number(s, 4), m = number(s + 4, 2), d = number(s + 6, 2);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month test must stay ahead of the kDays lookup: month 00 or 13 would index outside the
    // array.
    const bool valid =
        m >= 1 && m <= 12 && d >= 1 && d <= kDays[m - 1] + ((m == 2 && leapYear(y)) ? 1 : 0);
    const int roc = text::rocYear(y);
    // A real date whose converted year is below 1 gets the blank key too, so yearKeyDigits() is
    // only given years from 1 up.
    if (!valid || roc < 1) {
        std::memcpy(out, kBlankDateKey, 8);
        return;
    }
    const std::array<char, 2> yy = text::yearKeyDigits(roc);
    out[0] = yy[0];
    out[1] = yy[1];
    out[2] = '/';
    // Month and day keep their stored digits, zero-padded, so within one year byte order is
    // calendar order.
    out[3] = static_cast<char>(s[4]);
    out[4] = static_cast<char>(s[5]);
    out[5] = '/';
    out[6] = static_cast<char>(s[6]);
    out[7] = static_cast<char>(s[7]);
}

// Checks the definition against the layout and resolves each part to a field index, a width in the
// key and a date flag. No record is read here; the build functions fill the keys.
Result<Tag> Tag::make(const TagDef& def, const Layout& layout) {
    auto bad = [&](const QString& what) {
        return Status::invalidArgument(QStringLiteral("tag %1: %2").arg(def.name, what));
    };
    if (def.name.isEmpty())
        return Status::invalidArgument(QStringLiteral("a tag needs a name"));
    if (def.parts.empty())
        return bad(QStringLiteral("the key has no part"));
    Tag t;
    t.def_ = def;
    for (const KeyPart& p : def.parts) {
        // Stays -1 for a computed part, which has no field; computeKey() and buildTags() branch on
        // the kind before they use the index.
        int index = -1;
        int width = p.width;
        bool isDate = false;
        if (p.kind != KeyPart::Kind::Custom) {
            index = layout.indexOf(p.field);
            if (index < 0)
                return bad(QStringLiteral("the table has no field %1").arg(p.field));
            const FieldDef& f = layout.field(index).def;
            if (isMemoType(f.type) || f.type == FieldType::NullFlags)
                return bad(QStringLiteral("field %1 cannot be part of a key").arg(p.field));
            if (p.kind == KeyPart::Kind::Field) {
                isDate = f.type == FieldType::Date;
                // A whole-field part takes its width from the table, not from p.width. A date
                // counts 8 bytes, the length dateKeyBytes() writes.
                width = isDate ? 8 : f.width;
            } else if (f.type != FieldType::Char || p.start < 0 || p.width < 1 ||
                       p.start + p.width > f.width) {
                // p.start counts from 0 but the message counts from 1: start 2 with width 3 is
                // reported as bytes 3..5.
                return bad(QStringLiteral("bytes %1..%2 are not inside text field %3")
                               .arg(p.start + 1)
                               .arg(p.start + p.width)
                               .arg(p.field));
            }
        } else if (p.width < 1 || !p.compute) {
            return bad(QStringLiteral("a computed part needs a width and a function"));
        }
        // The three vectors grow together, so index i means the same part in each of them and in
        // def_.parts.
        t.fieldIndex_.push_back(index);
        t.partWidth_.push_back(width);
        t.partIsDate_.push_back(isDate);
        t.keyLength_ += width;
    }
    // The limit is also a memory bound: update() computes a key into an array of kMaxKeyLength
    // bytes.
    if (t.keyLength_ > kMaxKeyLength)
        return bad(QStringLiteral("the key is %1 bytes, more than %2")
                       .arg(t.keyLength_)
                       .arg(kMaxKeyLength));
    return t;
}

// Writes the parts one after another with no separator. `out` must have room for keyLength_ bytes,
// and the record must have the layout given to make(), because the field indexes come from it.
void Tag::computeKey(const RecordView& r, std::uint8_t* out) const {
    const std::uint8_t* rec = reinterpret_cast<const std::uint8_t*>(r.bytes().data());
    const Layout& layout = r.layout();
    for (std::size_t i = 0; i < def_.parts.size(); ++i) {
        const KeyPart& p = def_.parts[i];
        const int w = partWidth_[i];
        if (p.kind == KeyPart::Kind::Custom) {
            QByteArray b = p.compute(r);
            // A computed text is cut or padded with spaces to the part's width: "AB" in a part of
            // width 5 is stored as "AB" and three spaces. Without this the following parts would
            // shift and keys would no longer compare byte by byte.
            const int n = std::min<int>(w, static_cast<int>(b.size()));
            std::memcpy(out, b.constData(), static_cast<std::size_t>(n));
            std::memset(out + n, ' ', static_cast<std::size_t>(w - n));
        } else {
            const auto& f = layout.field(fieldIndex_[i]);
            if (partIsDate_[i])
                dateKeyBytes(rec + f.offset, reinterpret_cast<char*>(out));
            else
                std::memcpy(out, rec + f.offset + p.start, static_cast<std::size_t>(w));
        }
        out += w;
    }
}

// The order of the tag: key bytes first, then record number. Equal keys stay in ascending number
// order even in a descending tag. As no two records tie, lowerBound() can find one exact record.
// Both keys must already be in keys_.
bool Tag::less(RecNo a, RecNo b) const {
    const int c = std::memcmp(keys_.data() + static_cast<std::size_t>(a - 1) * keyLength_,
                              keys_.data() + static_cast<std::size_t>(b - 1) * keyLength_,
                              static_cast<std::size_t>(keyLength_));
    if (c != 0)
        return def_.descending ? c > 0 : c < 0;
    return a < b;
}

void Tag::build(const Table& table) {
    Tag* self = this;
    buildTags(&self, 1, table);
}

// Rebuilds every tag, built or not, in a single pass over the records.
void Tag::buildAll(std::vector<Tag>& tags, const Table& table) {
    std::vector<Tag*> all;
    all.reserve(tags.size());
    for (Tag& t : tags)
        all.push_back(&t);
    buildTags(all.data(), all.size(), table);
}

// Tags not yet built are left alone, and with none built the table is not read at all.
void Tag::rebuildBuilt(std::vector<Tag>& tags, const Table& table) {
    std::vector<Tag*> built;
    for (Tag& t : tags)
        if (t.built_)
            built.push_back(&t);
    if (!built.empty())
        buildTags(built.data(), built.size(), table);
}

// Tags already built keep their order and their version_.
void Tag::buildMissing(std::vector<Tag>& tags, const Table& table) {
    std::vector<Tag*> missing;
    for (Tag& t : tags)
        if (!t.built_)
            missing.push_back(&t);
    if (!missing.empty())
        buildTags(missing.data(), missing.size(), table);
}

// Works in four steps: plan the byte copies, size the arrays, walk the records once to fill the
// keys and in_ of all the tags, then sort each tag. Until sortInto() has run for a tag, its
// blocks_ still hold the previous order and must not be searched.
void Tag::buildTags(Tag* const* tags, std::size_t count, const Table& table) {
    const RecNo records = table.recordCount();
    const Layout& layout = table.layout();
    // How each tag's key is made from a record: byte copies from the record and the key
    // texts of its date fields, each date turned into key text once per record (and not
    // again while the records keep the same date, as a school's records do for a day).
    struct Copy {
        int from;   // offset in the record, or -1 - the date's slot
        int width;
    };
    std::vector<int> dateFields;
    std::vector<std::vector<Copy>> copies(count);
    bool anyCustom = false;
    for (std::size_t t = 0; t < count; ++t) {
        const Tag& tag = *tags[t];
        for (std::size_t i = 0; i < tag.def_.parts.size(); ++i) {
            const KeyPart& p = tag.def_.parts[i];
            if (p.kind == KeyPart::Kind::Custom) {
                anyCustom = true;
                continue;
            }
            if (tag.partIsDate_[i]) {
                auto at = std::find(dateFields.begin(), dateFields.end(), tag.fieldIndex_[i]);
                // Taken before push_back, which may invalidate `at`. For a field not seen yet it
                // equals the current size, which is the slot the field is about to get. Tags
                // sharing a date field share its slot.
                const int slot = static_cast<int>(at - dateFields.begin());
                if (at == dateFields.end())
                    dateFields.push_back(tag.fieldIndex_[i]);
                // Slot 0 is stored as -1 and slot 2 as -3; the shift by one keeps slot 0 apart
                // from record offset 0. The reader undoes it with -1 - c.from.
                copies[t].push_back({-1 - slot, 8});
            } else {
                copies[t].push_back(
                    {layout.field(tag.fieldIndex_[i]).offset + p.start, tag.partWidth_[i]});
            }
        }
    }
    for (std::size_t t = 0; t < count; ++t) {
        Tag& tag = *tags[t];
        // count_ is how many records the arrays cover; update() takes a higher number as an
        // appended record.
        tag.count_ = records;
        tag.keys_.resize(static_cast<std::size_t>(records) *
                         static_cast<std::size_t>(tag.keyLength_));
        tag.in_.assign(records, 0);
    }
    std::vector<char> dates(dateFields.size() * 8);
    std::vector<std::uint64_t> lastDate(dateFields.size(), ~std::uint64_t{0});
    for (RecNo n = 1; n <= records; ++n) {
        const RecordView r = table.record(n);
        const std::uint8_t* rec = reinterpret_cast<const std::uint8_t*>(r.bytes().data());
        for (std::size_t d = 0; d < dateFields.size(); ++d) {
            const std::uint8_t* stored = rec + layout.field(dateFields[d]).offset;
            std::uint64_t raw;
            // Copied because the field may not be aligned for a 64-bit read. The number is only
            // compared for equality, so byte order does not matter.
            std::memcpy(&raw, stored, 8);
            if (raw != lastDate[d]) {
                dateKeyBytes(stored, dates.data() + 8 * d);
                lastDate[d] = raw;
            }
        }
        for (std::size_t t = 0; t < count; ++t) {
            Tag& tag = *tags[t];
            const std::size_t L = static_cast<std::size_t>(tag.keyLength_);
            // Record n's key starts at (n - 1) * L: with 10-byte keys, record 3 starts at byte 20.
            std::uint8_t* out = tag.keys_.data() + static_cast<std::size_t>(n - 1) * L;
            // One computed part in the batch sends every tag through computeKey(): the copy lists
            // leave such parts out, so following them would put later parts in the wrong place.
            if (anyCustom) {
                tag.computeKey(r, out);
            } else {
                for (const Copy& c : copies[t]) {
                    if (c.from < 0)
                        std::memcpy(out, dates.data() + 8 * (-1 - c.from), 8);
                    else
                        std::memcpy(out, rec + c.from, static_cast<std::size_t>(c.width));
                    out += c.width;
                }
            }
            // A record that fails the condition still has its key stored, so keys_ can be indexed
            // by number and update() can compare against it later. The deleted flag is not looked
            // at here.
            tag.in_[n - 1] = !tag.def_.condition || tag.def_.condition(r) ? 1 : 0;
        }
    }
    // One pair of sort buffers for every tag.
    BigVector<SortEntry> entries, scratch;
    entries.reserve(records);
    for (std::size_t t = 0; t < count; ++t)
        tags[t]->sortInto(entries, scratch);
}

// Rebuilds the order from keys_ and in_, which must be filled up to count_. The entries go in by
// ascending number, which the stable sort relies on to settle equal keys.
void Tag::sortInto(BigVector<SortEntry>& entries, BigVector<SortEntry>& scratch) {
    entries.clear();
    for (RecNo n = 1; n <= count_; ++n)
        if (in_[n - 1] != 0)
            entries.push_back({0, n});
    if (entries.size() > 1)
        sortRun(entries.data(), entries.size(), 0, scratch);
    blocks_.clear();
    blocks_.reserve(entries.size() / kBuildBlock + 1);
    // 2500 entries give blocks of 1024, 1024 and 452. No block is ever empty, and no entries means
    // no blocks; the searches call back() on blocks and depend on this.
    for (std::size_t i = 0; i < entries.size(); i += kBuildBlock) {
        const std::size_t end = std::min(entries.size(), i + kBuildBlock);
        std::vector<RecNo> block;
        // Room up to the split size, so inserts into this block do not reallocate it.
        block.reserve(kMaxBlock);
        for (std::size_t j = i; j < end; ++j)
            block.push_back(entries[j].n);
        blocks_.push_back(std::move(block));
    }
    size_ = entries.size();
    // Goes up whenever the order changes. An Iter is only a block and an offset, so one kept from
    // before may now stand on another record.
    ++version_;
    built_ = true;
}

// Eight key bytes as a number whose order matches memcmp: the first byte is the most significant,
// hence the swap on little-endian machines. Past the key's end zeros are filled in: with a 10-byte
// key and from = 8, two key bytes are followed by six zeros.
std::uint64_t Tag::wordAt(RecNo n, std::size_t from) const {
    const std::size_t L = static_cast<std::size_t>(keyLength_);
    const std::uint8_t* k = keys_.data() + static_cast<std::size_t>(n - 1) * L + from;
    std::uint64_t w = 0;
    // The direct read is taken only when all 8 bytes lie inside this key; otherwise it would pick
    // up the next record's key or run past the array.
    if (from + 8 <= L) {
        std::memcpy(&w, k, 8);
        if constexpr (std::endian::native == std::endian::little)
            w = __builtin_bswap64(w);
    } else {
        for (std::size_t i = 0; i < 8; ++i)
            w = (w << 8) | (from + i < L ? k[i] : 0);
    }
    // Inverting the bits turns an ascending sort into a descending one, while equal words stay
    // equal and so keep number order.
    return def_.descending ? ~w : w;
}

// The sort of a tag's records, suited to keys of fixed width that arrive in the order a
// table is written (often by date, then class: already in order, or nearly). The records
// come in number order; they are put in order of their first 8 key bytes by a stable
// radix sort (skipped when they are in that order already, and skipping the bytes every
// key shares), then each run of equal first bytes is put in order of the next 8 bytes
// the same way, and so on to the end of the key. Stable throughout, so records with equal
// keys keep their number order, as the tag promises.
void Tag::sortRun(SortEntry* e, std::size_t count, std::size_t from,
                  BigVector<SortEntry>& scratch) const {
    for (std::size_t i = 0; i < count; ++i)
        e[i].word = wordAt(e[i].n, from);
    bool sorted = true;
    for (std::size_t i = 1; i < count && sorted; ++i)
        sorted = e[i - 1].word <= e[i].word;
    if (!sorted) {
        constexpr std::size_t kRadixFrom = 256;
        if (count < kRadixFrom) {
            // Record numbers are unique, so this order is the stable one.
            std::sort(e, e + count, [](const SortEntry& a, const SortEntry& b) {
                return a.word != b.word ? a.word < b.word : a.n < b.n;
            });
        } else {
            // Least significant byte first; a byte every entry shares needs no pass.
            std::array<std::array<std::size_t, 256>, 8> counts{};
            // One pass counts all eight byte positions. The counts hold for every later pass,
            // since a pass reorders the entries without changing them.
            for (std::size_t i = 0; i < count; ++i)
                for (int d = 0; d < 8; ++d)
                    ++counts[d][(e[i].word >> (8 * d)) & 0xFF];
            scratch.resize(std::max(scratch.size(), count));
            SortEntry* src = e;
            SortEntry* dst = scratch.data();
            for (int d = 0; d < 8; ++d) {
                auto& c = counts[static_cast<std::size_t>(d)];
                if (c[(e[0].word >> (8 * d)) & 0xFF] == count)
                    continue;
                std::size_t at = 0;
                // Turns counts into start positions: counts 3, 0, 2 become 0, 3, 3. The copy below
                // then advances each start as it places an entry.
                for (std::size_t& b : c) {
                    const std::size_t k = b;
                    b = at;
                    at += k;
                }
                for (std::size_t i = 0; i < count; ++i)
                    dst[c[(src[i].word >> (8 * d)) & 0xFF]++] = src[i];
                std::swap(src, dst);
            }
            // After an odd number of passes the result lies in scratch. It must be back in e
            // before the recursion below, which uses the same scratch buffer.
            if (src != e)
                std::copy(src, src + count, e);
        }
    }
    // With a 10-byte key the second level starts at 8 and is the last, as 16 is past the end.
    const std::size_t next = from + 8;
    if (next >= static_cast<std::size_t>(keyLength_))
        return;
    for (std::size_t i = 0; i < count;) {
        std::size_t j = i + 1;
        while (j < count && e[j].word == e[i].word)
            ++j;
        // The recursion overwrites the words of e[i..j). That is harmless because the loop goes on
        // from j and does not look back.
        if (j - i > 1)
            sortRun(e + i, j - i, next, scratch);
        i = j;
    }
}

// The end is any position whose block is past the last one. Stepping from the last entry gives
// such a position, and stepping from the end stays there.
Tag::Iter Tag::next(Iter it) const {
    if (it.block >= blocks_.size())
        return end();
    if (++it.offset >= blocks_[it.block].size()) {
        ++it.block;
        it.offset = 0;
    }
    return it;
}

// From the end this steps to the last entry; from the first entry, or in an empty tag, it gives
// the end.
Tag::Iter Tag::prev(Iter it) const {
    if (it.block >= blocks_.size()) {
        if (blocks_.empty())
            return end();
        it.block = static_cast<std::uint32_t>(blocks_.size() - 1);
        it.offset = static_cast<std::uint32_t>(blocks_.back().size() - 1);
        return it;
    }
    if (it.offset > 0) {
        --it.offset;
        return it;
    }
    if (it.block == 0)
        return end();
    --it.block;
    it.offset = static_cast<std::uint32_t>(blocks_[it.block].size() - 1);
    return it;
}

// Finds where n stands, or where it would be inserted. n need not be in the order, but its key
// must be in keys_.
Tag::Iter Tag::lowerBound(RecNo n) const {
    // The first block whose last entry does not come before n.
    auto b =
        std::partition_point(blocks_.begin(), blocks_.end(),
                             [&](const std::vector<RecNo>& blk) { return less(blk.back(), n); });
    if (b == blocks_.end())
        return end();
    // Always finds an entry inside the block, because the block's last entry does not come before
    // n.
    auto o = std::partition_point(b->begin(), b->end(), [&](RecNo m) { return less(m, n); });
    return {static_cast<std::uint32_t>(b - blocks_.begin()),
            static_cast<std::uint32_t>(o - b->begin())};
}

// Finds the first entry whose leading bytes do not come before the prefix: among keys A1, B1, B2
// the prefix B gives B1. The entry found need not match; keyBeginsWith() tells. A prefix longer
// than the key is cut to its length.
Tag::Iter Tag::seek(QByteArrayView prefix) const {
    const std::size_t p = std::min<std::size_t>(static_cast<std::size_t>(prefix.size()),
                                                static_cast<std::size_t>(keyLength_));
    auto before = [&](RecNo m) {
        const int c = std::memcmp(keys_.data() + static_cast<std::size_t>(m - 1) * keyLength_,
                                  prefix.data(), p);
        return def_.descending ? c > 0 : c < 0;
    };
    auto b =
        std::partition_point(blocks_.begin(), blocks_.end(),
                             [&](const std::vector<RecNo>& blk) { return before(blk.back()); });
    if (b == blocks_.end())
        return end();
    auto o = std::partition_point(b->begin(), b->end(), before);
    return {static_cast<std::uint32_t>(b - blocks_.begin()),
            static_cast<std::uint32_t>(o - b->begin())};
}

bool Tag::keyBeginsWith(RecNo n, QByteArrayView prefix) const {
    // Such a prefix cannot match, and comparing it would read beyond the key.
    if (prefix.size() > keyLength_)
        return false;
    return std::memcmp(keys_.data() + static_cast<std::size_t>(n - 1) * keyLength_, prefix.data(),
                       static_cast<std::size_t>(prefix.size())) == 0;
}

// The key of n must be stored first and n must not be in the order yet; in_ is the caller's to
// set.
void Tag::insert(RecNo n) {
    if (blocks_.empty()) {
        blocks_.push_back({n});
    } else {
        Iter it = lowerBound(n);
        // n comes after every entry: it joins the end of the last block, so no new block is
        // started.
        if (it.block >= blocks_.size()) {
            it.block = static_cast<std::uint32_t>(blocks_.size() - 1);
            it.offset = static_cast<std::uint32_t>(blocks_.back().size());
        }
        auto& blk = blocks_[it.block];
        blk.insert(blk.begin() + it.offset, n);
        if (blk.size() >= kMaxBlock) {
            // 2048 entries become two blocks of 1024. Inserting into blocks_ can move the blocks,
            // so blk must not be used after it.
            std::vector<RecNo> upper(blk.begin() + static_cast<std::ptrdiff_t>(blk.size() / 2),
                                     blk.end());
            blk.resize(blk.size() / 2);
            blocks_.insert(blocks_.begin() + it.block + 1, std::move(upper));
        }
    }
    ++size_;
    ++version_;
}

// Finds n by its stored key, so it must run while keys_ still holds the key n was placed under.
void Tag::erase(RecNo n) {
    Iter it = lowerBound(n);
    if (it.block >= blocks_.size() || at(it) != n)
        return;  // not in the order (cannot happen while in_ is right)
    auto& blk = blocks_[it.block];
    blk.erase(blk.begin() + it.offset);
    // An emptied block has to go, as lowerBound(), seek() and prev() need a last entry in each
    // one.
    if (blk.empty())
        blocks_.erase(blocks_.begin() + it.block);
    --size_;
    ++version_;
}

// Brings one record up to date after an append or a change. The new key is made in a local buffer
// so that the stored one stays available for the comparison and for erase().
void Tag::update(RecNo n, const RecordView& r) {
    const std::size_t L = static_cast<std::size_t>(keyLength_);
    std::array<std::uint8_t, kMaxKeyLength> key;
    computeKey(r, key.data());
    const bool inNow = !def_.condition || def_.condition(r);
    if (n > count_) {
        // Appended records arrive in number order; a gap would be a caller's fault.
        count_ = n;
        keys_.resize(static_cast<std::size_t>(count_) * L);
        in_.resize(count_, 0);
        std::memcpy(keys_.data() + static_cast<std::size_t>(n - 1) * L, key.data(), L);
        if (inNow) {
            in_[n - 1] = 1;
            insert(n);
        }
        return;
    }
    std::uint8_t* stored = keys_.data() + static_cast<std::size_t>(n - 1) * L;
    const bool inBefore = in_[n - 1] != 0;
    // Same key and same membership: the order stands and version_ does not move.
    if (inBefore == inNow && std::memcmp(stored, key.data(), L) == 0)
        return;
    if (inBefore)
        erase(n);
    // This must stay between erase() and insert(): the first searches by the old key, the second
    // by the new one.
    std::memcpy(stored, key.data(), L);
    in_[n - 1] = inNow ? 1 : 0;
    if (inNow)
        insert(n);
}

}  // namespace lumhold::engine
