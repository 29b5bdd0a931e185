// The engine against an obviously correct model: random sequences of appends, field
// changes, deletions, recalls and memo changes run against a table and a std::vector,
// compared after every step and after reopening the file. The seed is printed; set
// LUMHOLD_SEED to run one sequence again.
#include "engine/cursor.h"
#include "engine/table.h"
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>

using namespace lumhold::engine;
using namespace lumhold::engine::testing;

namespace {

// The variable is read as a decimal number, and text that does not start with one gives seed 0.
// Without it each run draws a new seed.
std::uint64_t testSeed() {
    if (const char* s = std::getenv("LUMHOLD_SEED"))
        return std::strtoull(s, nullptr, 10);
    return std::random_device{}();
}

struct ModelRow {
    // Kept in the stored form, so a record can be compared byte by byte instead of field by field.
    QByteArray bytes;  // the whole record, deletion flag first
    // Held apart because the record itself carries just a pointer to the memo, and the comparison
    // blanks that pointer out.
    QByteArray memo;
};

// Every random choice of the first test comes from this one generator, which is what makes a seed
// repeatable. Adding, removing or reordering a draw changes the sequence that an old seed stands
// for.
class FileModel {
  public:
    explicit FileModel(std::uint64_t seed) : rng_(seed) {}

    std::mt19937_64 rng_;

    // Gives 0 to n - 1, so n must be at least 1; callers make sure that the model has rows before
    // they pick one.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    QByteArray text(int width) {
        // Blanks, ASCII and Big5 pairs, never cut inside a pair.
        QByteArray b;
        // The length runs from 0 to the full width, so both empty and completely filled fields
        // turn up.
        int len = pick(width + 1);
        while (b.size() < len) {
            int kind = pick(3);
            if (kind == 0 && b.size() + 2 <= len) {
                // Lead bytes run from 0xA4 to 0xC3 and second bytes from 0x40 to 0x7E. The second
                // byte lies in the ASCII range, so code that treats it as a letter of its own
                // would damage the text.
                b.append(static_cast<char>(0xA4 + pick(0x20)));
                b.append(static_cast<char>(0x40 + pick(0x3F)));
            } else {
                // Plain characters run from '0' to 'W'. A pair that was drawn with one byte of
                // room left ends up here too, so the text gets its exact length without half a
                // pair.
                b.append(kind == 1 ? ' ' : static_cast<char>('0' + pick(40)));
            }
        }
        return b;
    }
    QByteArray memoData() {
        QByteArray b;
        // At least a quarter of the memos are empty, the rest have up to 299 bytes of any value,
        // zero included.
        int len = pick(4) == 0 ? 0 : pick(300);
        for (int i = 0; i < len; ++i)
            b.append(static_cast<char>(pick(256)));
        return b;
    }
};

// The two added fields bring in a number with a decimal and a memo, so that those branches of
// changeFields have a field to work on.
std::vector<FieldDef> modelFields() {
    auto f = absenceFields();
    f.push_back(FieldDef::number(QStringLiteral("ab_count"), 5, 1));
    f.push_back(FieldDef::memo(QStringLiteral("ab_memo")));
    return f;
}

// Sets random fields of r (and the model's bytes alike, through the record itself).
void changeFields(FileModel& m, Record& r, ModelRow& row, int changes) {
    const Layout& l = r.layout();
    for (int k = 0; k < changes; ++k) {
        // The same field may be drawn more than once in a call; the last value wins in the record,
        // and for memos in the model as well.
        int i = m.pick(l.fieldCount());
        const auto& f = l.field(i);
        Status s;
        switch (f.def.type) {
            case FieldType::Char:
                s = r.setText(i, m.text(f.def.width));
                break;
            case FieldType::Date:
                // One date in five is null. The others run from 2025-01-01 to 2026-02-04, across a
                // year's end.
                s = r.setDate(i, m.pick(5) == 0 ? QDate() : QDate(2025, 1, 1).addDays(m.pick(400)));
                break;
            case FieldType::Numeric:
                // The draw gives -99.9 to 999.9 in steps of a tenth. Both ends take exactly five
                // characters, the whole width of the field, so the limits are tried without
                // overflowing.
                s = r.setNumber(i, (m.pick(10999) - 999) / 10.0);
                break;
            case FieldType::Memo:
                row.memo = m.memoData();
                s = r.setMemo(i, row.memo);
                break;
            default:
                break;
        }
        // A failed ASSERT leaves just this helper, not the test; the loop in the test looks for a
        // fatal failure at the end of the step and stops there.
        ASSERT_TRUE(s.ok()) << s.toString().toStdString();
    }
}

void expectSame(const Table& t, const std::vector<ModelRow>& model, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(t.recordCount(), model.size());
    const int memoField = t.fieldIndex(u"ab_memo");
    for (std::size_t i = 0; i < model.size(); ++i) {
        // Record numbers start at 1 and the vector at 0.
        const auto n = static_cast<RecNo>(i + 1);
        QByteArrayView stored = t.record(n).bytes();
        // Memo pointers are the engine's business; compare every other byte.
        const auto& mf = t.layout().field(memoField);
        // Copies, because the pointer bytes are about to be overwritten with blanks on both sides.
        QByteArray a(stored.data(), stored.size()), b = model[i].bytes;
        a.replace(mf.offset, mf.def.width, QByteArray(mf.def.width, ' '));
        b.replace(mf.offset, mf.def.width, QByteArray(mf.def.width, ' '));
        ASSERT_EQ(a, b) << "record " << n;
        // Memos are compared by content for each row, deleted ones included, so deleting a row
        // must not lose its memo.
        ASSERT_EQ(*t.memo(n, memoField), model[i].memo) << "memo of record " << n;
    }
}

}  // namespace

TEST(Model, RandomWritesMatchAPlainVector) {
    const std::uint64_t seed = testSeed();
    std::cout << "model seed " << seed << " (LUMHOLD_SEED=" << seed << " repeats it)\n";
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    FileModel m(seed);
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    auto created = Table::create(path, modelFields());
    ASSERT_TRUE(created.ok());
    std::unique_ptr<Table> t = std::move(*created);
    std::vector<ModelRow> model;
    for (int step = 0; step < 1500; ++step) {
        // An empty model forces an append, since the other changes need a row. Otherwise, out of
        // ten draws, 0 to 3 append, 4 to 6 rewrite, 7 and 8 set the deletion flag and 9 reopens
        // the file.
        int op = model.empty() ? 0 : m.pick(10);
        if (op <= 3) {
            Record r = t->blankRecord();
            ModelRow row;
            changeFields(m, r, row, 1 + m.pick(6));
            // The model takes its bytes from the record before the append. Whatever memo pointer
            // they hold does not matter, as expectSame blanks it.
            row.bytes = QByteArray(r.bytes().data(), r.bytes().size());
            auto n = t->append(r);
            ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
            ASSERT_EQ(*n, model.size() + 1);
            model.push_back(row);
        } else if (op <= 6) {
            auto n = static_cast<RecNo>(1 + m.pick(static_cast<int>(model.size())));
            Record r = t->copyRecord(n);
            ModelRow& row = model[n - 1];
            changeFields(m, r, row, 1 + m.pick(4));
            // The model keeps its own deletion flag and takes the other bytes from the edited
            // record. This demands that update leaves the stored flag alone: a row marked '*' is
            // still marked after its fields change.
            QByteArray flag = row.bytes.left(1);
            row.bytes = QByteArray(r.bytes().data(), r.bytes().size());
            row.bytes[0] = flag[0];
            ASSERT_TRUE(t->update(n, r).ok());
        } else if (op <= 8) {
            auto n = static_cast<RecNo>(1 + m.pick(static_cast<int>(model.size())));
            // Drawn without looking at the present state, so deleting a deleted row and recalling
            // a live one are tried as well.
            bool del = m.pick(2) == 0;
            ASSERT_TRUE(t->setDeleted(n, del).ok());
            model[n - 1].bytes[0] = del ? '*' : ' ';
        } else {
            ASSERT_TRUE(t->flush().ok());
            // The old table is closed before the file is opened again, so what is compared next
            // was read from disk and not from its memory.
            t.reset();
            auto again = Table::open(path);
            ASSERT_TRUE(again.ok()) << again.status().toString().toStdString();
            t = std::move(*again);
            expectSame(*t, model, "after reopening");
        }
        expectSame(*t, model, "after a step");
        // Stops at the first difference, as later steps would just repeat it, and prints the step
        // with the seed.
        if (::testing::Test::HasFatalFailure()) {
            std::cout << "failed at step " << step << " of seed " << seed << "\n";
            return;
        }
    }
}

// --- Tags, seeks, filters and pack from two workstations -------------------------------
//
// Two IndexedTables over one shared file stand for two workstations. Random appends,
// rewrites, deletions and recalls go through either; after every step one of them is
// checked against a plain model (a vector of rows, orders by std::stable_sort): a walk
// in a random order under a random filter, a walk backwards, a seek of a random prefix,
// a count. Now and then the table is packed (opened exclusively) or both reopen.

namespace {

struct TagRow {
    QDate date;
    // Holding the padding here lets the model compare these values directly with raw field bytes
    // and join them into keys of fixed width.
    QByteArray cls, seat, stno, seg1;  // padded to their widths
    bool deleted = false;
};

// Also cuts text that is too long, so the result has exactly the given width: "7" with width 3
// becomes "7" and two blanks.
QByteArray pad(QByteArray b, int width) {
    return b.leftJustified(width, ' ', true);
}

// The key text yy/mm/dd of a date, written out here again for the model.
QByteArray modelDateKey(const QDate& d) {
    // A null date keeps its slashes between blanks, and a blank sorts before a digit, so undated
    // rows come first in a rising order.
    if (!d.isValid())
        return "  /  /  ";
    auto two = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
    // Years count from 1911 and keep two digits: 2025-08-30 gives 114, then 14, so the key is
    // 14/08/30. Keys start over at 00 in 2011, hence their order follows the text and not the
    // calendar across that year.
    return two((d.year() - 1911) % 100) + '/' + two(d.month()) + '/' + two(d.day());
}

// A date as stored: YYYYMMDD, or blanks.
QByteArray storedDate(const QDate& d) {
    // Text in this form sorts by date, with blanks below every real date, which the date filter
    // relies on.
    return d.isValid() ? d.toString(u"yyyyMMdd").toLatin1() : QByteArray(8, ' ');
}

// The tags under test and the model's version of each.
struct ModelTag {
    // Must equal the name in modelTagDefs, because checkCursor passes it to setOrder.
    const char* name;
    std::function<QByteArray(const TagRow&)> key;
    std::function<bool(const TagRow&)> condition;  // empty: every row
    bool descending;
};

// Each key must be built from the same parts in the same order as its definition in modelTagDefs.
// For "marked", class 30112 with code "A " gives the key "A 1": the code, then the class character
// at offset 3, counted from 0.
const ModelTag kModelTags[] = {
    {"dateclnono",
     [](const TagRow& r) { return modelDateKey(r.date) + r.cls + r.seat; },
     {},
     false},
    {"absence", [](const TagRow& r) { return r.stno + modelDateKey(r.date); }, {}, false},
    {"marked", [](const TagRow& r) { return r.seg1 + r.cls.mid(3, 1); },
     [](const TagRow& r) { return r.seg1 != "  "; }, true},
};

std::vector<TagDef> modelTagDefs() {
    TagDef marked;
    marked.name = QStringLiteral("marked");
    marked.parts = {KeyPart::of(QStringLiteral("ab_seg1")),
                    KeyPart::substring(QStringLiteral("ab_clno"), 3, 1)};
    // Field 4 is the code that storeRow writes there. Rows with a blank code must stay out of this
    // tag, as in the model's condition.
    marked.condition = [](const RecordView& r) { return r.field(4) != QByteArrayView("  "); };
    marked.descending = true;
    return {
        TagDef::on(QStringLiteral("dateclnono"),
                   {QStringLiteral("ab_date"), QStringLiteral("ab_clno"), QStringLiteral("ab_no")}),
        TagDef::on(QStringLiteral("absence"),
                   {QStringLiteral("ab_stno"), QStringLiteral("ab_date")}),
        marked};
}

// A filter both sides can apply: the cursor's predicate over the record, the model's
// over a row, from the same captured values.
struct ModelFilter {
    const char* what;
    // Left empty, this and the model's function both mean that no row is filtered out.
    RecordPredicate cursor;
    std::function<bool(const TagRow&)> model;
};

class TagModel {
  public:
    explicit TagModel(std::uint64_t seed) : rng_(seed) {}
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Values from small sets, so keys repeat and seeks find something.
    TagRow randomRow() {
        TagRow r;
        // One date in eight is null; the others are six days 61 days apart, from 2025-08-30 to
        // 2026-07-01, so the keys cross a change of year.
        r.date = pick(8) == 0 ? QDate() : QDate(2025, 8, 30).addDays(pick(6) * 61);
        // Three by two choices give six classes, 30111 to 30132.
        r.cls = QByteArray("301") + char('1' + pick(3)) + char('1' + pick(2));
        r.seat = pad(QByteArray::number(1 + pick(6)), 3);
        r.stno = pad(QByteArray::number(11000000 + pick(9)), 8);
        static const char* codes[] = {"  ", "A ", "B ", "AC"};
        r.seg1 = codes[pick(4)];
        return r;
    }
    void changeSome(TagRow& r) {
        // A whole row is drawn but just one field of it is used. The new value can equal the old
        // one, so a rewrite that changes no key is tried too.
        TagRow o = randomRow();
        switch (pick(5)) {
            case 0:
                r.date = o.date;
                break;
            case 1:
                r.cls = o.cls;
                break;
            case 2:
                r.seat = o.seat;
                break;
            case 3:
                r.stno = o.stno;
                break;
            default:
                r.seg1 = o.seg1;
                break;
        }
    }
    ModelFilter randomFilter() {
        // The lambdas capture their values by copy, because the filter is used after this function
        // has returned.
        switch (pick(4)) {
            case 0:
                return {"none", {}, {}};
            case 1: {
                // The blank code together with the "marked" order leaves no row at all, which
                // makes checkCursor try an empty walk.
                QByteArray code = pick(2) ? "A " : "  ";
                return {"seg1", [code](const RecordView& v) { return v.field(4) == code; },
                        [code](const TagRow& r) { return r.seg1 == code; }};
            }
            case 2: {
                QByteArray cls = randomRow().cls;
                return {"class", [cls](const RecordView& v) { return v.field(1) != cls; },
                        [cls](const TagRow& r) { return r.cls != cls; }};
            }
            default: {
                // A null date gives eight blanks here, and then every row passes, since no stored
                // date sorts below blanks.
                const QByteArray d = storedDate(randomRow().date);
                return {"date", [d](const RecordView& v) { return v.field(0) >= d; },
                        [d](const TagRow& r) { return storedDate(r.date) >= d; }};
            }
        }
    }

    std::mt19937_64 rng_;
    std::vector<TagRow> rows;  // record n at n - 1
};

// Fields are set by position, 0 to 4, and the filters and the "marked" condition use the same
// numbers; a change in the field order of the table has to be made in all of them. The first error
// ends the work and is returned.
Status storeRow(Record& r, const TagRow& row) {
    Status s = r.setDate(0, row.date);
    if (s.ok())
        s = r.setText(1, row.cls);
    if (s.ok())
        s = r.setText(2, row.seat);
    if (s.ok())
        s = r.setText(3, row.stno);
    if (s.ok())
        s = r.setText(4, row.seg1);
    return s;
}

// The record numbers the model shows in an order (nullptr: stored order) under a filter.
std::vector<RecNo> modelOrder(const std::vector<TagRow>& rows, const ModelTag* tag,
                              const ModelFilter& filter) {
    std::vector<RecNo> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TagRow& r = rows[i];
        // Deleted rows are hidden in every order, but a tag's condition counts only while that tag
        // is the order.
        if (r.deleted || (tag && tag->condition && !tag->condition(r)) ||
            (filter.model && !filter.model(r)))
            continue;
        out.push_back(static_cast<RecNo>(i + 1));
    }
    if (tag)
        std::stable_sort(out.begin(), out.end(), [&](RecNo a, RecNo b) {
            // Rows with equal keys stay in rising record number because the sort is stable.
            QByteArray ka = tag->key(rows[a - 1]), kb = tag->key(rows[b - 1]);
            // Falling order swaps the keys, not the finished list, so ties still rise: records 3
            // and 7 with the same key come as 3, 7 in both directions.
            return tag->descending ? kb < ka : ka < kb;
        });
    return out;
}

void checkCursor(TagModel& m, Cursor& c) {
    const int t = m.pick(4);  // 3: stored order
    const ModelTag* tag = t < 3 ? &kModelTags[t] : nullptr;
    // An empty name selects the stored order.
    ASSERT_TRUE(c.setOrder(tag ? QString::fromLatin1(tag->name) : QString()).ok());
    ModelFilter f = m.randomFilter();
    SCOPED_TRACE(::testing::Message()
                 << "order " << (tag ? tag->name : "stored") << ", filter " << f.what);
    c.setFilter(f.cursor);
    const std::vector<RecNo> want = modelOrder(m.rows, tag, f);

    std::vector<RecNo> got;
    ASSERT_TRUE(c.first().ok());
    // With no row to show, first must report the beginning as well as the end.
    EXPECT_EQ(c.bof(), want.empty());
    while (!c.eof()) {
        got.push_back(c.recno());
        // Keeps a cursor that goes round in circles from looping forever. One row too many is let
        // through, so that the comparison below can print both lists.
        ASSERT_LE(got.size(), want.size() + 1);
        ASSERT_TRUE(c.next().ok());
    }
    ASSERT_EQ(got, want) << "walk";
    if (m.pick(3) == 0) {
        got.clear();
        ASSERT_TRUE(c.last().ok());
        while (!c.bof() && !c.eof()) {
            got.push_back(c.recno());
            ASSERT_LE(got.size(), want.size() + 1);
            ASSERT_TRUE(c.previous().ok());
        }
        // The exact reverse of the forward walk, so here rows with equal keys come in falling
        // record number.
        ASSERT_EQ(got, std::vector<RecNo>(want.rbegin(), want.rend())) << "walk back";
    }
    Result<std::size_t> n = c.count();
    ASSERT_TRUE(n.ok());
    ASSERT_EQ(*n, want.size()) << "count";

    if (tag) {
        // A prefix of a key in the table (any row, even a hidden one), or of a random row.
        QByteArray key =
            !m.rows.empty() && m.pick(3) != 0
                ? tag->key(
                      m.rows[static_cast<std::size_t>(m.pick(static_cast<int>(m.rows.size())))])
                : tag->key(m.randomRow());
        // At least one byte and at most the whole key, so both partial and full seeks are tried.
        const QByteArray prefix = key.left(1 + m.pick(static_cast<int>(key.size())));
        // Zero stands for no match, which is free for this use as record numbers start at 1.
        RecNo expect = 0;
        // Searching the expected walk, not the table, gives the first match in the current order
        // that the filter still shows. A key whose rows are all hidden must therefore not be
        // found.
        for (RecNo r : want)
            if (tag->key(m.rows[r - 1]).startsWith(prefix)) {
                expect = r;
                break;
            }
        // A miss is a successful call that returns false; it leaves the cursor at the end with
        // record number 0.
        Result<bool> found = c.seek(prefix);
        ASSERT_TRUE(found.ok());
        ASSERT_EQ(*found, expect != 0) << "seek \"" << prefix.toStdString() << "\"";
        ASSERT_EQ(c.recno(), expect) << "seek \"" << prefix.toStdString() << "\"";
        ASSERT_EQ(c.eof(), expect == 0);
        if (expect != 0) {
            // The walk goes on from the row found.
            auto at = std::find(want.begin(), want.end(), expect);
            ASSERT_TRUE(c.next().ok());
            // From the last row shown, next must run off the end and give record number 0.
            ASSERT_EQ(c.recno(), at + 1 == want.end() ? 0u : *(at + 1)) << "next after seek";
        }
    }
}

}  // namespace

TEST(Model, TagsSeeksFiltersAndPackFromTwoWorkstationsMatchAPlainModel) {
    const std::uint64_t seed = testSeed();
    std::cout << "tag model seed " << seed << " (LUMHOLD_SEED=" << seed << " repeats it)\n";
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    TagModel m(seed);
    DataFolder dir;
    const QString path = dir.path("absence.dbf");
    ASSERT_TRUE(Table::create(path, absenceFields()).ok());
    std::shared_ptr<IndexedTable> ws[2];
    std::unique_ptr<Cursor> cur[2];
    auto openBoth = [&] {
        // Both workstations are closed before either is opened again, each cursor before the table
        // it was given, so no handle from before stays alive beside a new one.
        for (int i = 0; i < 2; ++i) {
            cur[i].reset();
            ws[i].reset();
        }
        for (int i = 0; i < 2; ++i) {
            auto t = IndexedTable::open(path, modelTagDefs());
            ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
            ws[i] = *t;
            cur[i] = std::make_unique<Cursor>(QStringLiteral("absence"), ws[i]);
        }
    };
    openBoth();
    int packs = 0;
    for (int step = 0; step < 700 && !::testing::Test::HasFatalFailure(); ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        // The writer is picked here and the checker separately at the end of the step, so about
        // half the time a workstation has to show changes that the other one made.
        IndexedTable& w = *ws[m.pick(2)];
        // Of 80 draws 30 append, 28 rewrite, 18 set the deletion flag, 2 pack and 2 reopen.
        // Packing is rare enough for deleted rows to gather in between.
        const int op = m.rows.empty() ? 0 : m.pick(80);
        if (op < 30) {
            TagRow row = m.randomRow();
            Record r = w.table().blankRecord();
            ASSERT_TRUE(storeRow(r, row).ok());
            auto n = w.append(r);
            ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
            // Must hold even when the other workstation appended last, so the number has to come
            // from the file's present state and not from what this one saw earlier.
            ASSERT_EQ(*n, m.rows.size() + 1);
            m.rows.push_back(row);
        } else if (op < 58) {
            // The record may be one the workstation has not seen yet.
            const auto n = static_cast<RecNo>(1 + m.pick(static_cast<int>(m.rows.size())));
            TagRow& row = m.rows[n - 1];
            m.changeSome(row);
            // Built from a blank record, with all five modelled fields written from the model's
            // row. The model keeps its deleted mark, so update must keep the stored one, whatever
            // flag the blank record has.
            Record r = w.table().blankRecord();
            ASSERT_TRUE(storeRow(r, row).ok());
            ASSERT_TRUE(w.update(n, r).ok());
        } else if (op < 76) {
            const auto n = static_cast<RecNo>(1 + m.pick(static_cast<int>(m.rows.size())));
            // Deletes twice as often as it recalls, so that a pack has rows to remove.
            const bool del = m.pick(3) != 0;
            ASSERT_TRUE(w.setDeleted(n, del).ok());
            m.rows[n - 1].deleted = del;
        } else if (op < 78) {
            // Pack: the tool closes every open table and opens this one exclusively.
            for (int i = 0; i < 2; ++i) {
                cur[i].reset();
                ws[i].reset();
            }
            {
                OpenOptions o;
                o.share = Share::Exclusive;
                auto t = IndexedTable::open(path, modelTagDefs(), o);
                ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
                // Made before the pack on purpose of the check below: the cursor has to work with
                // the new record numbers afterwards.
                Cursor c(QStringLiteral("absence"), *t);
                ASSERT_TRUE((*t)->pack().ok());
                // Removes the same rows and keeps the order of the rest, which renumbers them as
                // the pack does: with record 2 deleted, record 3 becomes record 2.
                std::erase_if(m.rows, [](const TagRow& r) { return r.deleted; });
                ++packs;
                checkCursor(m, c);
                ASSERT_EQ((*t)->table().recordCount(), m.rows.size());
            }
            // The exclusive table went out of scope with the block above, so the shared opens can
            // follow.
            openBoth();
        } else {
            openBoth();
        }
        checkCursor(m, *cur[m.pick(2)]);
    }
    // Both workstations' tags are what a fresh build gives.
    auto fresh = IndexedTable::open(path, modelTagDefs());
    ASSERT_TRUE(fresh.ok());
    for (int i = 0; i < 2; ++i) {
        // Takes in what the other workstation wrote last; without it the tags could lag behind the
        // freshly built ones.
        ASSERT_TRUE(ws[i]->refresh().ok());
        for (std::size_t k = 0; k < ws[i]->tags().size(); ++k) {
            const Tag& a = ws[i]->tags()[k];
            const Tag& b = (*fresh)->tags()[k];
            std::vector<RecNo> x, y;
            // Walks the tag's own entries without cursor or filter, so entries that a cursor would
            // hide are compared as well, along with the order of equal keys.
            for (Tag::Iter it = a.begin(); it != a.end(); it = a.next(it))
                x.push_back(a.at(it));
            for (Tag::Iter it = b.begin(); it != b.end(); it = b.next(it))
                y.push_back(b.at(it));
            EXPECT_EQ(x, y) << "workstation " << i << " tag " << a.name().toStdString();
        }
    }
    std::cout << "tag model: " << m.rows.size() << " rows at the end, " << packs << " packs\n";
}
