// The Excel 5.0 workbook of the export, read back by xlrd: the field names in the
// first row, one row per record, Big5 text (trail bytes 0x5C included), numbers,
// dates and logical values; the format's limits give an error and no file.
#include "output/biff5.h"

#include "readers.h"
#include "support/big5.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>

using namespace lumhold::output;
using lumhold::testing::folderEntries;
using lumhold::testing::freshFolder;
using lumhold::testing::runPythonReader;
using lumhold::testing::S;
using lumhold::text::Result;
using lumhold::text::Status;

namespace {

using lumhold::testsupport::big5;

// Three students of a class as the student data form's table holds them; 許功成's
// name carries two trail bytes 0x5C (許 B3 5C, 功 A5 5C).
RowList students() {
    RowList rows;
    rows.cols = {
        {"ST_NO", ColumnKind::Text, 8},     {"P_NAME", ColumnKind::Text, 10},
        {"P_BIRTH", ColumnKind::Date, 8},   {"P_SEX", ColumnKind::Number, 1},
        {"P_MARK", ColumnKind::Logical, 1}, {big5(QStringLiteral("備註")), ColumnKind::Text, 20}};
    rows.rows = {
        {QByteArray("15301101"), big5(QStringLiteral("許功成    ")), QDate(1999, 2, 28), 1.0, true,
         big5(QStringLiteral("C:\\路徑\\功課"))},
        {QByteArray("15301102"), big5(QStringLiteral("林小美")), QDate(), 2.0, false,
         std::monostate{}},
        {QByteArray("15301103"), QByteArray("          "), QDate(2026, 3, 15), 0.5,
         std::monostate{}, QByteArray("")},
    };
    return rows;
}

QJsonObject readXls(const QString& path) {
    QJsonObject book = runPythonReader(QStringLiteral("read_xls.py"), {path});
    EXPECT_FALSE(book.contains(QStringLiteral("error")))
        << S(book.value(QStringLiteral("error")).toString());
    return book;
}

QJsonObject cellAt(const QJsonObject& book, int row, int col) {
    return book.value(QStringLiteral("sheets"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("rows"))
        .toArray()
        .at(row)
        .toArray()
        .at(col)
        .toObject();
}

std::string kindAt(const QJsonObject& book, int row, int col) {
    return S(cellAt(book, row, col).value(QStringLiteral("t")).toString());
}

std::string textAt(const QJsonObject& book, int row, int col) {
    return S(cellAt(book, row, col).value(QStringLiteral("v")).toString());
}

class Biff5Export : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = freshFolder();
        ASSERT_TRUE(dir->isValid());
        path = dir->filePath(QStringLiteral("DATA1.xls"));
    }
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

TEST_F(Biff5Export, StudentsReadBackWithNamesBig5TextNumbersDatesAndLogicals) {
    RowList rows = students();
    Result<Biff5Summary> written = writeBiff5(path, rows, {big5(QStringLiteral("學生資料")), true});
    ASSERT_TRUE(written.ok()) << S(written.status().toString());
    EXPECT_EQ(written->rows, 3);
    EXPECT_EQ(written->cutTexts, 0);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(8).toHex(), QByteArray("d0cf11e0a1b11ae1")) << "not an OLE2 compound file";
    EXPECT_EQ(folderEntries(dir->path()), QStringList{QStringLiteral("DATA1.xls")});

    const QJsonObject book = readXls(path);
    EXPECT_EQ(book.value(QStringLiteral("biff")).toInt(), 50);
    EXPECT_EQ(book.value(QStringLiteral("codepage")).toInt(), 950);
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(S(sheets[0].toObject().value(QStringLiteral("name")).toString()), "學生資料");
    EXPECT_EQ(sheets[0].toObject().value(QStringLiteral("rows")).toArray().size(), 4);

    const char* names[] = {"ST_NO", "P_NAME", "P_BIRTH", "P_SEX", "P_MARK", "備註"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(textAt(book, 0, c), names[c]);
    }
    EXPECT_EQ(textAt(book, 1, 0), "15301101");
    EXPECT_EQ(kindAt(book, 1, 0), "text");
    // The trailing blanks of the field are gone; the 0x5C trail bytes are still part
    // of their characters (a reader taking them for backslashes would break them).
    EXPECT_EQ(textAt(book, 1, 1), "許功成");
    EXPECT_EQ(textAt(book, 1, 5), "C:\\路徑\\功課");
    EXPECT_EQ(kindAt(book, 1, 2), "date");
    EXPECT_EQ(textAt(book, 1, 2), "1999-02-28");
    EXPECT_EQ(kindAt(book, 1, 3), "number");
    EXPECT_EQ(cellAt(book, 1, 3).value(QStringLiteral("v")).toDouble(), 1.0);
    EXPECT_EQ(kindAt(book, 1, 4), "bool");
    EXPECT_TRUE(cellAt(book, 1, 4).value(QStringLiteral("v")).toBool());
    EXPECT_FALSE(cellAt(book, 2, 4).value(QStringLiteral("v")).toBool());
    // An empty date, a blank text and missing values are empty cells.
    EXPECT_EQ(kindAt(book, 2, 2), "empty");
    EXPECT_EQ(kindAt(book, 2, 5), "empty");
    EXPECT_EQ(kindAt(book, 3, 1), "empty");
    EXPECT_EQ(kindAt(book, 3, 4), "empty");
    EXPECT_EQ(kindAt(book, 3, 5), "empty");
    EXPECT_EQ(textAt(book, 3, 2), "2026-03-15");
    EXPECT_EQ(cellAt(book, 3, 3).value(QStringLiteral("v")).toDouble(), 0.5);
}

TEST_F(Biff5Export, KeepsBlanksWhenAsked) {
    RowList rows = students();
    Biff5Options options;
    options.trimTrailingBlanks = false;
    ASSERT_TRUE(writeBiff5(path, rows, options).ok());
    const QJsonObject book = readXls(path);
    EXPECT_EQ(S(book.value(QStringLiteral("sheets"))
                    .toArray()[0]
                    .toObject()
                    .value(QStringLiteral("name"))
                    .toString()),
              "Sheet1");
    EXPECT_EQ(textAt(book, 1, 1), "許功成    ");
    EXPECT_EQ(textAt(book, 3, 1), "          ");
}

TEST_F(Biff5Export, ALongTextIsCutAt255BytesWithoutSplittingACharacter) {
    RowList rows;
    rows.cols = {{"MEMO", ColumnKind::Text, 0}};
    // One ASCII byte, then 150 two-byte characters: byte 255 would be the first half
    // of the 128th character.
    QString memo = QStringLiteral("x") + QString(150, QChar(u'功'));
    rows.rows = {{big5(memo)}};
    Result<Biff5Summary> written = writeBiff5(path, rows);
    ASSERT_TRUE(written.ok()) << S(written.status().toString());
    EXPECT_EQ(written->cutTexts, 1);
    EXPECT_EQ(textAt(readXls(path), 1, 0), S(QStringLiteral("x") + QString(127, QChar(u'功'))));
}

TEST_F(Biff5Export, ATableBeyondTheFormatsLimitsWritesNothing) {
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    RowList many;
    many.cols = {{"N", ColumnKind::Number, 0}};
    many.rows.assign(16383, {1.0});
    RowList most = many;
    Result<QByteArray> fits = biff5Stream(most);
    EXPECT_TRUE(fits.ok()) << S(fits.status().toString());
    many.rows.push_back({1.0});
    RowList wide;
    for (int c = 0; c < 257; ++c) {
        wide.cols.push_back({"F" + QByteArray::number(c), ColumnKind::Text, 0});
    }
    for (RowList* rows : {&many, &wide}) {
        Result<Biff5Summary> r = writeBiff5(path, *rows);
        EXPECT_EQ(r.status().kind(), Status::Kind::Unsupported);
    }
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier export"));
    EXPECT_EQ(folderEntries(dir->path()), QStringList{QStringLiteral("DATA1.xls")});
}

TEST_F(Biff5Export, ValuesThatDoNotFitTheirColumnAreRefused) {
    RowList wrongKind;
    wrongKind.cols = {{"D", ColumnKind::Date, 8}};
    wrongKind.rows = {{QByteArray("20260315")}};
    RowList wrongCount;
    wrongCount.cols = {{"A", ColumnKind::Text, 1}, {"B", ColumnKind::Text, 1}};
    wrongCount.rows = {{QByteArray("a")}};
    RowList noColumns;
    for (RowList* rows : {&wrongKind, &wrongCount, &noColumns}) {
        EXPECT_EQ(writeBiff5(path, *rows).status().kind(), Status::Kind::InvalidArgument);
    }
    RowList badSheet = students();
    EXPECT_EQ(writeBiff5(path, badSheet, {"a/b", true}).status().kind(),
              Status::Kind::InvalidArgument);
    EXPECT_TRUE(folderEntries(dir->path()).isEmpty());
}

// A source whose second row cannot be read, as a damaged table gives.
class FailingRows : public RowSource {
  public:
    std::vector<ExportColumn> columns() const override { return {{"A", ColumnKind::Text, 1}}; }
    Result<bool> next(std::vector<ExportValue>& row) override {
        if (n_++ == 0) {
            row = {QByteArray("a")};
            return true;
        }
        return Status::corruption(QStringLiteral("scou.dbf: record 2 is damaged"));
    }

  private:
    int n_ = 0;
};

TEST_F(Biff5Export, ASourceThatFailsMidwayLeavesNoFile) {
    FailingRows rows;
    Result<Biff5Summary> r = writeBiff5(path, rows);
    EXPECT_EQ(r.status().kind(), Status::Kind::Corruption);
    EXPECT_TRUE(r.status().message().contains(QStringLiteral("scou.dbf")));
    EXPECT_TRUE(folderEntries(dir->path()).isEmpty());
}

TEST_F(Biff5Export, AnExistingFileIsReplaced) {
    for (int run = 0; run < 2; ++run) {
        RowList rows;
        rows.cols = {{"N", ColumnKind::Number, 0}};
        rows.rows = {{double(run + 1)}};
        ASSERT_TRUE(writeBiff5(path, rows).ok());
    }
    EXPECT_EQ(cellAt(readXls(path), 1, 0).value(QStringLiteral("v")).toDouble(), 2.0);
}

}  // namespace
