// The export's three file kinds written from a table and read back by programs that
// are not ours: python3-dbfread for the dBASE III table with its .dbt, python3-xlrd for
// the Excel 5.0 workbook, and a byte comparison for the fixed-width text. The rows
// given are the ones a person sees under a filter and an order, and the files hold
// exactly those, in that order; Big5 names whose trail byte is 0x5C come back whole.
#include "output/table_export.h"

#include "engine/cursor.h"

#include "readers.h"
#include "support/big5.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>

using namespace lumhold::output;
using lumhold::engine::FieldDef;
using lumhold::engine::RecNo;
using lumhold::engine::Table;
using lumhold::testing::folderEntries;
using lumhold::testing::freshFolder;
using lumhold::testing::runPythonReader;
using lumhold::testing::S;
using lumhold::text::Result;
using lumhold::text::Status;

namespace {

using lumhold::testsupport::big5;

// A file that cannot be opened gives the same empty array as a file of zero bytes, so a test that
// expects nothing in a file must also check that the file exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The expression is evaluated once, into s_, and its own text goes into the failure message.
// ASSERT_TRUE returns from the enclosing function, so this can stand only in functions returning
// void, such as SetUp and the test bodies. The do/while makes the whole a single statement that
// still takes a semicolon.
#define ASSERT_OK(expr)                                            \
    do {                                                           \
        const Status s_ = (expr);                                  \
        ASSERT_TRUE(s_.ok()) << #expr << ": " << S(s_.toString()); \
    } while (0)

// One source row for SetUp. The strings are held as written in this source and go through big5()
// before they reach a record, except the number, which is plain ASCII. A null QDate stands for a
// blank birth date.
struct Student {
    const char* number;
    const char* name;
    QDate birth;
    double sex;
    double score;
    bool mark;
    const char* note;  // the memo; empty for none
    bool deleted;
};

// Four students of a class in stored order. 許功成's name holds two trail bytes 0x5C
// (許 B3 5C, 功 A5 5C), and so does the memo 功課; the fourth record is deleted.
const Student kStudents[] = {
    {"15301101", "許功成", QDate(1999, 2, 28), 1, 85.5, true, "家長：許先生\r\n電話 02-2345",
     false},
    {"15301102", "林小美", QDate(), 2, 0, false, "", false},
    {"15301103", "王大同", QDate(2000, 1, 1), 1, 60, false, "功課", false},
    {"15301104", "陳退學", QDate(1999, 5, 5), 1, 70, false, "", true},
};

// Every test starts with the four students appended to a new perdata.dbf, so kStudents[i] is
// record i + 1: 許功成 is 1, 王大同 is 3 and the deleted 陳退學 is 4. The table's own .dbf and .fpt lie in
// the same folder as the exports and therefore count in every folder listing below.
class TableExport : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = freshFolder();
        ASSERT_TRUE(dir->isValid());
        // The widths chosen here come back in the expected values of the tests: 8 + 10 + 8 + 1 + 5
        // + 1 makes 33 bytes for a record without its memo. Changing a field means changing the
        // field list, the cell columns and the text lines too.
        auto made = Table::create(dir->filePath(QStringLiteral("perdata.dbf")),
                                  {FieldDef::text(QStringLiteral("st_no"), 8),
                                   FieldDef::text(QStringLiteral("p_name"), 10),
                                   FieldDef::date(QStringLiteral("p_birth")),
                                   FieldDef::number(QStringLiteral("p_sex"), 1),
                                   FieldDef::number(QStringLiteral("p_score"), 5, 1),
                                   FieldDef::logical(QStringLiteral("p_mark")),
                                   FieldDef::memo(QStringLiteral("p_note"))});
        ASSERT_TRUE(made.ok()) << S(made.status().toString());
        table = std::move(*made);
        for (const Student& st : kStudents) {
            auto r = table->blankRecord();
            ASSERT_OK(r.setText(u"st_no", st.number));
            ASSERT_OK(r.setText(u"p_name", big5(st.name)));
            ASSERT_OK(r.setDate(u"p_birth", st.birth));
            ASSERT_OK(r.setNumber(u"p_sex", st.sex));
            ASSERT_OK(r.setNumber(u"p_score", st.score));
            ASSERT_OK(r.setLogical(u"p_mark", st.mark));
            ASSERT_OK(r.setMemo(u"p_note", big5(st.note)));
            Result<RecNo> n = table->append(r);
            ASSERT_TRUE(n.ok()) << S(n.status().toString());
            // The mark is set afterwards because it needs the record number that append returns;
            // the record stays in the table under its number.
            if (st.deleted) {
                ASSERT_OK(table->setDeleted(*n, true));
            }
        }
    }

    // Only builds a path in the test's folder; nothing is created.
    QString target(const char* name) const { return dir->filePath(QString::fromUtf8(name)); }

    // Declared before the table so that it is destroyed after it: the table is gone before the
    // folder and its files are removed.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Table> table;
    // As seen under a filter that leaves 林小美 out, in descending number order; the
    // deleted record slipped in is passed over, as every read passes it over.
    const std::vector<RecNo> seen{4, 3, 1};
};

// Of the rows 4, 3, 1 the deleted 4 is dropped, which leaves 王大同 first and 許功成 second, the reverse
// of their stored order. An export that walked the table instead of the list would fail here.
TEST_F(TableExport, DbaseThreeTableWithItsMemosReadsBackInTheOrderSeen) {
    const QString path = target("DATA1.dbf");
    ASSERT_OK(exportRows(*table, seen, ExportKind::Dbase, path));
    // The memos go to a .dbt beside the new table, while the source keeps its .fpt; the exact list
    // also shows that nothing else was left behind.
    EXPECT_EQ(folderEntries(dir->path()),
              (QStringList{QStringLiteral("DATA1.dbf"), QStringLiteral("DATA1.dbt"),
                           QStringLiteral("perdata.dbf"), QStringLiteral("perdata.fpt")}));

    const QJsonObject db = runPythonReader(QStringLiteral("read_dbf.py"), {path});
    // Checked first because a missing key in a QJsonObject reads as 0, false or an empty string.
    // Without this stop a failed reader would satisfy checks such as "deleted" being 0.
    ASSERT_FALSE(db.contains(QStringLiteral("error"))) << S(db[QStringLiteral("error")].toString());
    EXPECT_EQ(db[QStringLiteral("version")].toInt(), 0x83) << "dBASE III with memo";
    EXPECT_EQ(db[QStringLiteral("codepage")].toInt(), 0x78);
    EXPECT_EQ(db[QStringLiteral("deleted")].toInt(), 0);
    // Lengths and decimals are those given in SetUp, but the names come back in capitals. A dBASE
    // III date is eight digits, and a memo field holds a ten-character block number pointing into
    // the .dbt, hence 8 and 10.
    const struct {
        const char* name;
        const char* type;
        int length, decimal;
    } fields[] = {{"ST_NO", "C", 8, 0},  {"P_NAME", "C", 10, 0}, {"P_BIRTH", "D", 8, 0},
                  {"P_SEX", "N", 1, 0},  {"P_SCORE", "N", 5, 1}, {"P_MARK", "L", 1, 0},
                  {"P_NOTE", "M", 10, 0}};
    const QJsonArray got = db[QStringLiteral("fields")].toArray();
    // Stops on a wrong count, so that the loop never pairs a field with the wrong expectation.
    ASSERT_EQ(got.size(), 7);
    for (int i = 0; i < 7; ++i) {
        const QJsonObject f = got[i].toObject();
        EXPECT_EQ(S(f[QStringLiteral("name")].toString()), fields[i].name);
        EXPECT_EQ(S(f[QStringLiteral("type")].toString()), fields[i].type) << fields[i].name;
        EXPECT_EQ(f[QStringLiteral("length")].toInt(), fields[i].length) << fields[i].name;
        EXPECT_EQ(f[QStringLiteral("decimal")].toInt(), fields[i].decimal) << fields[i].name;
    }
    const QJsonArray records = db[QStringLiteral("records")].toArray();
    ASSERT_EQ(records.size(), 2);
    const QJsonObject wang = records[0].toObject();
    const QJsonObject hsu = records[1].toObject();
    EXPECT_EQ(S(wang[QStringLiteral("ST_NO")].toString()), "15301103");
    EXPECT_EQ(S(wang[QStringLiteral("P_NOTE")].toString()), "功課");
    EXPECT_EQ(S(wang[QStringLiteral("P_BIRTH")].toString()), "2000-01-01");
    EXPECT_FALSE(wang[QStringLiteral("P_MARK")].toBool());
    EXPECT_EQ(S(hsu[QStringLiteral("P_NAME")].toString()), "許功成");
    EXPECT_EQ(S(hsu[QStringLiteral("P_NOTE")].toString()), "家長：許先生\r\n電話 02-2345");
    // 85.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(hsu[QStringLiteral("P_SCORE")].toDouble(), 85.5);
    EXPECT_EQ(hsu[QStringLiteral("P_SEX")].toInt(), 1);
    EXPECT_TRUE(hsu[QStringLiteral("P_MARK")].toBool());
}

// The heading takes row 0, so two live records make three rows, with 王大同 in row 1 and 許功成 in row
// 2.
TEST_F(TableExport, WorkbookHasTheFieldNamesFirstThenOneRowPerRecordSeen) {
    const QString path = target("DATA1.xls");
    ASSERT_OK(exportRows(*table, seen, ExportKind::Excel, path));
    const QJsonObject book = runPythonReader(QStringLiteral("read_xls.py"), {path});
    ASSERT_FALSE(book.contains(QStringLiteral("error")))
        << S(book[QStringLiteral("error")].toString());
    EXPECT_EQ(book[QStringLiteral("biff")].toInt(), 50);
    // An Excel 5.0 workbook keeps its text as bytes and names their code page in the file; 950 is
    // Big5, and with another value a reader would decode the names wrongly.
    EXPECT_EQ(book[QStringLiteral("codepage")].toInt(), 950);
    const QJsonObject sheet = book[QStringLiteral("sheets")].toArray()[0].toObject();
    // The sheet is named after the file without its extension.
    EXPECT_EQ(S(sheet[QStringLiteral("name")].toString()), "DATA1");
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3);
    // In these helpers r counts the heading as row 0 and c follows the field order of SetUp; "v"
    // is the cell's value and "t" the kind the reader saw.
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toObject(); };
    auto text = [&](int r, int c) { return S(cell(r, c)[QStringLiteral("v")].toString()); };
    auto kind = [&](int r, int c) { return S(cell(r, c)[QStringLiteral("t")].toString()); };

    const char* names[] = {"st_no", "p_name", "p_birth", "p_sex", "p_score", "p_mark", "p_note"};
    ASSERT_EQ(rows[0].toArray().size(), 7);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(text(0, c), names[c]);
    }
    EXPECT_EQ(text(1, 0), "15301103");
    EXPECT_EQ(kind(1, 0), "text");
    EXPECT_EQ(text(1, 1), "王大同");
    // Excel stores a date as a number with a date format, so this kind shows that the format was
    // written along with the value.
    EXPECT_EQ(kind(1, 2), "date");
    EXPECT_EQ(text(1, 2), "2000-01-01");
    EXPECT_EQ(kind(1, 4), "number");
    EXPECT_EQ(cell(1, 4)[QStringLiteral("v")].toDouble(), 60.0);
    // The kind is checked because toBool() gives false for anything that is not a boolean, which
    // would let the next check pass by itself.
    EXPECT_EQ(kind(1, 5), "bool");
    EXPECT_FALSE(cell(1, 5)[QStringLiteral("v")].toBool());
    EXPECT_EQ(text(1, 6), "功課");
    EXPECT_EQ(text(2, 0), "15301101");
    EXPECT_EQ(text(2, 1), "許功成");
    EXPECT_EQ(cell(2, 3)[QStringLiteral("v")].toDouble(), 1.0);
    EXPECT_EQ(cell(2, 4)[QStringLiteral("v")].toDouble(), 85.5);
    EXPECT_TRUE(cell(2, 5)[QStringLiteral("v")].toBool());
    EXPECT_EQ(text(2, 6), "家長：許先生\r\n電話 02-2345");
}

// Each Big5 character takes two bytes, so 王大同 is 6 bytes and gets 4 blanks to fill its 10. Numbers
// are set to the right: 60 at width 5 with one decimal becomes " 60.0". A line is thus 33 bytes
// plus CR LF, and there is no line for the deleted record.
TEST_F(TableExport, TextFileIsEveryFieldAtItsWidthLineByLine) {
    const QString path = target("DATA1.txt");
    ASSERT_OK(exportRows(*table, seen, ExportKind::Text, path));
    // The memo has no width and is left out; dates are eight digits.
    const QByteArray expected = QByteArray("15301103") + big5("王大同") + "    " + "20000101" +
                                "1" + " 60.0" + "F" + "\r\n" + "15301101" + big5("許功成") +
                                "    " + "19990228" + "1" + " 85.5" + "T" + "\r\n";
    // Compared as hex so that a failure prints readable bytes rather than broken Big5.
    EXPECT_EQ(fileBytes(path).toHex(' '), expected.toHex(' '));
    // The expected line above is made with big5(), so this pins the bytes of 許功 independently of
    // that helper.
    EXPECT_TRUE(fileBytes(path).contains("\xB3\x5C\xA5\x5C"));
}

// A result cursor lives in memory; its export must still reach the disk.
TEST_F(TableExport, AResultCursorHeldInMemoryIsWrittenToTheDisk) {
    auto made = lumhold::engine::Cursor::createInMemory(
        QStringLiteral("result"),
        {FieldDef::text(QStringLiteral("st_no"), 8), FieldDef::text(QStringLiteral("p_name"), 10),
         FieldDef::memo(QStringLiteral("p_note"))});
    ASSERT_TRUE(made.ok()) << S(made.status().toString());
    // The first star opens the Result and the second the pointer inside it; `made` must stay alive
    // as long as this reference is used.
    lumhold::engine::Cursor& result = **made;
    // Appends 王大同 and then 許功成, so the order of the cursor itself is the one expected in all three
    // files.
    for (int i : {2, 0}) {
        auto r = result.blankRecord();
        ASSERT_OK(r.setText(u"st_no", kStudents[i].number));
        ASSERT_OK(r.setText(u"p_name", big5(kStudents[i].name)));
        ASSERT_OK(r.setMemo(u"p_note", big5(kStudents[i].note)));
        ASSERT_TRUE(result.append(r).ok());
    }
    const std::vector<RecNo> rows = *result.rows();
    // The three files share a base name and differ only in what exportExtension gives, which
    // includes the dot.
    for (ExportKind kind : {ExportKind::Dbase, ExportKind::Excel, ExportKind::Text}) {
        ASSERT_OK(exportRows(result.table(), rows, kind, target("RESULT") + exportExtension(kind)));
    }
    EXPECT_EQ(fileBytes(target("RESULT.txt")), QByteArray("15301103") + big5("王大同") +
                                                   "    \r\n" + "15301101" + big5("許功成") +
                                                   "    \r\n");
    const QJsonObject db = runPythonReader(QStringLiteral("read_dbf.py"), {target("RESULT.dbf")});
    const QJsonArray records = db[QStringLiteral("records")].toArray();
    // A reader that failed gives no records, so the count stops the test and prints the reader's
    // message.
    ASSERT_EQ(records.size(), 2) << S(db[QStringLiteral("error")].toString());
    EXPECT_EQ(S(records[0].toObject()[QStringLiteral("P_NOTE")].toString()), "功課");
    EXPECT_EQ(S(records[1].toObject()[QStringLiteral("P_NAME")].toString()), "許功成");
    // Only the four exported files join the source table's two: the cursor leaves no file of its
    // own.
    EXPECT_EQ(folderEntries(dir->path()),
              (QStringList{QStringLiteral("RESULT.dbf"), QStringLiteral("RESULT.dbt"),
                           QStringLiteral("RESULT.txt"), QStringLiteral("RESULT.xls"),
                           QStringLiteral("perdata.dbf"), QStringLiteral("perdata.fpt")}));
}

// An empty list is a valid request, not an error: the table has no records, the workbook only its
// heading row and the text no bytes at all.
TEST_F(TableExport, NoRowsSeenStillWritesTheFile) {
    for (ExportKind kind : {ExportKind::Dbase, ExportKind::Excel, ExportKind::Text}) {
        const QString path = target("EMPTY") + exportExtension(kind);
        ASSERT_OK(exportRows(*table, {}, kind, path));
        // Needed beside the empty comparison below, since fileBytes cannot tell a missing file
        // from an empty one.
        EXPECT_TRUE(QFileInfo::exists(path)) << S(path);
    }
    EXPECT_EQ(fileBytes(target("EMPTY.txt")), QByteArray());
    const QJsonObject book = runPythonReader(QStringLiteral("read_xls.py"), {target("EMPTY.xls")});
    const QJsonArray rows =
        book[QStringLiteral("sheets")].toArray()[0].toObject()[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 1) << "only the field names";
    const QJsonObject db = runPythonReader(QStringLiteral("read_dbf.py"), {target("EMPTY.dbf")});
    EXPECT_EQ(db[QStringLiteral("records")].toArray().size(), 0);
}

// Record 1 exists and 99 does not, the table having four, so the list turns bad only after a good
// row. An export writing straight into its target could by then have spoiled the earlier file.
TEST_F(TableExport, AFailedExportLeavesTheEarlierFileAsItWas) {
    for (ExportKind kind : {ExportKind::Dbase, ExportKind::Excel, ExportKind::Text}) {
        const QString path = target("DATA1") + exportExtension(kind);
        ASSERT_OK(exportRows(*table, seen, kind, path));
        const QByteArray before = fileBytes(path);
        // A row that is not in the table, as a stale list of rows would give.
        const Status s = exportRows(*table, {1, 99}, kind, path);
        EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument) << S(path);
        // The message may name either the source table or the target file, so both are accepted.
        EXPECT_TRUE(s.message().contains(QStringLiteral("perdata.dbf")) ||
                    s.message().contains(path))
            << S(s.message());
        EXPECT_EQ(fileBytes(path), before) << S(path);
    }
    // The six are DATA1 as .dbf, .dbt, .xls and .txt, and the source's perdata.dbf and
    // perdata.fpt.
    EXPECT_EQ(folderEntries(dir->path()).size(), 6) << "no temporary file left";
}

}  // namespace
