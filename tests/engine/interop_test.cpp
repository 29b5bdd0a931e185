// Other programs read what we write and we read what they write. Debian's Python is the
// outside judge: python3-dbfread reads our tables and copies, python3-dbf writes dBase
// III, FoxPro and Visual FoxPro tables with memos for us to read. Big5 text is compared
// as bytes.
#include "engine/copy.h"
#include "engine/table.h"
#include "support/engine_fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace lumhold::engine;
using namespace lumhold::engine::testing;

namespace {

// Prints {"version", "encoding", "live": [...], "deleted": [...], "typed": [...]} of a
// table: raw field bytes as hex for live and deleted rows, decoded values (memos
// resolved, binary as hex, dates ISO) for live rows.
const char* kReadScript = R"PY(
import sys, json, dbfread
path = sys.argv[1]
def hexed(r):
    return {k: v.hex() for k, v in r.items()}
raw = dbfread.DBF(path, raw=True)
t = dbfread.DBF(path)
def typed(v):
    if isinstance(v, (bytes, bytearray)):
        return {'bytes': bytes(v).hex()}
    if hasattr(v, 'isoformat'):
        return v.isoformat()
    return v
print(json.dumps({
    'version': raw.header.dbversion,
    'encoding': t.encoding,
    'live': [hexed(r) for r in raw],
    'deleted': [hexed(r) for r in raw.deleted],
    'typed': [{k: typed(v) for k, v in r.items()} for r in t],
}))
)PY";

// The script prints one JSON object on standard output and takes the table's path as its first
// argument. Output that is not JSON parses to an empty object, so lookups then give defaults such
// as 0 for the version, and the version and row count checks fail.
QJsonObject readWithDbfread(const QString& path) {
    QByteArray out = runPython(QString::fromUtf8(kReadScript), {path});
    return QJsonDocument::fromJson(out).object();
}

// Lower-case hex without separators, the form Python's bytes.hex() prints, so raw field bytes can
// be compared as plain strings.
QString hex(const QByteArray& b) {
    return QString::fromLatin1(b.toHex());
}

// Three Big5 characters of two bytes each: six bytes, which leaves four blanks in a text field of
// width 10.
const QByteArray kWang = QByteArray::fromHex("a4fda470a9fa");          // 王小明
const QByteArray kNote = QByteArray::fromHex("b2c4a440ab68b3c6b5f9");  // 第一則備註

// The names are given in lower case here, but the JSON from dbfread is looked up in upper case, as
// P_NAME for p_name.
std::vector<FieldDef> fields() {
    return {FieldDef::text(QStringLiteral("p_no"), 8),
            FieldDef::text(QStringLiteral("p_name"), 10),
            FieldDef::number(QStringLiteral("p_score"), 6, 2),
            FieldDef::number(QStringLiteral("p_count"), 3),
            FieldDef::floating(QStringLiteral("p_rate"), 8, 3),
            FieldDef::date(QStringLiteral("p_birth")),
            FieldDef::logical(QStringLiteral("p_quit")),
            FieldDef::memo(QStringLiteral("p_note")),
            FieldDef::picture(QStringLiteral("p_photo"))};
}

// 11011001 王小明 with every kind of value; 11011002 blank but its number; 11011003
// deleted.
std::unique_ptr<Table> makeStudents(const QString& path, const QByteArray& photo) {
    auto t = Table::create(path, fields());
    EXPECT_TRUE(t.ok());
    Record r = (*t)->blankRecord();
    EXPECT_TRUE(r.setText(u"p_no", "11011001").ok());
    EXPECT_TRUE(r.setText(u"p_name", kWang).ok());
    EXPECT_TRUE(r.setNumber(u"p_score", 87.5).ok());
    EXPECT_TRUE(r.setNumber(u"p_count", 12).ok());
    // This value and 87.5 are exact both in binary and in the decimals their fields keep, so the
    // tests can compare doubles with plain equality.
    EXPECT_TRUE(r.setNumber(u"p_rate", -0.125).ok());
    EXPECT_TRUE(r.setDate(u"p_birth", QDate(2009, 2, 28)).ok());
    EXPECT_TRUE(r.setLogical(u"p_quit", true).ok());
    EXPECT_TRUE(r.setMemo(u"p_note", kNote).ok());
    EXPECT_TRUE(r.setMemo(u"p_photo", photo).ok());
    EXPECT_TRUE((*t)->append(r).ok());
    // The date and both memos stay untouched here, so a reader must report them as empty, while
    // the count is an explicit zero.
    Record b = (*t)->blankRecord();
    EXPECT_TRUE(b.setText(u"p_no", "11011002").ok());
    EXPECT_TRUE(b.setNumber(u"p_count", 0).ok());
    EXPECT_TRUE((*t)->append(b).ok());
    Record d = (*t)->blankRecord();
    EXPECT_TRUE(d.setText(u"p_no", "11011003").ok());
    // A row is appended live and then flagged; append returns the record number that setDeleted
    // needs. The row stays in the file, which lets the tests check the flag and not just an
    // absence.
    auto n = (*t)->append(d);
    EXPECT_TRUE(n.ok());
    EXPECT_TRUE((*t)->setDeleted(*n, true).ok());
    return t ? std::move(*t) : nullptr;
}

// Every byte value in order, twice over, 512 bytes in all. Zero and 0x1A, the end mark of dBase
// III memo text, both occur early, so a memo cut at either one comes back too short.
QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(static_cast<char>(i));
    return b + b;
}

}  // namespace

TEST(Interop, DbfreadReadsOurTable) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    DataFolder dir;
    const QByteArray photo = allBytes();
    auto t = makeStudents(dir.path("perdata.dbf"), photo);
    ASSERT_TRUE(t);
    // The table is still open in this process, so the check also needs the appended rows to have
    // reached the file and the open mode to let another program read it.
    QJsonObject o = readWithDbfread(dir.path("perdata.dbf"));
    EXPECT_EQ(o["version"].toInt(), 0xF5);
    // The script names no encoding, so dbfread takes it from the language driver byte in the
    // header. The decoded Chinese text further down depends on that byte.
    EXPECT_EQ(o["encoding"].toString(), QStringLiteral("cp950"));
    QJsonArray live = o["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    QJsonObject first = live[0].toObject();
    // Raw bytes keep their padding: six bytes of Big5 and four blanks fill the width of 10.
    EXPECT_EQ(first["P_NAME"].toString(), hex(kWang + "    "));
    // Width 6 with two decimals: 87.5 becomes the five characters 87.50, moved right behind one
    // blank.
    EXPECT_EQ(first["P_SCORE"].toString(), hex(" 87.50"));
    EXPECT_EQ(first["P_BIRTH"].toString(), hex("20090228"));
    QJsonArray deleted = o["deleted"].toArray();
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].toObject()["P_NO"].toString(), hex("11011003"));

    QJsonObject typed = o["typed"].toArray()[0].toObject();
    EXPECT_EQ(typed["P_SCORE"].toDouble(), 87.5);
    EXPECT_EQ(typed["P_COUNT"].toInt(), 12);
    EXPECT_EQ(typed["P_RATE"].toDouble(), -0.125);
    EXPECT_EQ(typed["P_BIRTH"].toString(), QStringLiteral("2009-02-28"));
    EXPECT_EQ(typed["P_QUIT"].toBool(), true);
    EXPECT_EQ(typed["P_NOTE"].toString(), QStringLiteral("第一則備註"));
    // A picture arrives in Python as bytes, which JSON cannot hold, so the script wraps it as an
    // object with a hex string. A text memo arrives as a decoded string instead.
    EXPECT_EQ(typed["P_PHOTO"].toObject()["bytes"].toString(), hex(photo));
    QJsonObject blank = o["typed"].toArray()[1].toObject();
    EXPECT_TRUE(blank["P_BIRTH"].isNull());
    EXPECT_TRUE(blank["P_NOTE"].isNull());
    EXPECT_EQ(blank["P_COUNT"].toInt(), 0);
}

TEST(Interop, DbfreadReadsOurDbase3CopyAndNativeCopy) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    DataFolder dir;
    // The photo is plain ASCII this time because the dBase III copy gives it back as a decoded
    // string, not as bytes.
    auto t = makeStudents(dir.path("perdata.dbf"), "JPEG without the end byte");
    ASSERT_TRUE(t);
    // In the given order, through the given rows; the deleted row 3 is never copied.
    ASSERT_TRUE(copyRows(*t, {2, 1, 3}, CopyFormat::Dbase3, dir.path("DATA1.dbf")).ok());
    QJsonObject o = readWithDbfread(dir.path("DATA1.dbf"));
    EXPECT_EQ(o["version"].toInt(), 0x83);
    QJsonArray typed = o["typed"].toArray();
    ASSERT_EQ(typed.size(), 2);
    // Rows were asked for as 2, 1, 3, so record 2 comes first in the copy and record 1 second.
    EXPECT_EQ(typed[0].toObject()["P_NO"].toString(), QStringLiteral("11011002"));
    QJsonObject wang = typed[1].toObject();
    EXPECT_EQ(wang["P_NAME"].toString(), QStringLiteral("王小明"));
    EXPECT_EQ(wang["P_NOTE"].toString(), QStringLiteral("第一則備註"));
    EXPECT_EQ(wang["P_PHOTO"].toString(), QStringLiteral("JPEG without the end byte"));
    EXPECT_EQ(wang["P_RATE"].toDouble(), -0.125);
    // Row 3 must be left out altogether, not copied with its deletion flag set.
    EXPECT_EQ(o["deleted"].toArray().size(), 0);

    // The native copy keeps the version byte of the source table, and its Chinese file name also
    // has to survive the way to Python and the file system.
    ASSERT_TRUE(
        copyRows(*t, allLiveRows(*t), CopyFormat::Native, dir.path("獎懲通知清單.dbf")).ok());
    QJsonObject n = readWithDbfread(dir.path("獎懲通知清單.dbf"));
    EXPECT_EQ(n["version"].toInt(), 0xF5);
    EXPECT_EQ(n["typed"].toArray()[0].toObject()["P_NOTE"].toString(),
              QStringLiteral("第一則備註"));
}

// python3-dbf writes a table of each family; we read every value and the deleted flag.
TEST(Interop, WeReadDbase3FoxProAndVisualFoxProFromPythonDbf) {
    LUMHOLD_NEED_PYTHON_MODULE("dbf");
    const char* script = R"PY(
import sys, dbf
kind, path = sys.argv[1], sys.argv[2]
spec = 'name C(10); score N(6,2); born D; quit L; note M'
if kind != 'db3':
    spec += '; pic G'
t = dbf.Table(path, spec, dbf_type=kind, codepage='cp950')
t.open(dbf.READ_WRITE)
extra = lambda b: [b] if kind != 'db3' else []
t.append(tuple(['王小明', 87.5, dbf.Date(2009, 2, 28), True, '第一則備註'] + extra(bytes([0, 26, 255]) * 300)))
t.append(tuple(['李', -3.25, None, False, ''] + extra(b'')))
t.append(tuple(['del', 1, None, False, 'gone'] + extra(b'x')))
dbf.delete(t[2])
t.close()
)PY";
    // Each family gets its own folder, so the same file name can be used again and no memo file is
    // left over from the round before.
    for (const char* kind : {"db3", "fp", "vfp"}) {
        SCOPED_TRACE(kind);
        DataFolder dir;
        const QString path = dir.path("teacher.dbf");
        runPython(QString::fromUtf8(script), {QLatin1String(kind), path});
        auto t = Table::open(path);
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        Table& table = **t;
        // The deleted third row still counts, since deletion only sets a flag.
        ASSERT_EQ(table.recordCount(), 3u);
        const int name = table.fieldIndex(u"name"), score = table.fieldIndex(u"score"),
                  born = table.fieldIndex(u"born"), quit = table.fieldIndex(u"quit"),
                  note = table.fieldIndex(u"note");
        RecordView r = table.record(1);
        EXPECT_EQ(r.field(name), kWang + "    ");
        EXPECT_EQ(*r.number(score), 87.5);
        EXPECT_EQ(*r.date(born), QDate(2009, 2, 28));
        EXPECT_TRUE(r.logical(quit));
        EXPECT_EQ(*table.memo(1, note), kNote);
        EXPECT_EQ(*table.record(2).number(score), -3.25);
        // None in Python must read as a successful result holding a null date, not as an error.
        EXPECT_TRUE(table.record(2).date(born)->isNull());
        EXPECT_EQ(*table.memo(2, note), QByteArray());
        EXPECT_FALSE(table.isDeleted(2));
        EXPECT_TRUE(table.isDeleted(3));
        if (QLatin1String(kind) != QLatin1String("db3")) {
            // The length 3 is given because the literal starts with a zero byte and would
            // otherwise count as empty. Repeated 300 times it makes 900 bytes, the same as the
            // script wrote.
            QByteArray pic;
            for (int i = 0; i < 300; ++i)
                pic += QByteArray("\x00\x1a\xff", 3);
            EXPECT_EQ(*table.memo(1, table.fieldIndex(u"pic")), pic);
        }
        // We write into their table too: a new memo and a new record.
        Record edit = table.copyRecord(2);
        // Row 2 had an empty memo, so this one needs new space in the memo file. Reading row 1's
        // memo again after reopening shows that the write did not run over it.
        ASSERT_TRUE(edit.setMemo(note, "added").ok());
        ASSERT_TRUE(table.update(2, edit).ok());
        Record added = table.blankRecord();
        ASSERT_TRUE(added.setText(name, "new").ok());
        ASSERT_TRUE(table.append(added).ok());
        // This destroys the table that the reference above points to, so that reference must not
        // be used from here on. What follows is read from the reopened file.
        t->reset();
        auto again = Table::open(path);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(*(*again)->memo(2, note), QByteArray("added"));
        EXPECT_EQ(*(*again)->memo(1, note), kNote);
        // Three rows from Python and one appended; the update of row 2 adds none.
        EXPECT_EQ((*again)->recordCount(), 4u);
    }
}
