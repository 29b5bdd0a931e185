// Damaged tables and memo files give a clear error naming the file and what is wrong,
// never a crash or a hang. Each case starts from a good two-record table with a memo and
// damages it in one place.
#include "engine/copy.h"
#include "engine/format.h"
#include "engine/table.h"
#include "support/engine_fixtures.h"
#include "support/fault_env.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace lumhold::engine;
using lumhold::engine::testing::DataFolder;
using lumhold::engine::testing::FaultEnv;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. The comparisons
// against known contents still fail in that case.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Replaces the whole file, and the QFile closes at the end, so the bytes are out before a table is
// opened on them. An ASSERT failing here leaves just this helper and not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// award.dbf: aw_stno C8, aw_memo M; records "11011001" (memo "prize") and "11011002".
void makeGoodTable(const DataFolder& dir) {
    // The table is closed when this function returns, so a test may then change the files on disk.
    // Like the other helper, a failed ASSERT returns to the caller and does not end the test.
    auto t = Table::create(dir.path("award.dbf"), {FieldDef::text(QStringLiteral("aw_stno"), 8),
                                                   FieldDef::memo(QStringLiteral("aw_memo"))});
    ASSERT_TRUE(t.ok());
    Record r = (*t)->blankRecord();
    ASSERT_TRUE(r.setText(u"aw_stno", "11011001").ok());
    ASSERT_TRUE(r.setMemo(u"aw_memo", "prize").ok());
    ASSERT_TRUE((*t)->append(r).ok());
    // The second record gets no memo, so the memo file holds a single text. The damage cases for
    // memos therefore aim at record 1.
    Record r2 = (*t)->blankRecord();
    ASSERT_TRUE(r2.setText(u"aw_stno", "11011002").ok());
    ASSERT_TRUE((*t)->append(r2).ok());
}

// A fixed part of 32 bytes, a descriptor of 32 bytes for each of the two fields, and one
// terminator byte. Record 1 begins right after it, at offset 97.
constexpr int kHeaderLength = 32 + 2 * 32 + 1;  // 97
// One deletion mark, the eight letters of aw_stno and a memo block number of ten digits make 19.
// Record 2 therefore begins at 116 and the records end at 135.
constexpr int kRecordLength = 1 + 8 + 10;

// One kind of damage together with the error it must give. The function changes the bytes of the
// whole file in memory and the test writes them back, so a case can shorten the file as well as
// alter it.
struct Damage {
    const char* name;
    const char* file;  // "award.dbf" or "award.fpt"
    std::function<void(QByteArray&)> damage;
    Status::Kind kind;
    const char* messagePart;
    bool atOpen;  // false: the error comes when the first record's memo is read
};

}  // namespace

TEST(Corruption, DamagedFilesGiveClearErrors) {
    // Offsets are those of the dBase header: the record count at 4, the header length at 8, the
    // record length at 10, and in a descriptor the type at 11 and the width at 16. In the second
    // case 97 + 19 + 5 bytes remain, which hold one whole record although the header gives two.
    const std::vector<Damage> cases = {
        {"table cut to ten bytes", "award.dbf", [](QByteArray& b) { b.truncate(10); },
         Status::Kind::Corruption, "too short", true},
        {"table cut inside the last record", "award.dbf",
         [](QByteArray& b) { b.truncate(kHeaderLength + kRecordLength + 5); },
         Status::Kind::Corruption, "header gives 2 records, the file holds only 1", true},
        {"count lies", "award.dbf",
         [](QByteArray& b) {
             // Table headers are little-endian. With 1000 records the file would have to be 97 +
             // 19 * 1000 = 19097 bytes long, far more than it is.
             format::putLe32(reinterpret_cast<std::uint8_t*>(b.data()) + 4, 1000);
         },
         Status::Kind::Corruption, "header gives 1000 records", true},
        {"record length lies", "award.dbf",
         [](QByteArray& b) { format::putLe16(reinterpret_cast<std::uint8_t*>(b.data()) + 10, 20); },
         Status::Kind::Corruption, "record length 20", true},
        {"header length past the end", "award.dbf",
         [](QByteArray& b) {
             format::putLe16(reinterpret_cast<std::uint8_t*>(b.data()) + 8, 60000);
         },
         Status::Kind::Corruption, "header length 60000", true},
        {"header length too small", "award.dbf",
         [](QByteArray& b) { format::putLe16(reinterpret_cast<std::uint8_t*>(b.data()) + 8, 20); },
         Status::Kind::Corruption, "header length 20", true},
        {"descriptor without terminator", "award.dbf",
         [](QByteArray& b) { b[kHeaderLength - 1] = 'X'; }, Status::Kind::Corruption,
         "no terminator", true},
        {"unknown field type", "award.dbf", [](QByteArray& b) { b[32 + 32 + 11] = 'Q'; },
         Status::Kind::Unsupported, "field AW_MEMO has type Q", true},
        {"unknown version", "award.dbf", [](QByteArray& b) { b[0] = '\x99'; },
         Status::Kind::Unsupported, "0x99", true},
        {"field without a name", "award.dbf", [](QByteArray& b) { b[32] = '\0'; },
         Status::Kind::Corruption, "field 1 has no name", true},
        {"date field with width 9", "award.dbf",
         [](QByteArray& b) {
             // Both bytes belong to the first descriptor, so the text field of width 8 turns into
             // a date of width 9. A date in a dBase table is eight digits, so the width gives it
             // away.
             b[32 + 11] = 'D';
             b[32 + 16] = 9;
         },
         Status::Kind::Corruption, "width 9", true},
        {"memo header cut short", "award.fpt", [](QByteArray& b) { b.truncate(100); },
         Status::Kind::Corruption, "memo file header is cut short", true},
        {"memo block size zero", "award.fpt", [](QByteArray& b) { b[6] = b[7] = 0; },
         Status::Kind::Corruption, "block size 0", true},
        {"memo pointer past the end", "award.dbf",
         [](QByteArray& b) { b.replace(kHeaderLength + 1 + 8, 10, "     99999"); },
         Status::Kind::Corruption, "past the end of the memo file", false},
        {"memo pointer not a number", "award.dbf",
         [](QByteArray& b) { b.replace(kHeaderLength + 1 + 8, 10, "      ab12"); },
         Status::Kind::Corruption, "not a memo block number", false},
        {"memo longer than its file", "award.fpt",
         [](QByteArray& b) {
             // Memo files are big-endian, unlike the table. The first memo block begins at 512 and
             // its length is in the second four bytes; a length of 1048576 in place of 5 runs
             // beyond the end of the small file.
             format::putBe32(reinterpret_cast<std::uint8_t*>(b.data()) + 512 + 4, 1u << 20);
         },
         Status::Kind::Corruption, "runs past the end", false},
        {"memo file cut inside the memo", "award.fpt", [](QByteArray& b) { b.truncate(512 + 10); },
         Status::Kind::Corruption, "runs past the end", false},
    };
    // A fresh folder and table for each case, so one damage cannot hide behind another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder dir;
        makeGoodTable(dir);
        const QString damaged = dir.path(QLatin1String(c.file));
        QByteArray bytes = readFile(damaged);
        c.damage(bytes);
        writeFile(damaged, bytes);
        auto t = Table::open(dir.path("award.dbf"));
        Status s = t.status();
        // Damage to one memo or its pointer does not stop the table from opening, because memo
        // text is read when asked for. The open has to succeed here before the memo can give the
        // expected error.
        if (!c.atOpen) {
            ASSERT_TRUE(t.ok()) << s.toString().toStdString();
            // Record numbers start at 1 and field indexes at 0, so this is aw_memo of the first
            // record.
            s = (*t)->memo(1, 1).status();
        }
        EXPECT_EQ(s.kind(), c.kind) << s.toString().toStdString();
        // A pointer past the end of the memo file is reported against the memo file.
        const QString named =
            QLatin1String(c.messagePart) == QLatin1String("past the end of the memo file")
                ? dir.path("award.fpt")
                : damaged;
        EXPECT_TRUE(s.message().contains(named)) << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QLatin1String(c.messagePart)))
            << s.message().toStdString();
    }
}

// Used to fail: a header length one byte too long opened with every record shifted by
// a byte, and a count one too low or a record without its deletion mark opened as
// healthy. Each field of the header off by one, and bad deletion marks, are refused at
// open, before a record is shown or written.
TEST(Corruption, AHeaderOrRecordMarkOffByOneNeverOpensAsHealthy) {
    // Makes a damage function that changes the stored value by a delta instead of setting a fixed
    // one. The offset and delta are captured by value, since the inner function outlives this
    // call. For instance le16(8, 1) turns the header length 97 into 98.
    auto le16 = [](int at, int delta) {
        return [=](QByteArray& b) {
            auto* p = reinterpret_cast<std::uint8_t*>(b.data()) + at;
            format::putLe16(p, static_cast<std::uint16_t>(format::le16(p) + delta));
        };
    };
    // The same for a four-byte value, used for the record count at offset 4.
    auto le32 = [](int at, int delta) {
        return [=](QByteArray& b) {
            auto* p = reinterpret_cast<std::uint8_t*>(b.data()) + at;
            format::putLe32(p, static_cast<std::uint32_t>(format::le32(p) + delta));
        };
    };
    // The header and the field widths check each other: a first field of width 9 gives 1 + 9 + 10
    // = 20 and one of width 7 gives 18, while the header still says 19. A count lowered to 1
    // leaves the bytes of record 2 after the last counted one. Offset 32 + 2 * 32 is the
    // terminator, so writing over it makes the descriptors seem to go on.
    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* messagePart;
    } cases[] = {
        {"header length one too long", le16(8, 1), "header length 98"},
        {"header length one too short", le16(8, -1), ""},
        {"record length one too long", le16(10, 1), "record length 20"},
        {"record length one too short", le16(10, -1), "record length 18"},
        {"record count one too high", le32(4, 1), "header gives 3 records"},
        {"record count one too low", le32(4, -1), "after its 1 records"},
        {"field width one too wide", [](QByteArray& b) { b[32 + 16] = 9; }, "record length 19"},
        {"field width one too narrow", [](QByteArray& b) { b[32 + 16] = 7; }, "record length 19"},
        {"a field descriptor more", [](QByteArray& b) { b[32 + 2 * 32] = 'X'; }, ""},
        {"first record without its mark",
         [](QByteArray& b) { b[kHeaderLength] = 'X'; }, "record 1 begins with the byte 0x58"},
        {"last record with a zero mark",
         [](QByteArray& b) { b[kHeaderLength + kRecordLength] = '\0'; },
         "record 2 begins with the byte 0x00"},
        {"bytes after the end mark",
         [](QByteArray& b) { b.append(QByteArray("garbage").repeated(4)); },
         "bytes after its 2 records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder dir;
        makeGoodTable(dir);
        const QString path = dir.path("award.dbf");
        QByteArray bytes = readFile(path);
        c.damage(bytes);
        writeFile(path, bytes);
        auto t = Table::open(path);
        ASSERT_FALSE(t.ok()) << "opened as healthy";
        // Damage of this sort must be reported as Corruption, not as an unsupported format or a
        // failed read.
        EXPECT_EQ(t.status().kind(), Status::Kind::Corruption) << t.status().toString().toStdString();
        EXPECT_TRUE(t.status().message().contains(path)) << t.status().message().toStdString();
        EXPECT_TRUE(t.status().message().contains(QLatin1String(c.messagePart)))
            << t.status().message().toStdString();
        // A refused open must not touch the file, neither to mend the header nor to mark it, so
        // the damaged bytes are still there for someone to examine.
        EXPECT_EQ(readFile(path), bytes);
    }
}

// Used to fail: a number, date or logical that does not read was kept by a rewrite of
// its record, which then looked healthy to every other field's reader. A record with
// such a field (or a memo pointer that is no number) gives the corruption error naming
// the field, and no write.
TEST(Corruption, ARecordWithAFieldThatDoesNotReadIsNotWritten) {
    // Each replacement is as long as its field: 3 bytes for the number, 8 for a date, 1 for a
    // logical and 10 for a memo pointer. The record keeps its length, so the checks made at open
    // have nothing to object to.
    const struct {
        const char* name;
        int field;
        const char* bytes;
        const char* messagePart;
    } cases[] = {
        {"head count of garbage", 1, "x#@", "field CL_HEAD holds \"x#@\""},
        {"date with letters", 2, "2026AB01", "field CL_DAY holds \"2026AB01\""},
        {"date of month 13", 2, "20261301", "which is not a date"},
        {"logical of garbage", 3, "x", "field CL_OPEN holds the byte 0x78"},
        {"memo pointer of letters", 4, "      ab12", "not a memo block number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder dir;
        const QString path = dir.path("classes.dbf");
        {
            // The block around this closes the new table before it is opened again by name below.
            auto t = Table::create(path, {FieldDef::text(QStringLiteral("cl_no"), 5),
                                          FieldDef::number(QStringLiteral("cl_head"), 3),
                                          FieldDef::date(QStringLiteral("cl_day")),
                                          FieldDef::logical(QStringLiteral("cl_open")),
                                          FieldDef::memo(QStringLiteral("cl_note"))});
            ASSERT_TRUE(t.ok());
            Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(0, "30111").ok());
            ASSERT_TRUE(r.setNumber(1, 42).ok());
            ASSERT_TRUE(r.setDate(2, QDate(2026, 3, 2)).ok());
            ASSERT_TRUE(r.setLogical(3, true).ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
        auto t = Table::open(path);
        ASSERT_TRUE(t.ok());
        const int offset = (*t)->layout().field(c.field).offset;
        QByteArray bytes = readFile(path);
        // Five descriptors put the first record at 32 + 160 + 1 = 193. The field offset counts
        // from the start of the record with its deletion mark, so cl_head, after the mark and five
        // letters, is at 6 and its bytes begin at 199.
        const int at = 32 + 5 * 32 + 1 + offset;
        bytes.replace(at, static_cast<qsizetype>(std::strlen(c.bytes)), c.bytes);
        writeFile(path, bytes);
        // Lets go of the table opened on the sound file, so the next open reads the changed bytes
        // afresh.
        t->reset();
        t = Table::open(path);
        // The open succeeds, since it looks at the header and the deletion marks but not at what
        // the fields hold. The bad field has to be caught later, when the record is written.
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        // The copy carries the bytes of the whole record, the unreadable field among them. Just
        // the class number is changed, so the update is refused for a field the edit did not
        // touch.
        Record edit = (*t)->copyRecord(1);
        ASSERT_TRUE(edit.setText(0, "30112").ok());
        Status s = (*t)->update(1, edit);
        EXPECT_EQ(s.kind(), Status::Kind::Corruption) << s.toString().toStdString();
        EXPECT_TRUE(s.message().contains(path)) << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QLatin1String("record 1")))
            << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QLatin1String(c.messagePart)))
            << s.message().toStdString();
        // The refusal comes before a byte is written: even the sound change to the class number
        // has not reached the file.
        EXPECT_EQ(readFile(path), bytes);
        // The field's own reader reports the same kind of error, so a damaged number is not passed
        // off as zero or blank; the date case below does the same.
        if (c.field == 1) {
            EXPECT_EQ((*t)->record(1).number(1).status().kind(), Status::Kind::Corruption);
        }
        if (c.field == 2) {
            EXPECT_EQ((*t)->record(1).date(2).status().kind(), Status::Kind::Corruption);
        }
    }
}

TEST(Corruption, MissingMemoFileIsNamed) {
    DataFolder dir;
    makeGoodTable(dir);
    QFile::remove(dir.path("award.fpt"));
    auto t = Table::open(dir.path("award.dbf"));
    // A memo file that is absent is NotFound and not Corruption, as the table itself is sound. The
    // message gives the missing extension and the table that needs it.
    EXPECT_EQ(t.status().kind(), Status::Kind::NotFound);
    EXPECT_TRUE(t.status().message().contains(QLatin1String(".fpt")));
    EXPECT_TRUE(t.status().message().contains(dir.path("award.dbf")));
}

TEST(Corruption, MemoFileFoundWhateverTheCaseOfItsExtension) {
    DataFolder dir;
    makeGoodTable(dir);
    // Table and memo file now differ in the case of their names, as happens with files that come
    // from a system that ignores case.
    QFile::rename(dir.path("award.fpt"), dir.path("AWARD.FPT"));
    auto t = Table::open(dir.path("award.dbf"));
    ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
    EXPECT_EQ(*(*t)->memo(1, 1), QByteArray("prize"));
}

// A failed write leaves the table as it was: the record is not counted, the count in the
// header is unchanged, and the error names the file.
TEST(Faults, FailedAppendLeavesTableAsItWas) {
    DataFolder dir;
    makeGoodTable(dir);
    // Passes file operations on to the real environment until a fault is switched on. It is
    // declared before the tables that use it, so it is still there when they close.
    FaultEnv env(Env::posix());
    // The four passes share one folder, so whatever a failed append left behind would show up in
    // the next pass.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        OpenOptions o;
        o.env = &env;
        auto t = Table::open(dir.path("award.dbf"), o);
        ASSERT_TRUE(t.ok());
        Record r = (*t)->blankRecord();
        ASSERT_TRUE(r.setText(u"aw_stno", "99999999").ok());
        ASSERT_TRUE(r.setMemo(u"aw_memo", "lost").ok());
        // Counting starts here, after the open, so n picks out one write of the append. A record
        // with a memo makes four, and each of them gets its turn to fail.
        env.failWriteNumber(n);  // memo block, memo header, record, record count
        auto appended = (*t)->append(r);
        env.failWriteNumber(0);
        EXPECT_EQ(appended.status().kind(), Status::Kind::IOError);
        // The first two writes go to the memo file and the last two to the table, so the check
        // accepts either name by its common beginning.
        EXPECT_TRUE(appended.status().message().contains(QLatin1String("award.")));
        EXPECT_EQ((*t)->recordCount(), 2u);
        // The table is closed first, so the second count comes from the header on disk and not
        // from memory, where it was checked just above.
        t->reset();
        auto again = Table::open(dir.path("award.dbf"));
        ASSERT_TRUE(again.ok());
        EXPECT_EQ((*again)->recordCount(), 2u);
        EXPECT_EQ(*(*again)->memo(1, 1), QByteArray("prize"));
    }
}

TEST(Faults, FullDiskAndFailedFlushAreReported) {
    DataFolder dir;
    makeGoodTable(dir);
    FaultEnv env(Env::posix());
    OpenOptions o;
    o.env = &env;
    auto t = Table::open(dir.path("award.dbf"), o);
    ASSERT_TRUE(t.ok());
    // Ten bytes are fewer than the 19 of a record, so the append cannot complete.
    env.setDiskSpace(10);
    Record r = (*t)->blankRecord();
    ASSERT_TRUE(r.setText(u"aw_stno", "99999999").ok());
    auto appended = (*t)->append(r);
    EXPECT_EQ(appended.status().kind(), Status::Kind::IOError);
    EXPECT_TRUE(appended.status().message().contains(QLatin1String("No space")));
    env.setDiskSpace(-1);
    Record edit = (*t)->copyRecord(1);
    ASSERT_TRUE(edit.setText(u"aw_stno", "11011009").ok());
    // The failed append must not spoil the open table: once there is room again, the same object
    // takes an update.
    ASSERT_TRUE((*t)->update(1, edit).ok());
    env.failSync(true);
    // A failed sync has to reach the caller, because the data may not be on the disk although the
    // writes went well. Once syncing works again, the same table can be flushed.
    EXPECT_EQ((*t)->flush().kind(), Status::Kind::IOError);
    env.failSync(false);
    EXPECT_TRUE((*t)->flush().ok());
}

TEST(Faults, FailedReadAtOpenIsAnIoError) {
    DataFolder dir;
    makeGoodTable(dir);
    FaultEnv env(Env::posix());
    env.failReads(true);
    OpenOptions o;
    o.env = &env;
    auto t = Table::open(dir.path("award.dbf"), o);
    // A read that fails says nothing about the contents, so it must not be taken for a damaged
    // table and reported as Corruption.
    EXPECT_EQ(t.status().kind(), Status::Kind::IOError);
    EXPECT_TRUE(t.status().message().contains(dir.path("award.dbf")));
}

// A copy that fails at any write, or at the rename, leaves the old target as it was and
// no temporary file behind.
TEST(Faults, FailedCopyLeavesOldTargetAndNoTemporaryFile) {
    DataFolder dir;
    makeGoodTable(dir);
    auto t = Table::open(dir.path("award.dbf"));
    ASSERT_TRUE(t.ok());
    // Plain words instead of a real table are enough here, since the old target is compared byte
    // for byte and not opened.
    writeFile(dir.path("DATA1.dbf"), "old table");
    writeFile(dir.path("DATA1.dbt"), "old memo");
    FaultEnv env(Env::posix());
    auto source = Table::open(dir.path("award.dbf"), OpenOptions{Share::Shared, true, &env});
    ASSERT_TRUE(source.ok());
    // Three ways to fail: a write to the target, the rename that puts the finished copy in place,
    // and a full disk. The 100 bytes of the last are too few, as the header and two records alone
    // take 97 + 38 = 135.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        if (variant == 0)
            env.failWritesTo(QStringLiteral("DATA1.dbf"));
        if (variant == 1)
            env.failRename(true);
        if (variant == 2)
            env.setDiskSpace(100);
        Status s = copyRows(**source, {1, 2}, CopyFormat::Dbase3, dir.path("DATA1.dbf"));
        // The faults are switched off before the checks, so the next variant begins with a working
        // environment.
        env.failWritesTo(QString());
        env.failRename(false);
        env.setDiskSpace(-1);
        EXPECT_EQ(s.kind(), Status::Kind::IOError);
        EXPECT_EQ(readFile(dir.path("DATA1.dbf")), QByteArray("old table"));
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        for (const QString& n : names)
            EXPECT_FALSE(n.endsWith(QLatin1String(".tmp"))) << n.toStdString();
    }
}

// Pack writes a new file: a failure at its write, flush or rename leaves the table as
// it was (deleted records and all) and usable, with no temporary file behind.
TEST(Faults, FailedPackLeavesTableAsItWas) {
    DataFolder dir;
    makeGoodTable(dir);
    FaultEnv env(Env::posix());
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        OpenOptions o;
        o.env = &env;
        o.share = Share::Exclusive;
        auto t = Table::open(dir.path("award.dbf"), o);
        ASSERT_TRUE(t.ok());
        // Taken anew in each pass, because the append further down adds a record to the same
        // table: it is 2, then 3, then 4.
        const RecNo before = (*t)->recordCount();
        // Gives pack something to remove. A pack that went through would lower the count by one,
        // so the unchanged count below shows that the old table is still in use.
        ASSERT_TRUE((*t)->setDeleted(1, true).ok());
        if (variant == 0)
            env.failWritesTo(QStringLiteral(".tmp"));
        if (variant == 1)
            env.failSync(true);
        if (variant == 2)
            env.failRename(true);
        Status s = (*t)->pack();
        env.failWritesTo(QString());
        env.failSync(false);
        env.failRename(false);
        EXPECT_EQ(s.kind(), Status::Kind::IOError);
        EXPECT_EQ((*t)->recordCount(), before);
        Record r = (*t)->blankRecord();
        ASSERT_TRUE(r.setText(u"aw_stno", "99999999").ok());
        // After the failure the object must still work on its original file, so an append is tried
        // through it before it is closed.
        EXPECT_TRUE((*t)->append(r).ok());
        // Takes the mark off again, so that each pass starts with record 1 undeleted and its memo
        // can be checked at the end.
        ASSERT_TRUE((*t)->setDeleted(1, false).ok());
        t->reset();
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
            EXPECT_FALSE(n.endsWith(QLatin1String(".tmp"))) << n.toStdString();
        auto again = Table::open(dir.path("award.dbf"));
        ASSERT_TRUE(again.ok());
        // Read from the file after reopening: the records from before the pack, with the deleted
        // one kept, and the one appended after it.
        EXPECT_EQ((*again)->recordCount(), before + 1);
        EXPECT_EQ(*(*again)->memo(1, 1), QByteArray("prize"));
    }
}

// Another workstation opening the table at the moment pack renames the new file into
// place finds it held exclusively; it never gets in ahead of the packer.
TEST(Faults, AnOpenAtThePacksRenameFindsTheNewFileHeld) {
    DataFolder dir;
    makeGoodTable(dir);
    FaultEnv env(Env::posix());
    Status other;
    // Runs inside pack, right after the rename, and opens the new file as a separate user would,
    // with default options and without the fault environment. A default Status is a success, so
    // the Busy check further down would fail if this hook were not called.
    env.afterRename = [&](const QString& to) { other = Table::open(to).status(); };
    OpenOptions o;
    o.env = &env;
    o.share = Share::Exclusive;
    auto t = Table::open(dir.path("award.dbf"), o);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->setDeleted(1, true).ok());
    ASSERT_TRUE((*t)->pack().ok());
    // Removed before the later steps, so the result kept in other is the one from the pack.
    env.afterRename = nullptr;
    EXPECT_EQ(other.kind(), Status::Kind::Busy) << other.toString().toStdString();
    // One of the two records was marked deleted, so one is left after the pack.
    EXPECT_EQ((*t)->recordCount(), 1u);
    // The packed table is written through under its own name and stays exclusive.
    Record r = (*t)->blankRecord();
    ASSERT_TRUE(r.setText(u"aw_stno", "99999999").ok());
    EXPECT_TRUE((*t)->append(r).ok());
    // The file that took the name is a new one, so a lock on the old file would not keep others
    // out. The table has to hold the new file exclusively for this open to be refused.
    EXPECT_EQ(Table::open(dir.path("award.dbf")).status().kind(), Status::Kind::Busy);
    t->reset();
    auto again = Table::open(dir.path("award.dbf"));
    ASSERT_TRUE(again.ok());
    // The record that survived the pack and the one appended afterwards. Had the append gone to
    // the replaced file, this would be 1.
    EXPECT_EQ((*again)->recordCount(), 2u);
}

// A dBase IV table with a .dbt memo (length-prefixed blocks of the block size its
// header gives), made byte by byte as dBase IV writes it.
TEST(Formats, ReadsDbase4TableWithMemo) {
    DataFolder dir;
    QByteArray dbf(32, '\0');
    auto* h = reinterpret_cast<std::uint8_t*>(dbf.data());
    // The version byte that marks a dBase IV table with a memo file; it tells the reader which
    // memo layout to expect in the .dbt.
    h[0] = 0x8B;
    format::putLe32(h + 4, 1);
    // The lengths have to agree with the bytes put together below: two descriptors give 32 + 64 +
    // 1 = 97, and a mark, eight letters and a ten-digit pointer give 19.
    format::putLe16(h + 8, 32 + 64 + 1);
    format::putLe16(h + 10, 1 + 8 + 10);
    QByteArray f1(32, '\0'), f2(32, '\0');
    f1.replace(0, 4, "STNO");
    f1[11] = 'C';
    f1[16] = 8;
    f2.replace(0, 4, "NOTE");
    f2[11] = 'M';
    f2[16] = 10;
    // The carriage return ends the descriptors. The record is a blank as deletion mark, the
    // student number, and the memo block number 1 set to the right in ten places; the last byte is
    // the end mark of the file.
    dbf += f1 + f2 + "\r" + " 11011001         1" + "\x1a";
    // Two blocks of 512 bytes: the first is the memo header and the second, block 1, holds the
    // text.
    QByteArray dbt(1024, '\0');
    auto* m = reinterpret_cast<std::uint8_t*>(dbt.data());
    // The header gives the next free block, 2, and at offset 20 the block size. Block 1 is then
    // found at 1 * 512.
    format::putLe32(m, 2);
    format::putLe16(m + 20, 512);
    // The four bytes that open a used memo block. The length is given explicitly because the last
    // byte is zero and would otherwise end the string early.
    dbt.replace(512, 4, QByteArray("\xff\xff\x08\x00", 4));
    // The length in a block counts its own eight-byte head as well, so five letters are stored as
    // 13. A reader that forgot this would return eight bytes too many.
    format::putLe32(m + 516, 8 + 5);
    dbt.replace(520, 5, "hello");
    writeFile(dir.path("old.dbf"), dbf);
    writeFile(dir.path("old.dbt"), dbt);
    auto t = Table::open(dir.path("old.dbf"));
    ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
    EXPECT_EQ((*t)->record(1).field(0), QByteArray("11011001"));
    EXPECT_EQ(*(*t)->memo(1, 1), QByteArray("hello"));
    // A memo written by us is read back by us in the same file.
    Record r = (*t)->copyRecord(1);
    ASSERT_TRUE(r.setMemo(1, "a longer memo than the first one").ok());
    // Writes the new text in the dBase IV layout and stores its block number in the record, so the
    // read below goes through the changed pointer and not through the bytes made by hand.
    ASSERT_TRUE((*t)->update(1, r).ok());
    EXPECT_EQ(*(*t)->memo(1, 1), QByteArray("a longer memo than the first one"));
}
