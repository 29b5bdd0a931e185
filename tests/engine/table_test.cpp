// The file layer: creating, reading and writing tables and memos, typed field values and
// their errors, what lands in the file.
#include "engine/table.h"
#include "engine/copy.h"
#include "engine/cursor.h"
#include "engine/env.h"
#include "engine/format.h"
#include "support/engine_fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lumhold::engine;
using lumhold::engine::testing::absenceFields;
using lumhold::engine::testing::DataFolder;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

std::unique_ptr<Table> makeTable(const QString& path, const std::vector<FieldDef>& fields,
                                 Share share = Share::Shared) {
    CreateOptions o;
    o.share = share;
    auto t = Table::create(path, fields, o);
    EXPECT_TRUE(t.ok()) << t.status().toString().toStdString();
    return t ? std::move(*t) : nullptr;
}

std::vector<FieldDef> studentFields() {
    return {FieldDef::text(QStringLiteral("p_no"), 8),
            FieldDef::text(QStringLiteral("p_name"), 10),
            FieldDef::number(QStringLiteral("p_score"), 6, 2),
            FieldDef::date(QStringLiteral("p_birth")),
            FieldDef::logical(QStringLiteral("p_quit")),
            FieldDef::memo(QStringLiteral("p_note")),
            FieldDef::picture(QStringLiteral("p_photo"))};
}

}  // namespace

TEST(Table, NewTableIsFoxProWithBig5MarkAndMemoFile) {
    DataFolder dir;
    auto t = makeTable(dir.path("perdata.dbf"), studentFields());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->version(), format::kVersionFoxPro);
    EXPECT_EQ(t->codePageMark(), 0x78);
    EXPECT_EQ(t->recordCount(), 0u);
    EXPECT_EQ(t->memoPath(), dir.path("perdata.fpt"));
    QByteArray head = readFile(dir.path("perdata.dbf"));
    ASSERT_GE(head.size(), 32);
    EXPECT_EQ(static_cast<unsigned char>(head[0]), 0xF5);
    EXPECT_EQ(static_cast<unsigned char>(head[29]), 0x78);
    // 32 + 7 descriptors + terminator, then the end-of-file mark.
    EXPECT_EQ(head.size(), 32 + 7 * 32 + 1 + 1);
    EXPECT_EQ(head.mid(32, 4), QByteArray("P_NO"));
    EXPECT_EQ(readFile(dir.path("perdata.fpt")).size(), 512);
}

TEST(Table, AppendUpdateDeleteRecallSurviveReopen) {
    DataFolder dir;
    const QString path = dir.path("perdata.dbf");
    const QByteArray name = QByteArray::fromHex("a4fda470a9fa");  // 王小明 in Big5
    QByteArray photo;
    for (int i = 0; i < 256; ++i)
        photo.append(static_cast<char>(i));
    photo.append(QByteArray(3000, '\x1a'));
    {
        auto t = makeTable(path, studentFields());
        ASSERT_TRUE(t);
        Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"p_no", "11011001").ok());
        ASSERT_TRUE(r.setText(u"P_NAME", name).ok());
        ASSERT_TRUE(r.setNumber(u"p_score", 87.5).ok());
        ASSERT_TRUE(r.setDate(u"p_birth", QDate(2009, 2, 28)).ok());
        ASSERT_TRUE(r.setLogical(u"p_quit", true).ok());
        ASSERT_TRUE(r.setMemo(u"p_note", "first note").ok());
        ASSERT_TRUE(r.setMemo(u"p_photo", photo).ok());
        auto n = t->append(r);
        ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
        EXPECT_EQ(*n, 1u);
        Record second = t->blankRecord();
        ASSERT_TRUE(second.setText(u"p_no", "11011002").ok());
        ASSERT_EQ(*t->append(second), 2u);

        Record edit = t->copyRecord(1);
        ASSERT_TRUE(edit.setMemo(u"p_note", "second note, longer than the first").ok());
        ASSERT_TRUE(edit.setNumber(u"p_score", -3.25).ok());
        ASSERT_TRUE(t->update(1, edit).ok());
        ASSERT_TRUE(t->setDeleted(2, true).ok());
        ASSERT_TRUE(t->setDeleted(2, false).ok());
        ASSERT_TRUE(t->setDeleted(1, true).ok());
        ASSERT_TRUE(t->flush().ok());
    }
    auto t = Table::open(path);
    ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
    Table& table = **t;
    ASSERT_EQ(table.recordCount(), 2u);
    RecordView r = table.record(1);
    EXPECT_TRUE(r.isDeleted());
    EXPECT_FALSE(table.isDeleted(2));
    EXPECT_EQ(r.field(table.fieldIndex(u"p_name")), name + QByteArray(4, ' '));
    EXPECT_EQ(*r.number(table.fieldIndex(u"p_score")), -3.25);
    EXPECT_EQ(r.field(table.fieldIndex(u"p_score")), QByteArray(" -3.25"));
    EXPECT_EQ(*r.date(table.fieldIndex(u"p_birth")), QDate(2009, 2, 28));
    EXPECT_TRUE(r.logical(table.fieldIndex(u"p_quit")));
    EXPECT_EQ(*table.memo(1, table.fieldIndex(u"p_note")),
              QByteArray("second note, longer than the first"));
    EXPECT_EQ(*table.memo(1, table.fieldIndex(u"p_photo")), photo);
    EXPECT_EQ(*table.memo(2, table.fieldIndex(u"p_photo")), QByteArray());
    EXPECT_TRUE(table.record(2).date(table.fieldIndex(u"p_birth"))->isNull());
}

struct SetCase {
    const char* name;
    std::function<Status(Record&)> set;
    Status::Kind kind;
    const char* storedOrMessagePart;  // the bytes stored, or a part of the message
};

TEST(Table, FieldSettersCheckTypeAndWidth) {
    DataFolder dir;
    auto t = makeTable(dir.path("perdata.dbf"), studentFields());
    ASSERT_TRUE(t);
    const std::vector<SetCase> cases = {
        {"text fits", [](Record& r) { return r.setText(u"p_no", "1101"); }, Status::Kind::Ok,
         "1101    "},
        {"text one byte too wide", [](Record& r) { return r.setText(u"p_no", "110110011"); },
         Status::Kind::InvalidArgument, "P_NO"},
        {"text into a number", [](Record& r) { return r.setText(u"p_score", "1"); },
         Status::Kind::InvalidArgument, "P_SCORE"},
        {"number into text", [](Record& r) { return r.setNumber(u"p_no", 1); },
         Status::Kind::InvalidArgument, "P_NO"},
        {"number rounds half away", [](Record& r) { return r.setNumber(u"p_score", 2.675); },
         Status::Kind::Ok, "  2.68"},
        {"negative rounds half away", [](Record& r) { return r.setNumber(u"p_score", -0.125); },
         Status::Kind::Ok, " -0.13"},
        {"number fills the width", [](Record& r) { return r.setNumber(u"p_score", 999.99); },
         Status::Kind::Ok, "999.99"},
        {"number too wide", [](Record& r) { return r.setNumber(u"p_score", 1000); },
         Status::Kind::InvalidArgument, "does not fit"},
        {"date into a logical", [](Record& r) { return r.setDate(u"p_quit", QDate(2026, 1, 1)); },
         Status::Kind::InvalidArgument, "P_QUIT"},
        {"blank date", [](Record& r) { return r.setDate(u"p_birth", QDate()); }, Status::Kind::Ok,
         "        "},
        {"no such field", [](Record& r) { return r.setText(u"p_none", "x"); },
         Status::Kind::InvalidArgument, "p_none"},
        {"memo into text", [](Record& r) { return r.setMemo(u"p_no", "x"); },
         Status::Kind::InvalidArgument, "P_NO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record r = t->blankRecord();
        Status s = c.set(r);
        EXPECT_EQ(s.kind(), c.kind) << s.toString().toStdString();
        if (c.kind == Status::Kind::Ok) {
            EXPECT_TRUE(r.anyChanged());
            bool found = false;
            for (int i = 0; i < r.layout().fieldCount(); ++i)
                if (r.changed(i))
                    found = r.field(i) == QByteArrayView(c.storedOrMessagePart);
            EXPECT_TRUE(found);
        } else {
            EXPECT_TRUE(s.message().contains(QLatin1String(c.storedOrMessagePart)))
                << s.message().toStdString();
            EXPECT_FALSE(r.anyChanged());
        }
    }
}

TEST(Table, CreateRefusesBadFieldsAndExistingTables) {
    DataFolder dir;
    const std::vector<std::pair<const char*, std::vector<FieldDef>>> bad = {
        {"name too long", {FieldDef::text(QStringLiteral("abcdefghijk"), 3)}},
        {"name with blank", {FieldDef::text(QStringLiteral("a b"), 3)}},
        {"duplicate name",
         {FieldDef::text(QStringLiteral("a"), 3), FieldDef::text(QStringLiteral("A"), 2)}},
        {"zero width", {FieldDef::text(QStringLiteral("a"), 0)}},
        {"decimals too many", {FieldDef::number(QStringLiteral("a"), 3, 2)}},
        {"no fields", {}},
    };
    for (const auto& [what, fields] : bad) {
        SCOPED_TRACE(what);
        auto t = Table::create(dir.path("bad.dbf"), fields);
        EXPECT_EQ(t.status().kind(), Status::Kind::InvalidArgument);
    }
    ASSERT_TRUE(makeTable(dir.path("class.dbf"), {FieldDef::text(QStringLiteral("cl_no"), 8)}));
    auto again = Table::create(dir.path("class.dbf"), {FieldDef::text(QStringLiteral("cl_no"), 8)});
    EXPECT_EQ(again.status().kind(), Status::Kind::Exists);
    CreateOptions replace;
    replace.replace = true;
    EXPECT_TRUE(
        Table::create(dir.path("class.dbf"), {FieldDef::text(QStringLiteral("cl_no"), 8)}, replace)
            .ok());
}

TEST(Table, ReadOnlyOpenRefusesWrites) {
    DataFolder dir;
    {
        ASSERT_TRUE(
            makeTable(dir.path("deptno.dbf"), {FieldDef::text(QStringLiteral("dp_no"), 3)}));
    }
    OpenOptions ro;
    ro.readOnly = true;
    auto t = Table::open(dir.path("deptno.dbf"), ro);
    ASSERT_TRUE(t.ok());
    Record r = (*t)->blankRecord();
    EXPECT_EQ((*t)->append(r).status().kind(), Status::Kind::InvalidArgument);
}

TEST(Table, ZapNeedsExclusiveAndEmptiesTheTable) {
    DataFolder dir;
    auto t = makeTable(dir.path("awtattmp.dbf"), studentFields(), Share::Exclusive);
    ASSERT_TRUE(t);
    Record r = t->blankRecord();
    ASSERT_TRUE(r.setMemo(u"p_note", "x").ok());
    ASSERT_TRUE(t->append(r).ok());
    ASSERT_TRUE(t->zap().ok());
    EXPECT_EQ(t->recordCount(), 0u);
    t.reset();
    auto shared = Table::open(dir.path("awtattmp.dbf"));
    ASSERT_TRUE(shared.ok());
    EXPECT_EQ((*shared)->recordCount(), 0u);
    EXPECT_EQ((*shared)->zap().kind(), Status::Kind::Busy);
}

TEST(Copy, FixedWidthTextHasFullWidthFieldsAndCrLf) {
    DataFolder dir;
    auto t = makeTable(dir.path("perdata.dbf"), studentFields());
    ASSERT_TRUE(t);
    Record r = t->blankRecord();
    ASSERT_TRUE(r.setText(u"p_no", "11011001").ok());
    ASSERT_TRUE(r.setText(u"p_name", QByteArray::fromHex("a4fda470a9fa")).ok());
    ASSERT_TRUE(r.setNumber(u"p_score", 7).ok());
    ASSERT_TRUE(r.setDate(u"p_birth", QDate(2009, 2, 8)).ok());
    ASSERT_TRUE(r.setLogical(u"p_quit", false).ok());
    ASSERT_TRUE(r.setMemo(u"p_note", "left out").ok());
    ASSERT_TRUE(t->append(r).ok());
    Record blank = t->blankRecord();
    ASSERT_TRUE(t->append(blank).ok());
    ASSERT_TRUE(t->append(blank).ok());
    ASSERT_TRUE(t->setDeleted(3, true).ok());
    ASSERT_TRUE(copyRows(*t, {2, 1, 3}, CopyFormat::FixedText, dir.path("DATA1.txt")).ok());
    QByteArray expected = QByteArray(8 + 10 + 6 + 8 + 1, ' ') + "\r\n" + "11011001" +
                          QByteArray::fromHex("a4fda470a9fa") + "    " + "  7.00" + "20090208" +
                          "F" + "\r\n";
    EXPECT_EQ(readFile(dir.path("DATA1.txt")), expected);
}

TEST(Copy, Dbase3CopyRefusesPictureItCannotHold) {
    DataFolder dir;
    auto t = makeTable(dir.path("perdata.dbf"), studentFields());
    ASSERT_TRUE(t);
    Record r = t->blankRecord();
    ASSERT_TRUE(r.setMemo(u"p_photo", QByteArray("GIF\x1a", 4)).ok());
    ASSERT_TRUE(t->append(r).ok());
    Status s = copyRows(*t, {1}, CopyFormat::Dbase3, dir.path("DATA1.dbf"));
    EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument);
    EXPECT_TRUE(s.message().contains(QLatin1String("P_PHOTO"))) << s.message().toStdString();
    EXPECT_FALSE(QFile::exists(dir.path("DATA1.dbf")));
}

TEST(Copy, NativeCopyKeepsFieldsMemosAndOrder) {
    DataFolder dir;
    auto t = makeTable(dir.path("perdata.dbf"), studentFields());
    ASSERT_TRUE(t);
    for (const char* no : {"1", "2", "3"}) {
        Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"p_no", no).ok());
        ASSERT_TRUE(r.setMemo(u"p_photo", QByteArray("\x00\x1a", 2) + no).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    ASSERT_TRUE(copyRows(*t, {3, 1}, CopyFormat::Native, dir.path("copy.dbf")).ok());
    auto c = Table::open(dir.path("copy.dbf"));
    ASSERT_TRUE(c.ok()) << c.status().toString().toStdString();
    EXPECT_EQ((*c)->layout().defs(), t->layout().defs());
    ASSERT_EQ((*c)->recordCount(), 2u);
    EXPECT_EQ((*c)->record(1).field(0), QByteArray("3       "));
    EXPECT_EQ(*(*c)->memo(2, 6), QByteArray("\x00\x1a"
                                            "1",
                                            3));
}

// A print's in-memory work cursor copied for mail merge went into the memory Env, and
// the copy reported success without any file on the disk.
TEST(Copy, CopyOfAnInMemoryTableReachesTheFolderItNames) {
    DataFolder dir;
    auto c = Cursor::createInMemory(QStringLiteral("awtmp"),
                                    {FieldDef::text(QStringLiteral("a_no"), 6)});
    ASSERT_TRUE(c.ok());
    Record r = (*c)->blankRecord();
    ASSERT_TRUE(r.setText(u"a_no", "151001").ok());
    ASSERT_TRUE((*c)->append(r).ok());
    ASSERT_TRUE(
        copyRows((*c)->table(), {1}, CopyFormat::Native, dir.path("merge.dbf"), Env::posix()).ok());
    auto copy = Table::open(dir.path("merge.dbf"));
    ASSERT_TRUE(copy.ok()) << copy.status().toString().toStdString();
    ASSERT_EQ((*copy)->recordCount(), 1u);
    EXPECT_EQ((*copy)->record(1).field(0), QByteArray("151001"));
}
