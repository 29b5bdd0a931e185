// The class cadre form's own work on a small school: posts given to the selected
// students and taken away, the head count with withdrawn students, and the cadre list
// printed into the template through the recording output, with the cells of every
// row, the post filter, an empty list and a cancelled template look-up.
#include "basedata/classcadre.h"

#include "data/catalog.h"
#include "data/seatview.h"
#include "engine/support/engine_fixtures.h"
#include "engine/table.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "output/recording_spreadsheet.h"
#include "support/big5.h"
#include "support/office.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using engine::RecNo;

using lumhold::testsupport::big5;

// One row of the seat table `scou`. The texts are stored as written, so codes and seats keep their
// padding blanks ("01 "). A row that leaves out the last value gets a blank `quit`, meaning not
// withdrawn; "Y" marks a withdrawn student.
struct Seat {
    const char* clNo;
    const char* stNo;
    const char* seat;
    const char* task;
    const char* quit = " ";
};

// Two classes of the term 115/1 (and one of last year), their seats with posts, the
// students' names (one student missing from perdata) and the post titles.
class ClassCadre : public ::testing::Test {
  protected:
    // Builds the school from the ground up: folder, session, empty tables, rows, and the workspace
    // last. The rows go in through table handles of their own, so all of them are on disk before
    // the workspace opens anything.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("data")));
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        term_ = s.term;
        session_ = std::make_unique<lib::ScopedSession>(s);
        ASSERT_TRUE(data::createMissingTables(data()).ok());
        rows(u"class", {{{"cl_no", "15301111"}, {"cl_name", "機械一忠"}},
                        {{"cl_no", "15302111"}, {"cl_name", "電機一忠"}},
                        {{"cl_no", "14301111"}, {"cl_name", "機械一忠"}}});
        // Stored out of key order: the list follows class code, then student number.
        const Seat seats[] = {
            {"15302111", "115B0001", "01 ", "1"}, {"15301111", "115A0002", "02 ", "2", "Y"},
            {"15301111", "115A0001", "01 ", "1"}, {"15301111", "115A0003", "03 ", " "},
            {"15301111", "115A0009", "09 ", "X"},  // a code stutask lacks, not in perdata
            {"14301111", "114A0001", "01 ", "1"},  // last year's class
        };
        std::vector<std::map<std::string, const char*>> seatRows;
        // Turns the seats into the field-to-text maps that rows() takes. The maps hold bare
        // pointers, which stay good because they point at string literals.
        for (const Seat& st : seats) {
            seatRows.push_back({{"sc_no", st.clNo},
                                {"sc_stno", st.stNo},
                                {"sc_clno", st.seat},
                                {"sc_task", st.task},
                                {"sc_quit", st.quit}});
        }
        rows(u"scou", seatRows);
        rows(u"perdata", {{{"p_no", "115A0001"}, {"p_name", "王小明"}},
                          {{"p_no", "115A0002"}, {"p_name", "林美玲"}},
                          {{"p_no", "115A0003"}, {"p_name", "陳志強"}},
                          {{"p_no", "115B0001"}, {"p_name", "張家豪"}}});
        // Only codes 1 and 2 get a title. Code X, held by 115A0009, has none, which gives the
        // printed list its unknown-post case.
        rows(u"stutask",
             {{{"tk_no", "1"}, {"tk_name", "班長"}}, {{"tk_no", "2"}, {"tk_name", "副班長"}}});
        ws_ = std::make_unique<engine::Workspace>(data());
    }

    QString data() const { return QDir(root_.path()).filePath(QStringLiteral("data")); }

    // Appends records to one table, converting each text from UTF-8 to the Big5 bytes the tables
    // hold. Fields a map does not name stay as blankRecord() left them. It returns void because
    // the ASSERT macros need that.
    void rows(QStringView table, std::vector<std::map<std::string, const char*>> list) {
        auto t = engine::Table::open(QDir(data()).filePath(data::findTable(table)->fileName()));
        ASSERT_TRUE(t.ok());
        for (const auto& row : list) {
            engine::Record r = (*t)->blankRecord();
            for (const auto& [f, v] : row) {
                ASSERT_TRUE(r.setText(QString::fromStdString(f), big5(QString::fromUtf8(v))).ok())
                    << f;
            }
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }

    // The posts of the seat table by student number.
    std::map<QString, QString> posts() {
        // Opens the table afresh from disk rather than going through the workspace, so the tests
        // compare what setPost() really stored. Record numbers start at 1. The map relies on
        // student numbers being unique in the fixture; a repeated one would overwrite the earlier
        // entry.
        auto t = engine::Table::open(QDir(data()).filePath(QStringLiteral("scou.dbf")));
        std::map<QString, QString> out;
        for (RecNo n = 1; n <= (*t)->recordCount(); ++n) {
            out[QString::fromLatin1((*t)->record(n).field(u"sc_stno"))] =
                QString::fromLatin1((*t)->record(n).field(u"sc_task"));
        }
        return out;
    }

    // The seat view of class 15301111: its record numbers by student number.
    std::map<QString, RecNo> seatView() {
        // refreshSeatView() is not told a class, so the class cursor has to stand on 15301111
        // before the call.
        Cursor* cls = *data::use(*ws_, u"class");
        EXPECT_TRUE(cls->setOrder(u"gradept").ok());
        EXPECT_TRUE(*cls->locate(
            [](const engine::RecordView& r) { return r.field(u"cl_no") == "15301111"; }));
        auto view = data::refreshSeatView(*ws_, u"1");
        EXPECT_TRUE(view.ok());
        std::map<QString, RecNo> out;
        // The result is kept in a named variable because the loop walks the list inside it; a
        // temporary dereferenced in the loop head would be gone before the first pass.
        const auto rows = (*view)->rows();
        for (RecNo n : *rows) {
            EXPECT_TRUE((*view)->goTo(n).ok());
            out[QString::fromLatin1((*view)->current().field(u"sc_stno"))] = n;
        }
        return out;
    }

    // Puts the template into the session's root folder, where the print looks for it. Without this
    // call the print asks for the file instead, which the cancel test uses. QFile::copy does not
    // overwrite, so call it once per test.
    void installTemplate() {
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/stutask.xltx"),
                                QDir(root_.path()).filePath(QStringLiteral("stutask.xltx"))));
    }

    // The order of these members matters: they are destroyed from the bottom up, so the workspace
    // goes before the session, and the temporary folder is removed last, once nothing uses its
    // tables.
    QTemporaryDir root_;
    lib::TermKeys term_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScopedScriptedUi ui_;
};

TEST_F(ClassCadre, PostsGoToEverySelectedStudentAndNoneWithoutASelection) {
    const std::map<QString, RecNo> view = seatView();
    // The alias `scou_view` exists only once seatView() has built the view, so this look-up must
    // come after it.
    Cursor* v = ws_->cursor(u"scou_view");
    const std::map<QString, QString> before = posts();
    // An empty selection must leave the whole table alone; nobody holds post 5, so a stray write
    // would show up.
    ASSERT_TRUE(setPost(*ws_, term_, *v, {}, "5").ok());
    EXPECT_EQ(posts(), before);

    ASSERT_TRUE(setPost(*ws_, term_, *v,
                        {view.at("115A0001"), view.at("115A0003"), view.at("115A0009")}, "2")
                    .ok());
    std::map<QString, QString> after = before;
    // The three start from different posts: "1", blank and the unknown "X". Both filled and empty
    // posts must be overwritten, while the students not selected keep theirs.
    after["115A0001"] = after["115A0003"] = after["115A0009"] = "2";
    EXPECT_EQ(posts(), after);

    // "C": the post taken away.
    ASSERT_TRUE(setPost(*ws_, term_, *v, {view.at("115A0001")}, " ").ok());
    after["115A0001"] = " ";
    EXPECT_EQ(posts(), after);
    EXPECT_TRUE(ui_.calls.empty());
}

// SetUp leaves `cl_numu` unset, so the figures must come from the recount. Class 15301111 gives 4:
// its withdrawn student 115A0002 counts, and so does 115A0009, who has no personal data.
TEST_F(ClassCadre, HeadCountCountsWithdrawnStudents) {
    Cursor* cls = *data::use(*ws_, u"class");
    ASSERT_TRUE(cls->setOrder(u"gradept").ok());
    ASSERT_TRUE(recountWithWithdrawn(*ws_, term_, *cls).ok());
    std::map<QString, double> counts;
    const auto list = cls->rows();
    for (RecNo n : *list) {
        ASSERT_TRUE(cls->goTo(n).ok());
        counts[QString::fromLatin1(cls->current().field(u"cl_no"))] =
            *cls->current().number(cls->fieldIndex(u"cl_numu"));
    }
    EXPECT_EQ(counts,
              (std::map<QString, double>{{"14301111", 1}, {"15301111", 4}, {"15302111", 1}}));
}

TEST_F(ClassCadre, PrintWritesEveryHolderOfAnyPostWhenNoneWasPicked) {
    installTemplate();
    // Must exist before the print starts, since it makes the print write into a recording object
    // instead of a real workbook.
    lib::ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(printCadreList(*ws_, term_, " "), lib::PrintEnd::Shown);
    output::RecordingSpreadsheet* xl = recorder.last();
    ASSERT_NE(xl, nullptr);
    EXPECT_TRUE(xl->published());
    EXPECT_TRUE(xl->templatePath().endsWith(QStringLiteral("stutask.xltx")));
    const QString sheet = QStringLiteral("Sheet1");
    EXPECT_EQ(xl->text(sheet, "A1"), QStringLiteral("一佰十五學年度第一學期-幹部名冊"));
    // Of six seats four are listed: 115A0003 has a blank post and 114A0001 belongs to last year.
    // The withdrawn student stays, with a remark in the last column. A missing name or post title
    // shows as question marks, the latter followed by the code. The backslashes keep the question
    // marks from forming trigraphs.
    const QStringList expected[] = {
        {"15301111", "機械一忠", "115A0001", "01", "王小明", "班長", ""},
        {"15301111", "機械一忠", "115A0002", "02", "林美玲", "副班長", "退學"},
        {"15301111", "機械一忠", "115A0009", "09", "?\?--?\?", "?\?\?\?\?\?\?X", ""},
        {"15302111", "電機一忠", "115B0001", "01", "張家豪", "班長", ""},
    };
    // Rows 1 and 2 hold title and headings, so the list begins in row 3: r = 1 and c = 6 give cell
    // G4, the withdrawn remark.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 7; ++c) {
            const QString cell = QChar(u'A' + c) + QString::number(r + 3);
            EXPECT_EQ(xl->text(sheet, cell), expected[r][c]) << cell.toStdString();
        }
    }
    // The total comes right below the last student, 3 + 4 = row 7, with the number padded to four
    // places.
    EXPECT_EQ(xl->text(sheet, "A7"), QStringLiteral("合計人數：   4"));
    EXPECT_EQ(xl->text(sheet, "A8"), QString());
    EXPECT_TRUE(xl->calls.contains(QStringLiteral("fitColumns a:g")));
    // No sheet chosen or renamed: everything went into the sheet the template opens on.
    EXPECT_TRUE(xl->calls.filter(QStringLiteral("Sheet")).isEmpty());
    // The seat table is left without a filter.
    EXPECT_FALSE(ws_->cursor(u"scou")->hasFilter());
}

TEST_F(ClassCadre, PrintOfAPostListsOnlyItsHoldersAcrossTheTermsClasses) {
    installTemplate();
    lib::ScopedSpreadsheetRecorder recorder;
    // Post 1 has three holders, but 114A0001 is in last year's class, so two rows and a total of 2
    // in row 5 remain.
    EXPECT_EQ(printCadreList(*ws_, term_, "1"), lib::PrintEnd::Shown);
    output::RecordingSpreadsheet* xl = recorder.last();
    const QString sheet = QStringLiteral("Sheet1");
    EXPECT_EQ(xl->text(sheet, "C3"), QStringLiteral("115A0001"));
    EXPECT_EQ(xl->text(sheet, "C4"), QStringLiteral("115B0001"));
    EXPECT_EQ(xl->text(sheet, "A5"), QStringLiteral("合計人數：   2"));
}

TEST_F(ClassCadre, PrintWithNoHolderShowsTheTemplateUntouched) {
    installTemplate();
    lib::ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(printCadreList(*ws_, term_, "7"), lib::PrintEnd::Shown);
    output::RecordingSpreadsheet* xl = recorder.last();
    EXPECT_TRUE(xl->published());
    // Not even the title or a zero total is written, yet the workbook is still shown.
    EXPECT_TRUE(xl->calls.filter(QStringLiteral("writeCell")).isEmpty());
    EXPECT_TRUE(xl->calls.filter(QStringLiteral("fitColumns")).isEmpty());
}

TEST_F(ClassCadre, PrintStopsBeforeTheSpreadsheetWhenTheTemplateLookUpIsCancelled) {
    lib::ScopedSpreadsheetRecorder recorder;
    // The template was not installed, so the print asks for it; the empty answer queued here plays
    // the user cancelling that dialog.
    ui_.files.push_back(std::nullopt);
    EXPECT_EQ(printCadreList(*ws_, term_, " "), lib::PrintEnd::Cancelled);
    EXPECT_TRUE(recorder.made.empty());
    ASSERT_EQ(ui_.callsOf<lib::FileRequest>().size(), 1u);
}

TEST_F(ClassCadre, PrintIntoTheInstalledTemplateReadsBackWithItsHeadings) {
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    installTemplate();
    const QString out = QDir(root_.path()).filePath(QStringLiteral("out"));
    // The settings are shared by the whole program, so a copy is kept to put back after the print.
    const lib::OutputSettings saved = lib::outputSettings();
    lib::outputSettings().outputFolder = out;
    // A stand-in for the spreadsheet program that shows the workbook.
    const QString calc = QDir(root_.path()).filePath(QStringLiteral("soffice"));
    {
        QFile f(calc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        // Closed before it is used, because Linux refuses to run a file that is still open for
        // writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    lib::outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
    EXPECT_EQ(printCadreList(*ws_, term_, "1"), lib::PrintEnd::Shown);
    // Put back before the checks below, since a failing ASSERT leaves the test at once.
    lib::outputSettings() = saved;
    ASSERT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join(QChar(10)).toStdString();
    const QStringList written = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    // Dumps rows 1 to 5, columns A to G, as JSON: title, headings, two holders and the total.
    // Empty cells arrive as "" instead of null, so they compare as plain text.
    const char* const reader = R"PY(
import json, sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1]).active
print(json.dumps([[ws.cell(row=r, column=c).value or "" for c in range(1, 8)] for r in range(1, 6)]))
)PY";
    const QJsonArray rows =
        QJsonDocument::fromJson(
            engine::testing::runPython(QString::fromUtf8(reader), {QDir(out).filePath(written[0])}))
            .array();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("一佰十五學年度第一學期-幹部名冊"));
    // The print does not supply these headings; they come from the template and must survive the
    // fill.
    EXPECT_EQ(rows[1].toArray(),
              QJsonArray({"班級代碼", "班級名稱", "學號", "座號", "姓名", "幹部職稱", "備註"}));
    EXPECT_EQ(rows[2].toArray(),
              QJsonArray({"15301111", "機械一忠", "115A0001", "01", "王小明", "班長", ""}));
    EXPECT_EQ(rows[4].toArray()[0].toString(), QStringLiteral("合計人數：   2"));

    // LibreOffice, which the person opens it in, reads it.
    LUMHOLD_NEED_OFFICE();
    const testsupport::PdfConversion pdf = testsupport::convertToPdf(
        {QDir(out).filePath(written[0])}, QDir(out).filePath(QStringLiteral("pdf")));
    ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
    ASSERT_FALSE(pdf.pdfs[0].isEmpty());
    EXPECT_TRUE(testsupport::pdfText(pdf.pdfs[0]).contains(QStringLiteral("幹部職稱")));
}

// The title depends on the term keys alone, so no school is set up. Year 115 covers the hundreds
// numeral and 99 a year without one.
TEST(CadreTitle, SemesterNumeralWithoutBlanks) {
    EXPECT_EQ(cadreListTitle(*lib::makeTermKeys(115, 2, 1)),
              QStringLiteral("一佰十五學年度第二學期-幹部名冊"));
    EXPECT_EQ(cadreListTitle(*lib::makeTermKeys(99, 1, 1)),
              QStringLiteral("九十九學年度第一學期-幹部名冊"));
}

}  // namespace
}  // namespace lumhold::basedata
