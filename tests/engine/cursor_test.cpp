// Tags, cursors and the workspace on small attendance tables: key shapes, the order of
// equal keys, seeks, the beginning and end of a table, filters, hidden deleted rows,
// writes through a cursor, views and find-or-create.
#include "engine/workspace.h"
#include "support/engine_fixtures.h"
#include "text/result.h"
#include "text/rocdate.h"

#include <gtest/gtest.h>

using namespace lumhold::engine;
using namespace lumhold::engine::testing;

namespace {

// The tags of `absence`.
std::vector<TagDef> absenceTags() {
    // Tests take the first two tags by index (absenceTags()[0] and [1]), so a new tag belongs at
    // the end. The first two fix the expected walks: date, class, seat against student, date.
    return {
        TagDef::on(QStringLiteral("dateclnono"),
                   {QStringLiteral("ab_date"), QStringLiteral("ab_clno"), QStringLiteral("ab_no")}),
        TagDef::on(QStringLiteral("absence"),
                   {QStringLiteral("ab_stno"), QStringLiteral("ab_date")}),
        TagDef::on(
            QStringLiteral("dateclnost"),
            {QStringLiteral("ab_date"), QStringLiteral("ab_clno"), QStringLiteral("ab_stno")})};
}

TableDef absenceDef() {
    return {QStringLiteral("absence"), absenceFields(), absenceTags()};
}

// The text values are padded to their field widths, as in "07 " for the three-byte seat. A mark
// that leaves out seg1 gets two blanks.
struct Mark {
    QDate date;
    const char* cls;
    const char* seat;
    const char* stno;
    const char* seg1 = "  ";
};

// A class-day of three seats and a few other days, in an order that is not key order.
const Mark kMarks[] = {
    {QDate(2026, 3, 3), "30111", "07 ", "11010007", "A "},  // 1
    {QDate(2026, 3, 2), "30111", "05 ", "11010005", "B "},  // 2
    {QDate(2026, 3, 2), "30111", "03 ", "11010003", "A "},  // 3
    {QDate(2026, 3, 2), "30112", "01 ", "11020001", "AC"},  // 4
    {QDate(2026, 3, 2), "30111", "05 ", "11010005", "AD"},  // 5: a second record of one key
    {QDate(2025, 9, 1), "30111", "05 ", "11010005", "A "},  // 6: ROC 114
};

// Fills a blank record laid out for this cursor's table and leaves the append to the caller. It
// uses EXPECT rather than ASSERT because a gtest ASSERT can only return from a void function.
Record markRecord(const Cursor& c, const Mark& m) {
    Record r = c.blankRecord();
    EXPECT_TRUE(r.setDate(u"ab_date", m.date).ok());
    EXPECT_TRUE(r.setText(u"ab_clno", m.cls).ok());
    EXPECT_TRUE(r.setText(u"ab_no", m.seat).ok());
    EXPECT_TRUE(r.setText(u"ab_stno", m.stno).ok());
    EXPECT_TRUE(r.setText(u"ab_seg1", m.seg1).ok());
    return r;
}

class AttendanceCursor : public ::testing::Test {
  protected:
    // Appends the marks in array order to a new table, so kMarks[i] becomes record i + 1 and the
    // numbers in the expected lists can be read straight off the array. No tag is selected yet, so
    // each test starts in stored order.
    void SetUp() override {
        auto t = IndexedTable::create(dir.path("absence.dbf"), absenceFields(), absenceTags());
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        cursor = std::make_unique<Cursor>(QStringLiteral("absence"), *t);
        for (const Mark& m : kMarks) {
            Record r = markRecord(*cursor, m);
            ASSERT_TRUE(cursor->append(r).ok());
        }
    }

    // The record numbers a walk from first() to eof visits.
    std::vector<RecNo> walk() {
        // Visits only what the cursor lets through: the current order decides the sequence, and
        // deleted rows and rows the filter rejects are missing. It moves the cursor and leaves it
        // at eof, so a test that needs a position must set it again afterwards.
        std::vector<RecNo> out;
        EXPECT_TRUE(cursor->first().ok());
        while (!cursor->eof()) {
            out.push_back(cursor->recno());
            EXPECT_TRUE(cursor->next().ok());
        }
        return out;
    }
    std::vector<RecNo> walkBack() {
        std::vector<RecNo> out;
        EXPECT_TRUE(cursor->last().ok());
        // bof becomes true only when previous() is called on the first row, and recno() still
        // names that row then. Testing bof before the push keeps the first row from being listed
        // twice.
        while (!cursor->bof()) {
            out.push_back(cursor->recno());
            EXPECT_TRUE(cursor->previous().ok());
        }
        return out;
    }

    // Declared before cursor, so it is destroyed after it: the cursor lets go of its table while
    // the folder object still exists.
    DataFolder dir;
    std::unique_ptr<Cursor> cursor;
};

}  // namespace

TEST(TagKey, JoinsFixedWidthPartsWithTheDateKeyText) {
    auto layout = Layout::of(absenceFields());
    Record r(layout);
    ASSERT_TRUE(r.setDate(u"ab_date", QDate(2026, 3, 2)).ok());
    ASSERT_TRUE(r.setText(u"ab_clno", "30111").ok());
    // The seat is given as "5", not "05", to show that text is stored left-aligned and padded: the
    // key ends in "5  ". Such a seat has a different key from the "05 " used in the cursor tests.
    ASSERT_TRUE(r.setText(u"ab_no", "5").ok());
    // The student field is never set, so the second case expects its eight blanks in front of the
    // date. The key's date part is eight characters with a two-digit ROC year: 2026 - 1911 = 115,
    // written "15", hence "15/03/02".
    struct Case {
        const char* name;
        TagDef def;
        QByteArray key;
    } cases[] = {
        {"date, class and seat", absenceTags()[0],
         "15/03/0230111"
         "5  "},
        {"student and date", absenceTags()[1], QByteArray(8, ' ') + "15/03/02"},
        {"substring of a text field",
         TagDef{QStringLiteral("grade"),
                {KeyPart::substring(QStringLiteral("ab_clno"), 3, 1)},
                {},
                false},
         "1"},
        {"custom part padded to its width",
         TagDef{QStringLiteral("c"),
                {KeyPart::custom(4, [](const RecordView&) { return QByteArray("x"); })},
                {},
                false},
         "x   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Tag::make(c.def, *layout);
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        // computeKey writes into a buffer the caller provides, which must hold keyLength() bytes.
        // Filling it with '\0' first makes a byte that computeKey fails to write show up as a
        // difference from the expected blanks or text.
        QByteArray key(t->keyLength(), '\0');
        t->computeKey(r.view(), reinterpret_cast<std::uint8_t*>(key.data()));
        EXPECT_EQ(key, c.key);
    }
}

// Key bytes are built from the stored eight-byte date, while callers build seek text from a QDate.
// The two routes must agree byte for byte, or a seek for a date would miss rows that have it.
TEST(TagKey, DateBytesMatchTheDateKeyTextOfTheTextLayer) {
    auto layout = Layout::of({FieldDef::date(QStringLiteral("d"))});
    // The range runs from just before ROC year 1 (1912) to beyond year 200, so the two-digit key
    // year passes through its wraps. A step of 13 days varies the day and month without testing
    // each date.
    for (QDate d = QDate(1911, 12, 25); d < QDate(2112, 1, 10); d = d.addDays(13)) {
        Record r(layout);
        ASSERT_TRUE(r.setDate(0, d).ok());
        char out[8];
        dateKeyBytes(reinterpret_cast<const std::uint8_t*>(r.field(0).data()), out);
        // out has no terminating zero, so its length of 8 has to be passed along.
        ASSERT_EQ(QString::fromLatin1(out, 8), lumhold::text::dateKeyText(d))
            << d.toString().toStdString();
    }
    char out[8];
    // Stored bytes that give no usable date: blanks, 30 February, letters in the month, and a day
    // in 1911, which would be ROC year 0. Each yields the blank key text, which keeps its slashes
    // and so its width of eight.
    for (const char* stored : {"        ", "20260230", "2026AB01", "19110101"}) {
        dateKeyBytes(reinterpret_cast<const std::uint8_t*>(stored), out);
        EXPECT_EQ(QByteArray(out, 8), "  /  /  ") << stored;
    }
}

TEST(TagKey, BadDefinitionsAreRefusedNamingTheTag) {
    auto layout = Layout::of(absenceFields());
    // In the third case the start counts from 0: three bytes from position 3 would end at 6, but
    // ab_clno has only five. A custom part has no field to take a width from, so it must state one
    // above zero.
    struct Case {
        const char* name;
        TagDef def;
    } cases[] = {
        {"missing field", TagDef::on(QStringLiteral("t1"), {QStringLiteral("nosuch")})},
        {"no parts", TagDef{QStringLiteral("t2"), {}, {}, false}},
        {"substring past the field", TagDef{QStringLiteral("t3"),
                                            {KeyPart::substring(QStringLiteral("ab_clno"), 3, 3)},
                                            {},
                                            false}},
        {"custom without width",
         TagDef{QStringLiteral("t4"),
                {KeyPart::custom(0, [](const RecordView&) { return QByteArray(); })},
                {},
                false}},
    };
    for (const Case& c : cases) {
        auto t = Tag::make(c.def, *layout);
        ASSERT_FALSE(t.ok()) << c.name;
        EXPECT_EQ(t.status().kind(), Status::Kind::InvalidArgument) << c.name;
        // The name in the message is what tells a caller which of a table's several tags was
        // rejected.
        EXPECT_TRUE(t.status().message().contains(c.def.name)) << c.name;
    }
}

TEST_F(AttendanceCursor, TagOrderKeepsStoredOrderForEqualKeys) {
    // With no tag selected the walk follows record numbers.
    EXPECT_EQ(walk(), (std::vector<RecNo>{1, 2, 3, 4, 5, 6}));
    // Tag names match without regard to case, and order() reports the name as the definition
    // spells it. Records 2 and 5 share one key here and keep their stored order, 2 before 5.
    ASSERT_TRUE(cursor->setOrder(u"DATECLNONO").ok());
    EXPECT_EQ(cursor->order(), QStringLiteral("dateclnono"));
    // ROC 114 (key year "14") comes before ROC 115 ("15").
    EXPECT_EQ(walk(), (std::vector<RecNo>{6, 3, 2, 5, 4, 1}));
    // Walking back gives the exact reverse, equal keys included: 5 now comes before 2.
    EXPECT_EQ(walkBack(), (std::vector<RecNo>{1, 4, 5, 2, 3, 6}));
    ASSERT_TRUE(cursor->setOrder(u"absence").ok());
    // By student and then date, student 11010005 has records 6, 2 and 5: the 2025 day comes first,
    // then the two equal keys in stored order.
    EXPECT_EQ(walk(), (std::vector<RecNo>{3, 6, 2, 5, 1, 4}));
    // A failed setOrder leaves the earlier order in force, so the cursor remains usable after the
    // error.
    EXPECT_EQ(cursor->setOrder(u"nosuch").kind(), Status::Kind::NotFound);
    EXPECT_EQ(cursor->order(), QStringLiteral("absence"));
}

TEST_F(AttendanceCursor, DescendingTagsAndConditions) {
    // The last two members of a TagDef are the condition a record must meet to be in the tag and
    // the descending flag. An empty condition admits each record.
    auto t = IndexedTable::create(
        dir.path("d.dbf"), absenceFields(),
        {TagDef{QStringLiteral("down"), {KeyPart::of(QStringLiteral("ab_no"))}, {}, true},
         TagDef{QStringLiteral("absent"),
                {KeyPart::of(QStringLiteral("ab_no"))},
                [](const RecordView& r) { return r.field(4).startsWith("A"); },
                false}});
    ASSERT_TRUE(t.ok());
    // Replaces the fixture's cursor, so walk() now runs over this second table.
    cursor = std::make_unique<Cursor>(QStringLiteral("d"), *t);
    for (const Mark& m : kMarks) {
        Record r = markRecord(*cursor, m);
        ASSERT_TRUE(cursor->append(r).ok());
    }
    ASSERT_TRUE(cursor->setOrder(u"down").ok());
    // Descending turns round the keys but not the records within one key: seat 05 still gives 2,
    // 5, 6.
    EXPECT_EQ(walk(), (std::vector<RecNo>{1, 2, 5, 6, 3, 4}));  // equal keys: stored order
    ASSERT_TRUE(cursor->setOrder(u"absent").ok());
    // Record 2 holds "B " and is not in the tag, so neither the walk nor count() sees it while
    // this order is selected. The other five come in seat order: 01, 03, 05, 05, 07.
    EXPECT_EQ(walk(), (std::vector<RecNo>{4, 3, 5, 6, 1}));
    EXPECT_EQ(*cursor->count(), 5u);
    // A change that takes a record out of the condition takes it out of the order.
    ASSERT_TRUE(cursor->goTo(5).ok());
    ASSERT_TRUE(cursor->replaceText(u"ab_seg1", "B ").ok());
    EXPECT_EQ(walk(), (std::vector<RecNo>{4, 3, 6, 1}));
}

TEST_F(AttendanceCursor, SeekFindsTheFirstKeyWithThePrefixOrLeavesThePastTheEnd) {
    ASSERT_TRUE(cursor->setOrder(u"dateclnono").ok());
    // A whole key of dateclnono has 8 + 5 + 3 = 16 bytes. A shorter prefix matches on its own
    // length, so "15/03/02" stops at record 3, the lowest class and seat of that day. The 17-byte
    // prefix can match no key, though its first 16 bytes equal one.
    struct Case {
        const char* name;
        QByteArray prefix;
        bool found;
        RecNo recno;
    } cases[] = {
        {"whole key, first of two",
         "15/03/0230111"
         "05 ",
         true, 2},
        {"class-day prefix", "15/03/0230111", true, 3},
        {"date prefix", "15/03/02", true, 3},
        {"other class", "15/03/0230112", true, 4},
        {"no such seat",
         "15/03/0230111"
         "04 ",
         false, 0},
        {"past every key", "99", false, 0},
        {"longer than the key",
         "15/03/0230111"
         "05 x",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a real row, so a seek that finds nothing has to move the cursor to
        // eof itself. A miss is an ok result holding false, not an error, and recno() is then 0.
        ASSERT_TRUE(cursor->first().ok());
        Result<bool> f = cursor->seek(c.prefix);
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(*f, c.found);
        EXPECT_EQ(cursor->recno(), c.recno);
        EXPECT_EQ(cursor->eof(), !c.found);
        EXPECT_FALSE(cursor->bof());
    }
    // A seek in stored order is a caller's fault.
    ASSERT_TRUE(cursor->setOrder(u"").ok());
    EXPECT_EQ(cursor->seek("15").status().kind(), Status::Kind::InvalidArgument);
}

TEST_F(AttendanceCursor, SeekSkipsDeletedAndFilteredRows) {
    ASSERT_TRUE(cursor->setOrder(u"dateclnono").ok());
    ASSERT_TRUE(cursor->goTo(2).ok());
    ASSERT_TRUE(cursor->deleteCurrent().ok());
    EXPECT_EQ(cursor->recno(), 2u);  // the cursor stays on the deleted row
    // Records 2 and 5 share this key. With 2 deleted the seek goes on to the next equal key
    // instead of reporting a miss.
    ASSERT_TRUE(
        *cursor->seek("15/03/0230111"
                      "05 "));
    EXPECT_EQ(cursor->recno(), 5u);
    // Hides record 5, the only live row left with this key. The same seek now runs out of matches
    // and ends at eof.
    cursor->setFilter([](const RecordView& r) { return r.field(4) != QByteArrayView("AD"); });
    EXPECT_FALSE(
        *cursor->seek("15/03/0230111"
                      "05 "));
    EXPECT_TRUE(cursor->eof());
    ASSERT_TRUE(cursor->goTo(2).ok() == false);  // deleted: goTo refuses it
    cursor->clearFilter();
    // With the filter gone record 5 is back, while record 2 stays hidden because it is deleted.
    EXPECT_EQ(walk(), (std::vector<RecNo>{6, 3, 5, 4, 1}));
    EXPECT_EQ(*cursor->count(), 5u);
    ASSERT_TRUE(cursor->goTo(5).ok());
    // The deleted row keeps its place in the order, so a loop may delete the current row and then
    // call next() without skipping one: after 5 comes 4.
    ASSERT_TRUE(cursor->deleteCurrent().ok());
    ASSERT_TRUE(cursor->next().ok());
    EXPECT_EQ(cursor->recno(), 4u);  // moves on from the deleted row's place
}

TEST_F(AttendanceCursor, BeginningAndEndOfTable) {
    ASSERT_TRUE(cursor->setOrder(u"dateclnono").ok());
    ASSERT_TRUE(cursor->first().ok());
    EXPECT_FALSE(cursor->bof());
    ASSERT_TRUE(cursor->previous().ok());
    EXPECT_TRUE(cursor->bof());
    EXPECT_EQ(cursor->recno(), 6u);  // bof stays on the first row
    // bof is a flag on the first row, not a place before it. next() therefore goes to the second
    // row, record 3, and does not stop on record 6 again.
    ASSERT_TRUE(cursor->next().ok());
    EXPECT_FALSE(cursor->bof());
    EXPECT_EQ(cursor->recno(), 3u);
    ASSERT_TRUE(cursor->last().ok());
    ASSERT_TRUE(cursor->next().ok());
    EXPECT_TRUE(cursor->eof());
    EXPECT_EQ(cursor->recno(), 0u);
    EXPECT_FALSE(cursor->current().valid());
    // next() at eof succeeds and stays there, so a loop must end on eof() and not on a failed
    // move.
    ASSERT_TRUE(cursor->next().ok());
    EXPECT_TRUE(cursor->eof());
    ASSERT_TRUE(cursor->previous().ok());  // from eof back onto the last row
    EXPECT_EQ(cursor->recno(), 1u);

    // A filter that lets nothing through: every move ends at both ends.
    cursor->setFilter([](const RecordView&) { return false; });
    // The braced list of member pointers compiles only while the four moves have one and the same
    // signature.
    for (auto move : {&Cursor::first, &Cursor::last, &Cursor::next, &Cursor::previous}) {
        ASSERT_TRUE((cursor.get()->*move)().ok());
        EXPECT_TRUE(cursor->eof());
    }
    ASSERT_TRUE(cursor->first().ok());
    EXPECT_TRUE(cursor->bof());
    EXPECT_EQ(*cursor->count(), 0u);
    // With no current row there is nothing to edit, and the call returns an error in place of a
    // record.
    EXPECT_EQ(cursor->edit().status().kind(), Status::Kind::InvalidArgument);
}

TEST_F(AttendanceCursor, FilterLocateCountSumAndPosition) {
    cursor->setFilter([](const RecordView& r) { return r.field(1) == QByteArrayView("30111"); });
    EXPECT_EQ(*cursor->count(), 5u);
    // The extra condition is applied on top of the filter: of the marks starting with 'A', record
    // 4 belongs to class 30112 and is left out, so 1, 3, 5 and 6 remain.
    EXPECT_EQ(*cursor->count([](const RecordView& r) { return r.field(4)[0] == 'A'; }), 4u);
    ASSERT_TRUE(cursor->setOrder(u"dateclnono").ok());
    auto absent = [](const RecordView& r) { return r.field(4) == QByteArrayView("A "); };
    // locate() searches from the first row in the current order, and locateNext() from the row
    // after the current one. The matches for "A " are thus 6, 3 and 1, and a further search ends
    // at eof.
    ASSERT_TRUE(*cursor->locate(absent));
    EXPECT_EQ(cursor->recno(), 6u);
    ASSERT_TRUE(*cursor->locateNext(absent));
    EXPECT_EQ(cursor->recno(), 3u);
    Cursor::Position p = cursor->position();
    ASSERT_TRUE(*cursor->locateNext(absent));
    EXPECT_EQ(cursor->recno(), 1u);
    EXPECT_FALSE(*cursor->locateNext(absent));
    EXPECT_TRUE(cursor->eof());
    // A saved position brings the cursor back even from eof, so a caller can search ahead and
    // return.
    cursor->restore(p);
    EXPECT_EQ(cursor->recno(), 3u);
    EXPECT_EQ(*cursor->rows(), (std::vector<RecNo>{6, 3, 2, 5, 1}));
    // ab_clno is text. Digits in a text field do not make it summable.
    EXPECT_EQ(cursor->sum(u"ab_clno").status().kind(), Status::Kind::InvalidArgument);
}

TEST_F(AttendanceCursor, ReplaceMovesTheRecordInEveryTagAndTheCursorStaysOnIt) {
    ASSERT_TRUE(cursor->setOrder(u"dateclnono").ok());
    ASSERT_TRUE(
        *cursor->seek("15/03/0230111"
                      "03 "));
    // Changes a field of the key the cursor is ordered by. Record 3 moves from the first seat of
    // its class-day to behind the two 05 records, and next() must go on from the new place: 4, not
    // 2.
    ASSERT_TRUE(cursor->replaceText(u"ab_no", "09 ").ok());
    EXPECT_EQ(cursor->recno(), 3u);
    ASSERT_TRUE(cursor->next().ok());
    EXPECT_EQ(cursor->recno(), 4u);  // 30111 09 is the last seat of the class-day now
    EXPECT_EQ(walk(), (std::vector<RecNo>{6, 2, 5, 3, 4, 1}));
    // Seat 01 sorts ahead of all other rows of that day although it is appended last. The date
    // seek then lands on record 7, which shows that an append enters the tag at once.
    Record r = markRecord(*cursor, {QDate(2026, 3, 2), "30111", "01 ", "11010001"});
    ASSERT_TRUE(cursor->append(r).ok());
    EXPECT_EQ(cursor->recno(), 7u);
    ASSERT_TRUE(*cursor->seek("15/03/02"));
    EXPECT_EQ(cursor->recno(), 7u);
}

TEST(Workspace, UseReusesAnOpenAliasWithItsStateAndKeepsOneCurrentTable) {
    DataFolder dir;
    {
        // The upper-case file name differs from the "absence" of the definition, and use() must
        // still find it. The table is made without tags in its own block, so this handle is gone
        // before the workspace opens the file.
        auto t = Table::create(dir.path("ABSENCE.DBF"), absenceFields());
        ASSERT_TRUE(t.ok());
    }
    Workspace ws(dir.path());
    auto c = ws.use(absenceDef());
    ASSERT_TRUE(c.ok()) << c.status().toString().toStdString();
    Record r = markRecord(**c, kMarks[0]);
    ASSERT_TRUE((*c)->append(r).ok());
    ASSERT_TRUE((*c)->setOrder(u"dateclnono").ok());
    (*c)->setFilter([](const RecordView&) { return true; });
    // Creating a cursor makes it the current one, which gives the second use() below something to
    // switch back from.
    auto side = ws.createCursor(QStringLiteral("tmp"), {FieldDef::text(QStringLiteral("x"), 2)});
    ASSERT_TRUE(side.ok());
    EXPECT_EQ(ws.current(), *side);

    auto again = ws.use(absenceDef());
    ASSERT_TRUE(again.ok());
    // The same cursor object comes back, with order, filter and position untouched. Code that
    // calls use() on an open alias must not expect a fresh cursor at the first row.
    EXPECT_EQ(*again, *c);
    EXPECT_EQ(ws.current(), *c);
    EXPECT_EQ((*again)->order(), QStringLiteral("dateclnono"));
    EXPECT_TRUE((*again)->hasFilter());
    EXPECT_EQ((*again)->recno(), 1u);

    // A second alias on the same file shares its records, not its position.
    UseOptions o;
    o.order = QStringLiteral("absence");
    auto other = ws.use(absenceDef(), QStringLiteral("abs2"), o);
    ASSERT_TRUE(other.ok()) << other.status().toString().toStdString();
    EXPECT_EQ(&(*other)->source(), &(*c)->source());
    EXPECT_EQ((*other)->order(), QStringLiteral("absence"));
    EXPECT_EQ(ws.select(u"nosuch").kind(), Status::Kind::NotFound);
    ASSERT_TRUE(ws.select(u"TMP").ok());
    EXPECT_EQ(ws.current(), *side);
    // The three are absence, tmp and abs2: an alias is counted even when it shares its file with
    // another.
    EXPECT_EQ(ws.aliases().size(), 3);
    ASSERT_TRUE(ws.flush().ok());
    ws.closeAll();
    EXPECT_EQ(ws.current(), nullptr);
    EXPECT_TRUE(ws.aliases().isEmpty());
}

TEST(Workspace, ViewChangesReachTheSourceTableOnlyForUpdatableFields) {
    DataFolder dir;
    Workspace ws(dir.path());
    auto abs = ws.createWorkTable(QStringLiteral("absence"), absenceFields(), absenceTags(), {},
                                  Share::Shared);
    ASSERT_TRUE(abs.ok()) << abs.status().toString().toStdString();
    for (const Mark& m : kMarks) {
        Record r = markRecord(**abs, m);
        ASSERT_TRUE((*abs)->append(r).ok());
    }
    auto view = std::make_shared<ViewDef>();
    view->name = QStringLiteral("studentdays");
    view->fields = {FieldDef::date(QStringLiteral("ab_date")),
                    FieldDef::text(QStringLiteral("ab_seg1"), 2),
                    FieldDef::text(QStringLiteral("ab_no"), 3)};
    // Only the fields named here are written back. ab_no is in the view and can be edited there,
    // but the edit stays in the view.
    view->updatable = {QStringLiteral("ab_seg1")};
    view->query = [](Workspace& w, const QVariantMap& p, ViewBuilder& rows) -> Status {
        // This is the same cursor the test holds as abs, so running the query changes that
        // cursor's order and position. The checks below read the source through table().record()
        // and do not depend on where it stands.
        Cursor* src = w.cursor(u"absence");
        LUMHOLD_TRY(src->setOrder(u"absence"));
        const QByteArray stno = p.value(QStringLiteral("stno")).toByteArray();
        Result<bool> f = src->seek(stno);
        if (!f)
            return f.status();
        // The student number leads the tag key, so one student's rows lie together and the loop
        // can stop at the first other number. If the seek finds nothing the cursor is at eof and
        // the view stays empty.
        for (; !src->eof() && src->current().field(3) == QByteArrayView(stno); (void)src->next()) {
            Record row = rows.blankRow();
            LUMHOLD_TRY(row.setRaw(0, src->current().field(0)));
            LUMHOLD_TRY(row.setRaw(1, src->current().field(4)));
            LUMHOLD_TRY(row.setRaw(2, src->current().field(2)));
            // Links the view row to its source cursor and record number. viewSource() returns this
            // pair, and a later replace() uses it to find the record to update.
            LUMHOLD_TRY(rows.add(row, src, src->recno()));
        }
        return Status();
    };
    auto v = ws.openView(view, {{QStringLiteral("stno"), QByteArray("11010005")}});
    ASSERT_TRUE(v.ok()) << v.status().toString().toStdString();
    EXPECT_EQ(ws.current(), *v);
    EXPECT_EQ(*(*v)->count(), 3u);
    // The query adds records 6, 2 and 5 as view rows 1, 2 and 3, so row 1 comes from record 6 and
    // row 2, edited below, from record 2.
    EXPECT_EQ((*v)->viewSource(1).second, 6u);  // in student and date order
    ASSERT_TRUE((*v)->goTo(2).ok());
    Record edited = *(*v)->edit();
    ASSERT_TRUE(edited.setText(u"ab_seg1", "DC").ok());
    ASSERT_TRUE(edited.setText(u"ab_no", "99 ").ok());
    ASSERT_TRUE((*v)->replace(edited).ok());
    const RecNo src = (*v)->viewSource(2).second;
    EXPECT_EQ((*abs)->table().record(src).field(4), QByteArrayView("DC"));
    EXPECT_EQ((*abs)->table().record(src).field(2), QByteArrayView("05 "));  // not updatable

    // Runs the query again with other parameters and refills the same cursor, so v stays usable.
    // Student 11010003 has one record, and the cursor stands on the first new row.
    ASSERT_TRUE(
        ws.requery(u"studentdays", {{QStringLiteral("stno"), QByteArray("11010003")}}).ok());
    EXPECT_EQ(*(*v)->count(), 1u);
    EXPECT_EQ((*v)->recno(), 1u);
    EXPECT_EQ(ws.requery(u"absence").kind(), Status::Kind::InvalidArgument);
}

TEST(Workspace, FindOrCreateFindsTheFirstLiveRecordOrMakesOneWithTheKey) {
    DataFolder dir;
    Workspace ws(dir.path());
    auto c = ws.createWorkTable(QStringLiteral("absence"), absenceFields(), absenceTags(), {},
                                Share::Shared);
    ASSERT_TRUE(c.ok());
    const QByteArray key =
        "15/03/0230111"
        "05 ";
    // Must fill each field of the key being sought, since the new record's own key is compared
    // with it. The student number is outside this key and is simply stored along.
    auto init = [](Record& r) -> Status {
        LUMHOLD_TRY(r.setDate(u"ab_date", QDate(2026, 3, 2)));
        LUMHOLD_TRY(r.setText(u"ab_clno", "30111"));
        LUMHOLD_TRY(r.setText(u"ab_no", "05 "));
        return r.setText(u"ab_stno", "11010005");
    };
    auto made = (*c)->findOrCreate(u"dateclnono", key, init);
    ASSERT_TRUE(made.ok()) << made.status().toString().toStdString();
    EXPECT_TRUE(made->created);
    auto found = (*c)->findOrCreate(u"dateclnono", key, init);
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(found->created);
    // Finding also moves the cursor to the record, which is why the deleteCurrent() below hits the
    // right one.
    EXPECT_EQ(found->record, made->record);
    EXPECT_EQ((*c)->recno(), made->record);
    // A deleted record of the key does not count.
    ASSERT_TRUE((*c)->deleteCurrent().ok());
    auto again = (*c)->findOrCreate(u"dateclnono", key, init);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->created);
    // A record that init fills with another key is refused and nothing is written.
    auto wrong = (*c)->findOrCreate(u"dateclnono",
                                    "15/03/0230111"
                                    "06 ",
                                    init);
    EXPECT_EQ(wrong.status().kind(), Status::Kind::InvalidArgument);
    // The two are the deleted first record and its replacement: recordCount() includes deleted
    // rows, and the refused record has added none.
    EXPECT_EQ((*c)->table().recordCount(), 2u);
    // An unknown tag name gives InvalidArgument here, while setOrder() answers NotFound for the
    // same name.
    EXPECT_EQ((*c)->findOrCreate(u"nosuch", key, init).status().kind(),
              Status::Kind::InvalidArgument);
}

TEST(Workspace, PackRemovesDeletedRowsAndRebuildsTheTags) {
    DataFolder dir;
    Workspace ws(dir.path());
    auto c = ws.createWorkTable(QStringLiteral("absence"), absenceFields(), absenceTags());
    ASSERT_TRUE(c.ok());
    for (const Mark& m : kMarks) {
        Record r = markRecord(**c, m);
        ASSERT_TRUE((*c)->append(r).ok());
    }
    // goTo() takes record numbers, and deleting only marks a row, so the numbers stay put through
    // the loop. They change only at the pack.
    for (RecNo n : {1u, 3u, 5u}) {
        ASSERT_TRUE((*c)->goTo(n).ok());
        ASSERT_TRUE((*c)->deleteCurrent().ok());
    }
    // Records 2, 4 and 6 survive and are renumbered 1, 2 and 3 in their stored order. A record
    // number kept from before a pack may name another row or none.
    ASSERT_TRUE(ws.pack(u"absence").ok());
    EXPECT_EQ((*c)->table().recordCount(), 3u);
    ASSERT_TRUE((*c)->setOrder(u"dateclnono").ok());
    // The seek works on a rebuilt tag: an entry still holding the old number would give 4, which
    // no longer exists.
    ASSERT_TRUE(*(*c)->seek("15/03/0230112"));
    EXPECT_EQ((*c)->recno(), 2u);  // was record 4
    // Closes the workspace's tables before the file is opened directly, so the checks after it
    // read what was written to disk.
    ws.closeAll();
    auto t = Table::open(dir.path("absence.dbf"));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->recordCount(), 3u);
    // Record 1 is the former record 2, recognised by its seat "05 ". The former record 1 had seat
    // "07 ".
    EXPECT_EQ((*t)->record(1).field(2), QByteArrayView("05 "));
}
