// The real spreadsheet output: a copy of a template made by another program is filled
// and read back by openpyxl (values, sheet names, formula, fonts, widths, print
// settings); the template stays as it was and a failure leaves no file behind.
#include "output/ooxml_spreadsheet.h"

#include "readers.h"
#include "text/clock.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <zip.h>

#include <functional>

using namespace lumhold::output;
using lumhold::testing::folderEntries;
using lumhold::testing::freshFolder;
using lumhold::testing::runPythonReader;
using lumhold::testing::S;

namespace {

// Stands in for the desktop's spreadsheet program.
class FakeViewer : public WorkbookViewer {
  public:
    // Set to false to play a program that can't be started.
    bool opens = true;
    QStringList viewed;

    // The path is noted before the answer is chosen, so a refused attempt is counted in `viewed`
    // as well.
    Status view(const QString& path) override {
        viewed << path;
        return opens ? Status() : Status::ioError(QStringLiteral("cannot be started"));
    }
};

// The SHA-256 of a file's content, used to show that filling a copy leaves the template unchanged.
// A file that can't be opened gives an empty array.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Names are compared exactly, case included. A missing sheet gives an empty object, from which
// later lookups read empty texts and zeros, so a check for real content fails instead of crashing.
QJsonObject sheetNamed(const QJsonObject& book, const QString& name) {
    for (const auto& s : book[QStringLiteral("sheets")].toArray()) {
        if (s.toObject()[QStringLiteral("name")].toString() == name) {
            return s.toObject();
        }
    }
    return {};
}

// The reader keys its cells by A1 name. A cell it did not report comes back as an empty object.
QJsonObject cellOf(const QJsonObject& sheet, const char* cell) {
    return sheet[QStringLiteral("cells")].toObject()[QString::fromLatin1(cell)].toObject();
}

// A column without a reported width gives 0, so a lower bound in a test also proves that a width
// was written.
double widthOf(const QJsonObject& sheet, const char* column) {
    return sheet[QStringLiteral("widths")].toObject()[QString::fromLatin1(column)].toDouble();
}

// Keeps the order in which the reader lists the sheets, so comparing the list checks their order
// as well as their names.
QStringList sheetNames(const QJsonObject& book) {
    QStringList out;
    for (const auto& s : book[QStringLiteral("sheets")].toArray()) {
        out << s.toObject()[QStringLiteral("name")].toString();
    }
    return out;
}

// Evaluates the call once and, on failure, prints its source text and the status. ASSERT_TRUE
// returns from the function it stands in, so the macro fits just functions that return void. The
// do-while makes it a single statement.
#define ASSERT_OK(expr)                                            \
    do {                                                           \
        const Status s_ = (expr);                                  \
        ASSERT_TRUE(s_.ok()) << #expr << ": " << S(s_.toString()); \
    } while (0)

// The template is made once for the whole suite by a Python script, since the tests just read it.
// Each test gets its own folder, viewer and clock, so files and names left by one test can't
// affect another.
class TemplateFill : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // release() hands the folder to a plain static pointer. TearDownTestSuite deletes it, and
        // the QTemporaryDir destructor then removes the files.
        templates_ = freshFolder().release();
        const QJsonObject made =
            runPythonReader(QStringLiteral("make_template.py"),
                            {templates_->filePath(QStringLiteral("clstat.xltx"))});
        ASSERT_FALSE(made.contains(QStringLiteral("error")))
            << S(made.value(QStringLiteral("error")).toString());
    }
    static void TearDownTestSuite() {
        delete templates_;
        templates_ = nullptr;
    }

    void SetUp() override {
        out_ = freshFolder();
        ASSERT_TRUE(out_->isValid());
        templatePath = templates_->filePath(QStringLiteral("clstat.xltx"));
        // Taken before the test does anything, for comparison after the fill.
        templateDigest = digest(templatePath);
        // Just a path at this point: the folder is not created here. Tests can therefore show that
        // a failed run wrote nothing by checking that it still doesn't exist.
        outFolder = out_->filePath(QStringLiteral("輸出"));
    }

    QJsonObject readBack(const QString& path) {
        QJsonObject book = runPythonReader(QStringLiteral("read_xlsx.py"), {path});
        // EXPECT and not ASSERT, because a function that returns a value can't use ASSERT. After
        // an error the caller goes on with a book that holds no sheets to find.
        EXPECT_FALSE(book.contains(QStringLiteral("error")))
            << S(book.value(QStringLiteral("error")).toString());
        return book;
    }

    static QTemporaryDir* templates_;
    // Replaced in SetUp and destroyed with the fixture, which removes the test's files, saved
    // workbooks included.
    std::unique_ptr<QTemporaryDir> out_;
    QString templatePath;
    QByteArray templateDigest;
    QString outFolder;
    FakeViewer viewer;
    // It is not passed to OoxmlSpreadsheet, yet its time appears in the file names as
    // 20260315-143012. With the time fixed, the names can be compared exactly.
    lumhold::text::PinnedClock clock{QDateTime(QDate(2026, 3, 15), QTime(14, 30, 12))};
};

QTemporaryDir* TemplateFill::templates_ = nullptr;

TEST_F(TemplateFill, TwoClassesFillTheirSheetsAndReadBackAsWritten) {
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    // No workbook exists yet, so there is nothing to open. The check further down that the viewer
    // was called once covers this call too.
    ASSERT_OK(xl.show());
    ASSERT_OK(xl.addWorkbook(templatePath));

    // The default names are spelled with a capital S; the print asks for "sheet1".
    ASSERT_OK(xl.selectSheet(unitSheetName(1)));
    ASSERT_OK(xl.renameSheet(QStringLiteral("資一甲")));
    ASSERT_OK(xl.writeCell(1, 1, QStringLiteral("一一五學年度第一學期班級人數統計表")));
    const struct {
        const char* dept;
        const char* code;
        double boys, girls;
    } rows[] = {{"301", "15301111", 20, 18}, {"301", "15301121", 22, 0}, {"302", "15302111", 0, 3}};
    // Rows 1 and 2 hold the title and the headings, so the three classes fill rows 3 to 5 and the
    // totals go to row 6.
    int r = 3;
    for (const auto& row : rows) {
        ASSERT_OK(xl.writeCell(r, 1, QString::fromLatin1(row.dept)));
        ASSERT_OK(xl.writeCell(r, 3, QString::fromLatin1(row.code)));
        // The blanks at the end belong to the name and must come back unchanged. XML readers may
        // drop them unless the text is marked to keep its space.
        ASSERT_OK(xl.writeCell(r, 4, QStringLiteral("資訊一甲  ")));
        ASSERT_OK(xl.writeCell(r, 5, row.boys));
        ASSERT_OK(xl.writeCell(r, 6, row.girls));
        ++r;
    }
    ASSERT_OK(xl.writeCell(QStringLiteral("D6"), QStringLiteral("合計")));
    // Three rows above row 6 gives E3:E5. The same call for column 6 gives F3:F5.
    ASSERT_OK(xl.writeSumFormula(6, 5, 3));
    ASSERT_OK(xl.writeSumFormula(6, 6, 3));
    ASSERT_OK(xl.fitColumns(QStringLiteral("c:c")));
    ASSERT_OK(xl.fitColumns(QStringLiteral("a:a")));
    // A template heading overwritten keeps its bold format.
    ASSERT_OK(xl.writeCell(2, 2, QStringLiteral("年")));

    ASSERT_OK(xl.selectSheet(QStringLiteral("SHEET2")));
    ASSERT_OK(xl.renameSheet(QStringLiteral("資一乙")));
    // Applies to the selected sheet. The first sheet is checked below to still have its own font
    // in A1.
    ASSERT_OK(xl.setFont(QStringLiteral("細明體"), 9));
    ASSERT_OK(xl.writeCell(3, 3, QStringLiteral("15301211")));
    ASSERT_OK(xl.show());

    ASSERT_EQ(viewer.viewed.size(), 1);
    const QString saved = xl.savedPath();
    EXPECT_EQ(viewer.viewed[0], saved);
    EXPECT_EQ(S(QFileInfo(saved).fileName()), "clstat_20260315-143012.xlsx");
    // One entry in the folder also means that no working file was left beside the result.
    EXPECT_EQ(folderEntries(outFolder), QStringList{QFileInfo(saved).fileName()});
    EXPECT_EQ(digest(templatePath), templateDigest) << "the template was changed";

    const QJsonObject book = readBack(saved);
    EXPECT_EQ(sheetNames(book), (QStringList{QStringLiteral("資一甲"), QStringLiteral("資一乙"),
                                             QStringLiteral("Sheet3")}));
    // A template and a workbook differ in the content type of the main part. A copy that kept the
    // template's type would not be an ordinary .xlsx.
    EXPECT_EQ(S(book[QStringLiteral("workbookType")].toString()), "spreadsheetml.sheet.main+xml");
    // This part lists the cells that hold formulas. A list carried over from a template would no
    // longer match once formulas are added or overwritten, and spreadsheet programs can do without
    // it.
    EXPECT_FALSE(
        book[QStringLiteral("entries")].toArray().contains(QStringLiteral("xl/calcChain.xml")));
    // The workbook opens on the sheet selected last, the only one selected.
    EXPECT_EQ(S(book[QStringLiteral("active")].toString()), "資一乙");
    EXPECT_FALSE(sheetNamed(book, QStringLiteral("資一甲"))[QStringLiteral("selected")].toBool());
    EXPECT_TRUE(sheetNamed(book, QStringLiteral("資一乙"))[QStringLiteral("selected")].toBool());

    const QJsonObject first = sheetNamed(book, QStringLiteral("資一甲"));
    EXPECT_EQ(S(cellOf(first, "A1")[QStringLiteral("value")].toString()),
              "一一五學年度第一學期班級人數統計表");
    EXPECT_EQ(S(cellOf(first, "A1")[QStringLiteral("font")].toString()), "標楷體");
    // The code was written as text and must stay text. toString() on a JSON number gives an empty
    // string, so a code stored as a number would fail here.
    EXPECT_EQ(S(cellOf(first, "C4")[QStringLiteral("value")].toString()), "15301121");
    EXPECT_EQ(S(cellOf(first, "D3")[QStringLiteral("value")].toString()), "資訊一甲  ");
    // Whole numbers passed as double are read back as int, so 20 is stored without a fraction.
    EXPECT_EQ(S(cellOf(first, "E3")[QStringLiteral("type")].toString()), "int");
    EXPECT_EQ(cellOf(first, "E3")[QStringLiteral("value")].toInt(), 20);
    EXPECT_EQ(S(cellOf(first, "D6")[QStringLiteral("value")].toString()), "合計");
    EXPECT_EQ(S(cellOf(first, "E6")[QStringLiteral("value")].toString()), "=SUM(E3:E5)");
    EXPECT_EQ(S(cellOf(first, "F6")[QStringLiteral("value")].toString()), "=SUM(F3:F5)");
    EXPECT_EQ(S(cellOf(first, "B2")[QStringLiteral("value")].toString()), "年");
    EXPECT_TRUE(cellOf(first, "B2")[QStringLiteral("bold")].toBool());
    // A heading the fill never touched keeps the template's text.
    EXPECT_EQ(S(cellOf(first, "C2")[QStringLiteral("value")].toString()), "班級代碼");
    // A new cell in the column formatted as a whole takes its format.
    EXPECT_EQ(S(cellOf(first, "E4")[QStringLiteral("align")].toString()), "center");
    // A number from the template that the fill leaves alone. The formula on Sheet3 checked at the
    // end refers to this cell.
    EXPECT_EQ(cellOf(first, "H5")[QStringLiteral("value")].toInt(), 7);
    // Column C fits its widest text, the heading 班級代碼 (8 units at 12 points over an
    // 11-point default); the title merged across A1:F1 does not widen column A.
    EXPECT_GT(widthOf(first, "C"), 9.0);
    EXPECT_LT(widthOf(first, "C"), 12.0);
    EXPECT_GT(widthOf(first, "A"), 3.0);
    EXPECT_LT(widthOf(first, "A"), 7.0);
    // Column D was not among the fitted columns, so it keeps its width although long texts were
    // written into it.
    EXPECT_EQ(widthOf(first, "D"), 30.0);
    // Print settings stay, under the new name.
    EXPECT_EQ(S(first[QStringLiteral("printTitles")].toString()), "1:2");
    EXPECT_EQ(S(first[QStringLiteral("printArea")].toArray()[0].toString()), "$A$1:$F$40");
    EXPECT_EQ(S(first[QStringLiteral("orientation")].toString()), "landscape");
    EXPECT_EQ(first[QStringLiteral("merged")].toArray(), QJsonArray{QStringLiteral("A1:F1")});

    const QJsonObject second = sheetNamed(book, QStringLiteral("資一乙"));
    // A1, A2 and H5 were there before the font was set, while C3 was written afterwards. Both
    // kinds must have the new font.
    for (const char* cell : {"A1", "A2", "C3", "H5"}) {
        EXPECT_EQ(S(cellOf(second, cell)[QStringLiteral("font")].toString()), "細明體") << cell;
        EXPECT_EQ(cellOf(second, cell)[QStringLiteral("size")].toDouble(), 9.0) << cell;
    }
    // Only the font's name and size change; a bold heading stays bold.
    EXPECT_TRUE(cellOf(second, "A2")[QStringLiteral("bold")].toBool());
    // Sheet3 was never selected, yet its formula must follow the new name of the first sheet. Left
    // with the old name, it would refer to a sheet that no longer exists.
    EXPECT_EQ(S(sheetNamed(book, QStringLiteral("Sheet3"))[QStringLiteral("cells")]
                    .toObject()[QStringLiteral("H6")]
                    .toObject()[QStringLiteral("value")]
                    .toString()),
              "='資一甲'!H5*2");
}

TEST_F(TemplateFill, BlankWorkbookTakesTheFontAndFitsItsColumns) {
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    // With no template the workbook starts with a single sheet, Sheet1, and the file name begins
    // with 活頁簿 in place of a template's name.
    ASSERT_OK(xl.addWorkbook(std::nullopt));
    ASSERT_OK(xl.setFont(QStringLiteral("細明體"), 9));
    ASSERT_OK(xl.writeCell(1, 1, QStringLiteral("代碼")));
    ASSERT_OK(xl.writeCell(1, 2, QStringLiteral("班級名稱")));
    ASSERT_OK(xl.writeCell(1, 3, QStringLiteral("頁次")));
    ASSERT_OK(xl.writeCell(2, 1, QStringLiteral("15301111")));
    ASSERT_OK(xl.writeCell(2, 2, QStringLiteral("資訊科一年甲班")));
    ASSERT_OK(xl.writeCell(2, 3, 1.0));
    ASSERT_OK(xl.fitColumns(QStringLiteral("a:c")));
    // Writing and fitting open nothing. The workbook reaches the viewer when show() is called.
    EXPECT_TRUE(viewer.viewed.isEmpty());
    ASSERT_OK(xl.show());
    ASSERT_EQ(viewer.viewed.size(), 1);
    EXPECT_EQ(S(QFileInfo(xl.savedPath()).fileName()), "活頁簿_20260315-143012.xlsx");

    const QJsonObject book = readBack(xl.savedPath());
    EXPECT_EQ(sheetNames(book), QStringList{QStringLiteral("Sheet1")});
    const QJsonObject sheet = sheetNamed(book, QStringLiteral("Sheet1"));
    EXPECT_EQ(S(cellOf(sheet, "B2")[QStringLiteral("value")].toString()), "資訊科一年甲班");
    EXPECT_EQ(cellOf(sheet, "C2")[QStringLiteral("value")].toInt(), 1);
    for (const char* cell : {"A1", "B2", "C2"}) {
        EXPECT_EQ(S(cellOf(sheet, cell)[QStringLiteral("font")].toString()), "細明體") << cell;
        EXPECT_EQ(cellOf(sheet, cell)[QStringLiteral("size")].toDouble(), 9.0) << cell;
    }
    // 14 units of 9-point text over the 12-point default, and so on.
    EXPECT_GT(widthOf(sheet, "B"), widthOf(sheet, "A"));
    EXPECT_GT(widthOf(sheet, "A"), widthOf(sheet, "C"));
    EXPECT_LT(widthOf(sheet, "B"), 14.0);
}

// The clock stands still, so both runs want the same file name. The second must step aside to "-2"
// and not replace the first.
TEST_F(TemplateFill, EveryRunLeavesItsOwnWorkbook) {
    QStringList saved;
    for (int run = 0; run < 2; ++run) {
        OoxmlSpreadsheet xl(outFolder, viewer);
        ASSERT_OK(xl.start());
        ASSERT_OK(xl.addWorkbook(templatePath));
        ASSERT_OK(xl.writeCell(3, 1, QStringLiteral("第%1次").arg(run + 1)));
        ASSERT_OK(xl.show());
        saved << QFileInfo(xl.savedPath()).fileName();
    }
    EXPECT_EQ(saved, (QStringList{QStringLiteral("clstat_20260315-143012.xlsx"),
                                  QStringLiteral("clstat_20260315-143012-2.xlsx")}));
    QStringList sorted = saved;
    // The run order is not the sorted order: a hyphen sorts before a full stop, so the "-2" file
    // comes first.
    sorted.sort();
    EXPECT_EQ(folderEntries(outFolder), sorted);
    // Without a sheet selected the active sheet of the template (Sheet2) is written.
    const QJsonObject book = readBack(QDir(outFolder).filePath(saved[0]));
    EXPECT_EQ(S(cellOf(sheetNamed(book, QStringLiteral("Sheet2")), "A3")[QStringLiteral("value")]
                    .toString()),
              "第1次");
}

// Writes `entries` (name, content) as a zip file.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries) {
    // The function returns void so that it can use ASSERT. A failure ends just this function, not
    // the test that called it.
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        // The last argument 0 tells libzip not to free the buffer. The bytes are not copied but
        // read at zip_close, so `entries` must live until then, as it does here.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        // On success the archive takes over the source, so it is not freed here.
        ASSERT_GE(zip_file_add(z, name, src, 0), 0);
    }
    // The file is written at this point. Until then the entries are just noted.
    ASSERT_EQ(zip_close(z), 0);
}

// Each file fails at a later stage of opening: not there, no zip, a zip without a workbook, a
// workbook part that breaks off inside a tag, and a real template cut in half. The error must name
// the path in each case, so the person knows which template to look at.
TEST_F(TemplateFill, UnreadableTemplatesAreNamedInTheError) {
    const QString missing = out_->filePath(QStringLiteral("none.xltx"));
    const QString notZip = out_->filePath(QStringLiteral("text.xltx"));
    const QString noWorkbook = out_->filePath(QStringLiteral("empty.xltx"));
    const QString badXml = out_->filePath(QStringLiteral("badxml.xltx"));
    const QString cut = out_->filePath(QStringLiteral("cut.xltx"));
    {
        // The inner block closes the file at its end, so the text is on disk before the template
        // is opened.
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a workbook");
    }
    writeZip(noWorkbook, {{"readme.txt", "x"}});
    writeZip(badXml,
             {{"[Content_Types].xml", "<Types/>"},
              {"_rels/.rels",
               "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
               "officeDocument/2006/relationships/officeDocument\" "
               "Target=\"xl/workbook.xml\"/></Relationships>"},
              {"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\""}});
    {
        QFile in(templatePath);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A zip keeps its directory of entries at the end, so the first half of the file has lost
        // it.
        f.write(all.left(all.size() / 2));
    }
    const struct {
        QString path;
        Status::Kind kind;
    } cases[] = {{missing, Status::Kind::NotFound},
                 {notZip, Status::Kind::Corruption},
                 {noWorkbook, Status::Kind::Corruption},
                 {badXml, Status::Kind::Corruption},
                 {cut, Status::Kind::Corruption}};
    for (const auto& c : cases) {
        OoxmlSpreadsheet xl(outFolder, viewer);
        ASSERT_OK(xl.start());
        const Status s = xl.addWorkbook(c.path);
        // A missing file is told apart from a damaged one, since the person has to do something
        // different about each.
        EXPECT_EQ(s.kind(), c.kind) << S(c.path) << ": " << S(s.toString());
        EXPECT_TRUE(s.message().contains(c.path)) << S(s.message());
        // A template that can't be opened leaves no workbook to publish, so show() has nothing to
        // do and succeeds. This differs from a fill that fails after the workbook was opened,
        // where show() must fail.
        ASSERT_OK(xl.show());
    }
    EXPECT_FALSE(QFileInfo::exists(outFolder));
}

// A template written by hand the way some programs write them: the SpreadsheetML
// namespace with a prefix, rows and cells whose addresses are implied by position,
// texts in the shared-strings part.
TEST_F(TemplateFill, PrefixedAndImpliedAddressesAreFilledInPlace) {
    const QString path = out_->filePath(QStringLiteral("roll.xltx"));
    // The parts also link to each other in two ways: the main part by a path from the root,
    // "/xl/workbook.xml", and the sheet by one relative to the workbook's folder,
    // "worksheets/s1.xml". The first row and its cells carry no address, so they are row 1, A1 and
    // B1, and there is no styles part.
    writeZip(
        path,
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/s1.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/strings.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
          "</Types>"},
         {"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<x:sheets><x:sheet name=\"SHEET1\" sheetId=\"1\" "
          "rel:id=\"a\"/></x:sheets></x:workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"a\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/worksheet\" Target=\"worksheets/s1.xml\"/>"
          "<Relationship Id=\"b\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
         {"xl/strings.xml",
          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<si><t>座號</t></si><si><r><t>學生</t></r><r><t>姓名姓名姓名</t></r></si></sst>"},
         {"xl/worksheets/s1.xml",
          "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<x:sheetData><x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c "
          "t=\"s\"><x:v>1</x:v></x:c></x:row>"
          "<x:row r=\"4\"><x:c><x:v>5</x:v></x:c></x:row></x:sheetData></x:worksheet>"}});
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    ASSERT_OK(xl.addWorkbook(path));
    ASSERT_OK(xl.selectSheet(unitSheetName(1)));
    // The sheet has just rows 1 and 4. Rows 2 and 3 must be put between them, because rows have to
    // stand in ascending order.
    ASSERT_OK(xl.writeCell(2, 1, QStringLiteral("01 ")));
    // The cell in row 4 has no address of its own but is the first in its row, so it is A4. The
    // text must replace its number 5, not add a second A4.
    ASSERT_OK(xl.writeCell(QStringLiteral("A4"), QStringLiteral("05 ")));
    ASSERT_OK(xl.writeCell(3, 3, 3.0));
    ASSERT_OK(xl.fitColumns(QStringLiteral("a:b")));
    // The archive has no styles part, so the font needs one to be made. It must also reach B1,
    // which was there before and was never written to.
    ASSERT_OK(xl.setFont(QStringLiteral("標楷體"), 14));
    ASSERT_OK(xl.show());

    const QJsonObject book = readBack(xl.savedPath());
    const QJsonObject sheet = sheetNamed(book, QStringLiteral("SHEET1"));
    EXPECT_EQ(S(book[QStringLiteral("workbookType")].toString()), "spreadsheetml.sheet.main+xml");
    EXPECT_EQ(S(cellOf(sheet, "A1")[QStringLiteral("value")].toString()), "座號");
    // The shared text is split into two runs, 學生 and 姓名姓名姓名, which must be joined in the cell and
    // in the measuring of the column.
    EXPECT_EQ(S(cellOf(sheet, "B1")[QStringLiteral("value")].toString()), "學生姓名姓名姓名");
    EXPECT_EQ(S(cellOf(sheet, "A2")[QStringLiteral("value")].toString()), "01 ");
    EXPECT_EQ(S(cellOf(sheet, "A4")[QStringLiteral("value")].toString()), "05 ");
    EXPECT_EQ(cellOf(sheet, "C3")[QStringLiteral("value")].toInt(), 3);
    EXPECT_EQ(S(cellOf(sheet, "B1")[QStringLiteral("font")].toString()), "標楷體");
    EXPECT_EQ(cellOf(sheet, "A4")[QStringLiteral("size")].toDouble(), 14.0);
    // The shared texts count: 學生姓名姓名姓名 is 16 units wide.
    EXPECT_GT(widthOf(sheet, "B"), 16.0);
    EXPECT_LT(widthOf(sheet, "A"), widthOf(sheet, "B"));
}

// The two ways a template fails to suit the classes: a name already given to another sheet, and
// more classes than sheets. The template has three sheets, so asking for sheet4 gives NotFound.
TEST_F(TemplateFill, TooFewSheetsOrATakenNameLeaveNothingBehind) {
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    ASSERT_OK(xl.addWorkbook(templatePath));
    ASSERT_OK(xl.selectSheet(unitSheetName(1)));
    ASSERT_OK(xl.renameSheet(QStringLiteral("資一甲")));
    ASSERT_OK(xl.selectSheet(unitSheetName(2)));
    // Two marked classes with the same name.
    const Status taken = xl.renameSheet(QStringLiteral("資一甲"));
    EXPECT_EQ(taken.kind(), Status::Kind::Exists);
    EXPECT_TRUE(taken.message().contains(QStringLiteral("資一甲")));
    const Status missing = xl.selectSheet(unitSheetName(4));
    EXPECT_EQ(missing.kind(), Status::Kind::NotFound);
    EXPECT_TRUE(missing.message().contains(QStringLiteral("sheet4")));
    // A workbook whose fill failed is not published.
    EXPECT_FALSE(xl.show().ok());
    EXPECT_TRUE(viewer.viewed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outFolder));
}

TEST_F(TemplateFill, AFailedWriteKeepsTheWorkbookFromBeingShown) {
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    ASSERT_OK(xl.addWorkbook(templatePath));
    ASSERT_OK(xl.writeCell(3, 1, QStringLiteral("x")));
    // Three rows above row 2 would begin at row -1.
    EXPECT_EQ(xl.writeSumFormula(2, 5, 3).kind(), Status::Kind::InvalidArgument);
    EXPECT_EQ(xl.writeCell(0, 1, QStringLiteral("x")).kind(), Status::Kind::InvalidArgument);
    // The write to A3 succeeded, but one failed call is enough to hold back the workbook. A partly
    // filled print would look complete to the person.
    EXPECT_FALSE(xl.show().ok());
    EXPECT_FALSE(QFileInfo::exists(outFolder));
}

TEST_F(TemplateFill, AnOutputFolderThatCannotBeWrittenLeavesNoFile) {
    // The output folder's place is taken by a file.
    const QString blocked = out_->filePath(QStringLiteral("blocked"));
    {
        QFile f(blocked);
        // Opening for writing creates the file, which is all that is needed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder can't be made below a plain file, so saving has to fail whatever rights the test
    // runs with.
    OoxmlSpreadsheet xl(blocked + QStringLiteral("/sub"), viewer);
    ASSERT_OK(xl.start());
    ASSERT_OK(xl.addWorkbook(templatePath));
    ASSERT_OK(xl.writeCell(3, 1, QStringLiteral("x")));
    const Status s = xl.show();
    EXPECT_EQ(s.kind(), Status::Kind::IOError);
    EXPECT_TRUE(viewer.viewed.isEmpty());
    // The listing covers the folder around the blocked path, so a working file dropped there would
    // be seen too.
    EXPECT_EQ(folderEntries(out_->path()), QStringList{QStringLiteral("blocked")});
}

// The viewer fails after the workbook is saved. savedPath() is set although show() returns an
// error, and the message names the path so the person can open the file by hand.
TEST_F(TemplateFill, AProgramThatWillNotOpenTheFileIsReportedWithTheFile) {
    viewer.opens = false;
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    ASSERT_OK(xl.addWorkbook(templatePath));
    ASSERT_OK(xl.writeCell(3, 1, QStringLiteral("x")));
    const Status s = xl.show();
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(xl.savedPath())) << S(s.message());
}

TEST_F(TemplateFill, TextsXmlCannotHoldAreEscapedNotBroken) {
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    ASSERT_OK(xl.addWorkbook(templatePath));
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the b would become part of it.
    ASSERT_OK(xl.writeCell(3, 1,
                           QStringLiteral("a\x01"
                                          "b<&>\"'")));
    // A cell of nothing but blanks is the hardest case for keeping space.
    ASSERT_OK(xl.writeCell(3, 2, QStringLiteral("  ")));
    // The sum is 0.30000000000000004, which needs 17 digits. Written with fewer, it would come
    // back as a different double, and the check below compares exactly.
    ASSERT_OK(xl.writeCell(3, 3, 0.1 + 0.2));
    // A tiny negative number needs a sign and an exponent in the file.
    ASSERT_OK(xl.writeCell(3, 4, -1e-300));
    ASSERT_OK(xl.show());
    // No sheet was selected, so the writes went to Sheet2, the template's active sheet.
    const QJsonObject sheet = sheetNamed(readBack(xl.savedPath()), QStringLiteral("Sheet2"));
    // Just the end is compared, which leaves open how the control character itself is represented.
    EXPECT_TRUE(cellOf(sheet, "A3")[QStringLiteral("value")].toString().endsWith(
        QStringLiteral("b<&>\"'")));
    EXPECT_EQ(S(cellOf(sheet, "B3")[QStringLiteral("value")].toString()), "  ");
    EXPECT_EQ(cellOf(sheet, "C3")[QStringLiteral("value")].toDouble(), 0.1 + 0.2);
    EXPECT_EQ(cellOf(sheet, "D3")[QStringLiteral("value")].toDouble(), -1e-300);
}

}  // namespace

// A page of a template repeated down the sheet by copying its rows, with sums over the
// pages' scattered total cells, read back by openpyxl.
TEST_F(TemplateFill, CopiedPagesKeepTheirLookAndMoveTheirFormulas) {
    const QString pageTemplate = out_->filePath(QStringLiteral("page.xltx"));
    const QJsonObject made = runPythonReader(QStringLiteral("make_page_template.py"), {pageTemplate});
    ASSERT_FALSE(made.contains(QStringLiteral("error")))
        << S(made.value(QStringLiteral("error")).toString());
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    ASSERT_OK(xl.addWorkbook(pageTemplate));
    // The arguments are the first and last row to copy and the row the copy starts at. Rows 1 to 5
    // land on 6 to 10, so relative rows in formulas move by 5.
    ASSERT_OK(xl.copyRows(1, 5, 6));
    // Copied from the first page again, this time 10 rows down.
    ASSERT_OK(xl.copyRows(1, 5, 11));
    // B8 is the second page's counterpart of B3. It is written after the copy, which would
    // otherwise replace it.
    ASSERT_OK(xl.writeCell(8, 2, 20.0));
    // Names and R1C1 references can be mixed in one list. R15C2 is fixed, so it reads back as
    // $B$15 beside the relative B5 and B10.
    ASSERT_OK(xl.writeSumOfCells(17, 2, {QStringLiteral("B5"), QStringLiteral("B10"),
                                         QStringLiteral("R15C2")}));
    ASSERT_OK(xl.show());
    const QJsonObject sheet = sheetNamed(readBack(xl.savedPath()), QStringLiteral("Sheet1"));

    const struct {
        const char* cell;
        // Texts and numbers share this column. Both sides are turned to text for the comparison,
        // so 20 from the reader and 20 here match.
        QVariant value;
        const char* font;
        bool bold;
    } cells[] = {
        {"A1", QStringLiteral("本頁標題"), "標楷體", true},
        {"A6", QStringLiteral("本頁標題"), "標楷體", true},
        {"A11", QStringLiteral("本頁標題"), "標楷體", true},
        {"B7", 1, "新細明體", false},  // the 99 that stood there is replaced
        {"B8", 20, "新細明體", false},
        {"B14", 3, "新細明體", false},
        {"A15", QStringLiteral("本頁合計："), "Calibri", false},
        {"B5", QStringLiteral("=SUM(B2:B4)"), "新細明體", true},
        {"B10", QStringLiteral("=SUM(B7:B9)"), "新細明體", true},
        {"B15", QStringLiteral("=SUM(B12:B14)"), "新細明體", true},
        {"C10", QStringLiteral("=$B$2+B$3+$B9"), "Calibri", false},
        {"D15", QStringLiteral("=\"A1\"&LOG10(100)"), "Calibri", false},
        {"B17", QStringLiteral("=SUM(B5,B10,$B$15)"), "Calibri", false},
    };
    for (const auto& c : cells) {
        const QJsonObject cell = cellOf(sheet, c.cell);
        EXPECT_EQ(cell[QStringLiteral("value")].toVariant().toString(), c.value.toString())
            << c.cell;
        EXPECT_EQ(cell[QStringLiteral("font")].toString(), QString::fromUtf8(c.font)) << c.cell;
        EXPECT_EQ(cell[QStringLiteral("bold")].toBool(), c.bold) << c.cell;
    }
    // The reader's list is in text order: A11:C11 comes before A1:C1 because the digit 1 sorts
    // before the colon. The title's merge must exist once for each page.
    EXPECT_EQ(sheet[QStringLiteral("merged")].toArray(),
              QJsonArray({QStringLiteral("A11:C11"), QStringLiteral("A1:C1"),
                          QStringLiteral("A6:C6")}));
    const QJsonObject heights = sheet[QStringLiteral("heights")].toObject();
    for (const char* row : {"1", "6", "11"}) {
        EXPECT_EQ(heights[QString::fromLatin1(row)].toDouble(), 30) << row;
    }
    // The title rows are the ones with a height, so copying must not give a height to any other
    // row.
    EXPECT_EQ(heights.size(), 3);
    // The break after row 5 is repeated after rows 10 and 15, the last rows of the copied pages.
    EXPECT_EQ(sheet[QStringLiteral("rowBreaks")].toArray(), QJsonArray({5, 10, 15}));
}

// Each call is refused as InvalidArgument. A copy must go below its source without overlapping it
// and end on the sheet: five rows starting at kMaxRows - 3 would end at kMaxRows + 1. The
// reference R[-9]C seen from row 9 would be row 0.
TEST_F(TemplateFill, CopiesAndScatteredSumsThatCannotBeAreRefused) {
    const struct {
        const char* what;
        std::function<Status(OoxmlSpreadsheet&)> call;
    } cases[] = {
        {"onto itself", [](OoxmlSpreadsheet& x) { return x.copyRows(1, 5, 5); }},
        {"upwards", [](OoxmlSpreadsheet& x) { return x.copyRows(6, 8, 1); }},
        {"reversed", [](OoxmlSpreadsheet& x) { return x.copyRows(5, 1, 9); }},
        {"row 0", [](OoxmlSpreadsheet& x) { return x.copyRows(0, 2, 9); }},
        {"past the last row", [](OoxmlSpreadsheet& x) { return x.copyRows(1, 5, kMaxRows - 3); }},
        {"no cells", [](OoxmlSpreadsheet& x) { return x.writeSumOfCells(9, 2, {}); }},
        {"no cell",
         [](OoxmlSpreadsheet& x) { return x.writeSumOfCells(9, 2, {QStringLiteral("B")}); }},
        {"above the sheet",
         [](OoxmlSpreadsheet& x) { return x.writeSumOfCells(9, 2, {QStringLiteral("R[-9]C")}); }},
    };
    for (const auto& c : cases) {
        // A new workbook for each case, because a failed call keeps its workbook from being shown
        // and would hide whether the next case does the same.
        OoxmlSpreadsheet xl(outFolder, viewer);
        ASSERT_OK(xl.start());
        ASSERT_OK(xl.addWorkbook(templatePath));
        const Status s = c.call(xl);
        EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument) << c.what;
        EXPECT_FALSE(xl.show().ok()) << c.what;
    }
    EXPECT_TRUE(folderEntries(outFolder).isEmpty());
}

// The loan list's own template: its one page copied past thirty pages keeps each page's
// totals over that page's rows, and the grand total sums them all.
TEST_F(TemplateFill, AListTemplatesPageRepeatsWithItsOwnPageTotals) {
    OoxmlSpreadsheet xl(outFolder, viewer);
    ASSERT_OK(xl.start());
    // The template is read from the source tree, whose path the build passes in as a macro.
    ASSERT_OK(xl.addWorkbook(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/minbank1.xltx")));
    QStringList counts;
    for (int p = 0; p < 32; ++p) {
        if (p > 0) {
            // Page p, counted from 0, starts at row p*29+1: the last one, p = 31, covers rows 900
            // to 928. The copy is made before the page's own cell is written, since it would
            // overwrite it.
            ASSERT_OK(xl.copyRows(1, 29, p * 29 + 1));
        }
        ASSERT_OK(xl.writeCell(p * 29 + 7, 2, QStringLiteral("A100000001")));
        // Row 27 of each page holds its count in column Q, so the list runs Q27, Q56 and on to
        // Q926.
        counts << cellName(p * 29 + 27, 17);
    }
    // Row 930 lies below the last page. The 32 cells fit in one SUM without inner groups.
    ASSERT_OK(xl.writeSumOfCells(930, 17, counts));
    ASSERT_OK(xl.show());
    const QJsonObject sheet = sheetNamed(readBack(xl.savedPath()), QStringLiteral("Sheet1"));
    const struct {
        const char* cell;
        const char* value;
    } cells[] = {
        {"Q27", "=COUNTA(B7:B26)"},   {"Q28", "=SUM(K7:K26)"},
        {"Q926", "=COUNTA(B906:B925)"}, {"Q927", "=SUM(K906:K925)"},
        {"B6", "身分證字號"},          {"B905", "身分證字號"},
        {"P926", "本頁人數："},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(cellOf(sheet, c.cell)[QStringLiteral("value")].toString(),
                  QString::fromUtf8(c.value))
            << c.cell;
    }
    const QString total = cellOf(sheet, "Q930")[QStringLiteral("value")].toString();
    // The second cell follows 29 rows after the first, and the closing check on Q926 shows that
    // the sum reaches the last page.
    EXPECT_TRUE(total.startsWith(QStringLiteral("=SUM(Q27,Q56,"))) << S(total);
    EXPECT_TRUE(total.endsWith(QStringLiteral(",Q926)"))) << S(total);
    const QJsonArray breaks = sheet[QStringLiteral("rowBreaks")].toArray();
    // One break for each page. The last is at row 32*29 = 928, the end of the final page.
    ASSERT_EQ(breaks.size(), 32);
    EXPECT_EQ(breaks.last().toInt(), 928);
}
