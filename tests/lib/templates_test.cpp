// Template and document prints through the scripted user-interface services: every
// look-up variant with its boxes and dialogs, a fill checked cell by cell through the
// recording spreadsheet, the failures a print can meet, and one run through the real
// spreadsheet output up to the program that shows it.
#include "lib/templates.h"

#include "lib/ui.h"
#include "output/ooxml_workbook.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

using output::CellValue;
using output::RecordingSpreadsheet;
using output::Spreadsheet;
using text::Status;

// Converts to UTF-8 bytes so that the test library prints the text readably in failure messages.
std::string S(const QString& s) {
    return s.toStdString();
}

// Creates an empty file, or empties an existing one. That is enough where only the name and
// presence of a file matter, as with look-ups and the recording spreadsheet.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << S(path);
}

// A suite root folder with the head-count template spelled in capitals, as files
// copied from the old platform often are.
class SuiteRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        touch(root + QStringLiteral("/CLSTAT.XLTX"));
        touch(root + QStringLiteral("/communi.xltx"));
        // The output settings are shared by the whole program and the tests assign to them
        // directly. This copy lets TearDown put them back, so that one test's programs and folders
        // do not reach the next.
        saved = outputSettings();
    }
    void TearDown() override { outputSettings() = saved; }

    // Joins with a plain slash, since the tests compare whole paths as strings.
    QString in(const char* name) const { return root + u'/' + QString::fromUtf8(name); }

    QTemporaryDir tmp;
    QString root;
    OutputSettings saved;
    ScopedScriptedUi scripted;
};

TEST_F(SuiteRoot, ATemplateInTheRootIsUsedWithoutABoxWhateverItsCase) {
    // These variants differ only in what they do when the template is missing. When it is found
    // they agree, and the path returned has the spelling on disk, whichever way the caller wrote
    // it.
    for (TemplateLookup v : {TemplateLookup::Dialog, TemplateLookup::Notice,
                             TemplateLookup::NoticeOnly, TemplateLookup::DirectPath}) {
        EXPECT_EQ(locateTemplate(root, QStringLiteral("clstat.xltx"), v), in("CLSTAT.XLTX"));
        EXPECT_EQ(locateTemplate(root, QStringLiteral("COMMUNI.xltx"), v), in("communi.xltx"));
    }
    // A blank workbook uses no template, even if one with that name exists. The answer is an empty
    // string and not an absent one, which would mean that the person cancelled.
    EXPECT_EQ(locateTemplate(root, QStringLiteral("clstat.xltx"), TemplateLookup::Blank),
              QString());
    EXPECT_TRUE(scripted.calls.empty());
}

TEST_F(SuiteRoot, MissingTemplateEachVariantAsThePersonSeesIt) {
    const QString path = in("empabs8.xltx");
    // The dialog variant shows no box, so its dialog carries the name of the missing file as its
    // prompt.
    const FileRequest named{QStringLiteral("*.xltx"), QStringLiteral("empabs8.xltx"),
                            QStringLiteral("開啟"), root};
    // After a notice the file has already been named in the box, and the dialog asks only for a
    // template file in general.
    const FileRequest prompted{QStringLiteral("*.xltx"), QStringLiteral("範本檔"),
                               QStringLiteral("開啟"), root};
    const Message notice{
        QStringLiteral("訊息視窗"), Icon::Stop, Buttons::Ok,
        QStringLiteral("找不到") + path + QStringLiteral("，按確定後請選擇範本檔")};
    const Message noticeOnly{QStringLiteral("訊息視窗"), Icon::Stop, Buttons::Ok,
                             QStringLiteral("找不到") + path};
    const struct {
        const char* name;
        TemplateLookup lookup;
        std::optional<QString> picked;  // the dialog's answer
        // An absent value means that the print should stop. An empty string means a blank
        // workbook, so the two must not be treated alike.
        std::optional<QString> result;
        std::vector<ScriptedUi::Call> calls;
    } cases[] = {
        // A file picked elsewhere is used, the blanks around its path removed.
        {"dialog",
         TemplateLookup::Dialog,
         QStringLiteral("  /elsewhere/empabs8.xltx "),
         QStringLiteral("/elsewhere/empabs8.xltx"),
         {named}},
        {"dialog cancelled", TemplateLookup::Dialog, std::nullopt, std::nullopt, {named}},
        {"dialog with nothing chosen",
         TemplateLookup::Dialog,
         QStringLiteral("  "),
         std::nullopt,
         {named}},
        {"notice",
         TemplateLookup::Notice,
         QStringLiteral("/elsewhere/x.xltx"),
         QStringLiteral("/elsewhere/x.xltx"),
         {notice, prompted}},
        {"notice cancelled",
         TemplateLookup::Notice,
         std::nullopt,
         std::nullopt,
         {notice, prompted}},
        {"notice only", TemplateLookup::NoticeOnly, std::nullopt, std::nullopt, {noticeOnly}},
        {"direct path", TemplateLookup::DirectPath, std::nullopt, path, {}},
        {"blank", TemplateLookup::Blank, std::nullopt, QString(), {}},
    };
    // Comparing the whole list of calls checks the order too: a notice must come before its
    // dialog. The direct path returns the missing file's path without box or dialog, which leaves
    // the failure to whoever opens it.
    for (const auto& c : cases) {
        scripted.calls.clear();
        // One answer is queued for each case. Variants that open no dialog leave it unused, and
        // assigning a new list drops it before the next case.
        scripted.files = {c.picked};
        EXPECT_EQ(locateTemplate(root, QStringLiteral("empabs8.xltx"), c.lookup), c.result)
            << c.name;
        EXPECT_EQ(scripted.calls, c.calls) << c.name;
    }
}

TEST_F(SuiteRoot, NothingIsRememberedBetweenRuns) {
    // The first dialog is answered and the second is cancelled. If the earlier choice were
    // remembered, the second call would return it without asking.
    scripted.files = {QStringLiteral("/elsewhere/empabs8.xltx"), std::nullopt};
    EXPECT_EQ(locateTemplate(root, QStringLiteral("empabs8.xltx"), TemplateLookup::Dialog),
              QStringLiteral("/elsewhere/empabs8.xltx"));
    EXPECT_EQ(locateTemplate(root, QStringLiteral("empabs8.xltx"), TemplateLookup::Dialog),
              std::nullopt);
    EXPECT_EQ(scripted.callsOf<FileRequest>().size(), 2u);
}

// Makes an executable file: a stand-in for a desktop program.
QString fakeProgram(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    // Adds the owner's execute permission to those the file already has, because a newly created
    // file is not a program that can be run.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// The word processor is started twice: once with only its configured arguments, before the
// document is looked up, and then with the document's path after those arguments.
TEST_F(SuiteRoot, DocumentLookupStartsTheWordProcessorFirst) {
    const QString writer = fakeProgram(root, QStringLiteral("writer"));
    outputSettings().wordProcessor = {writer, {QStringLiteral("--writer")}};
    // The spelling differs from the one asked for below in its first letter, so this also shows
    // that documents are found without regard to case.
    touch(in("CommuniL.doc"));

    EXPECT_TRUE(openDocumentForUser(root, QStringLiteral("communiL.doc")));
    const auto programs = scripted.callsOf<ProgramRequest>();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0], (ProgramRequest{writer, {QStringLiteral("--writer")}, {}, false}));
    EXPECT_EQ(
        programs[1],
        (ProgramRequest{writer, {QStringLiteral("--writer"), in("CommuniL.doc")}, {}, false}));
    EXPECT_TRUE(scripted.messages().empty());
}

TEST_F(SuiteRoot, ACancelledDocumentDialogLeavesTheWordProcessorOpenAndEmpty) {
    const QString writer = fakeProgram(root, QStringLiteral("writer"));
    outputSettings().wordProcessor = {writer, {}};
    scripted.files = {std::nullopt};

    // The program is already running when the dialog opens. Cancelling returns false but does not
    // undo that start, so exactly two calls are recorded, the start and then the dialog.
    EXPECT_FALSE(openDocumentForUser(root, QStringLiteral("album.doc")));
    ASSERT_EQ(scripted.calls.size(), 2u);
    EXPECT_EQ(std::get<ProgramRequest>(scripted.calls[0]), (ProgramRequest{writer, {}, {}, false}));
    EXPECT_EQ(std::get<FileRequest>(scripted.calls[1]),
              (FileRequest{QStringLiteral("*.doc"), QStringLiteral("album.doc"),
                           QStringLiteral("開啟"), root}));
}

TEST_F(SuiteRoot, ALauncherIsOnlyStartedWithTheDocument) {
    // Compared with the cancelled case, only the program's name differs in the settings. A
    // launcher such as xdg-open can do nothing without a file, so the start without a document is
    // left out.
    outputSettings().wordProcessor = {fakeProgram(root, QStringLiteral("xdg-open")), {}};
    scripted.files = {QStringLiteral("/elsewhere/album.doc")};
    EXPECT_TRUE(openDocumentForUser(root, QStringLiteral("album.doc")));
    const auto programs = scripted.callsOf<ProgramRequest>();
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].arguments, QStringList{QStringLiteral("/elsewhere/album.doc")});
}

TEST_F(SuiteRoot, AMissingProgramIsAStopBoxAndNothingStarts) {
    // One program is given as a bare name and the other as a full path, so that both ways of
    // naming a missing program are covered.
    outputSettings().wordProcessor = {QStringLiteral("no-such-word-processor"), {}};
    outputSettings().spreadsheet = {QStringLiteral("/nowhere/soffice"), {QStringLiteral("--calc")}};
    EXPECT_FALSE(openDocumentForUser(root, QStringLiteral("album.doc")));
    EXPECT_FALSE(openInSpreadsheet(in("DATA1.xls")));
    const auto boxes = scripted.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].icon, Icon::Stop);
    EXPECT_EQ(boxes[0].title, QStringLiteral("訊息視窗"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("no-such-word-processor")));
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("/nowhere/soffice")));
    EXPECT_TRUE(scripted.callsOf<ProgramRequest>().empty());
    // No dialog appears either: the program is checked first, so a person is not asked for a
    // document that could not be opened.
    EXPECT_TRUE(scripted.callsOf<FileRequest>().empty());
}

TEST_F(SuiteRoot, TheExportsWorkbookOpensInTheSpreadsheetProgram) {
    const QString calc = fakeProgram(root, QStringLiteral("soffice"));
    outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
    // DATA1.xls is never created here, and the call still succeeds; it hands the path on without
    // checking that the file exists.
    EXPECT_TRUE(openInSpreadsheet(in("DATA1.xls")));
    EXPECT_EQ(scripted.callsOf<ProgramRequest>(),
              (std::vector<ProgramRequest>{
                  {calc, {QStringLiteral("--calc"), in("DATA1.xls")}, {}, false}}));
    // The program is found this time but its start fails. That case also returns false and shows
    // one box.
    scripted.programs = {ProgramResult{false, 0, QStringLiteral("cannot be started")}};
    EXPECT_FALSE(openInSpreadsheet(in("DATA1.xls")));
    EXPECT_EQ(scripted.messages().size(), 1u);
}

// --- template prints ---

struct HeadCount {
    QString code;
    QString name;
    double boys, girls;
};

// The head-count print's fill: the title in A1, one row per class from row 3, and the
// totals with sum formulas under the last class.
Fill headCounts(std::vector<HeadCount> classes) {
    // The classes are captured by value, so the fill stays usable after the list passed to
    // headCounts is gone. Each write is checked, and the first failure goes back to the print.
    return [classes](Spreadsheet& xl) -> Status {
        if (Status s = xl.writeCell(1, 1, QStringLiteral("一一五學年度第一學期班級人數統計表"));
            !s.ok()) {
            return s;
        }
        int row = 3;
        for (const HeadCount& c : classes) {
            // The first two columns are cut out of the class code: "15301111" gives "301" from the
            // third to fifth characters and "1" from the sixth. The counts stay doubles so that
            // the sheet holds numbers that can be summed.
            const CellValue cells[] = {c.code.mid(2, 3), c.code.mid(5, 1), c.code,
                                       c.name,           c.boys,           c.girls};
            // Columns count from 1 but the array from 0, hence the col - 1.
            for (int col = 1; col <= 6; ++col) {
                if (Status s = xl.writeCell(row, col, cells[col - 1]); !s.ok()) {
                    return s;
                }
            }
            ++row;
        }
        const int n = int(classes.size());
        // The list is built before the loop looks at it, so all three writes are made, from left
        // to right, even if the first fails; the loop then returns the first failure. The row is
        // the one after the last class. With three classes in rows 3 to 5 the totals go to row 6,
        // and n = 3 makes the sum reach back over exactly those rows.
        for (Status s : {xl.writeCell(row, 4, QStringLiteral("合計")),
                         xl.writeSumFormula(row, 5, n), xl.writeSumFormula(row, 6, n)}) {
            if (!s.ok()) {
                return s;
            }
        }
        return {};
    };
}

// The name-strip print's fill: one sheet per class, renamed after it.
Fill nameStrips(QStringList classNames) {
    return [classNames](Spreadsheet& xl) -> Status {
        for (int n = 1; n <= classNames.size(); ++n) {
            // The sheet has to be selected by its original name before it is renamed, since that
            // name is gone afterwards. The later steps act on the selected sheet, and each runs
            // only if the one before it succeeded.
            Status s = xl.selectSheet(output::unitSheetName(n));
            if (s.ok()) {
                s = xl.renameSheet(classNames[n - 1]);
            }
            if (s.ok()) {
                s = xl.writeCell(2, 1, QStringLiteral("班級：<") + classNames[n - 1] + u'>');
            }
            if (s.ok()) {
                s = xl.fitColumns(QStringLiteral("c:c"));
            }
            if (!s.ok()) {
                return s;
            }
        }
        return {};
    };
}

TEST_F(SuiteRoot, HeadCountPrintFillsTheActiveSheetCellByCell) {
    // Must exist before the print runs: while it is in scope, prints write to a recording
    // spreadsheet instead of a real one.
    ScopedSpreadsheetRecorder recorder;
    const PrintEnd end = runTemplatePrint(
        {root, QStringLiteral("clstat.xltx"), TemplateLookup::Dialog},
        headCounts({{QStringLiteral("15301111"), QStringLiteral("資一甲"), 20, 18},
                    {QStringLiteral("15301121"), QStringLiteral("資一乙"), 22, 0},
                    {QStringLiteral("15302111"), QStringLiteral("電一甲"), 0, 0}}));
    EXPECT_EQ(end, PrintEnd::Shown);
    ASSERT_EQ(recorder.made.size(), 1u);
    const RecordingSpreadsheet& xl = *recorder.last();
    EXPECT_TRUE(xl.published());
    EXPECT_EQ(xl.templatePath(), in("CLSTAT.XLTX"));
    // Checked first so that the closing call compared below is a separate entry from the three
    // opening ones.
    ASSERT_GE(xl.calls.size(), 4);
    // A template print shows the program before it loads the template and shows it again once the
    // sheet is filled.
    EXPECT_EQ(xl.calls.mid(0, 3),
              (QStringList{QStringLiteral("start"), QStringLiteral("show"),
                           QStringLiteral("addWorkbook ") + in("CLSTAT.XLTX")}));
    EXPECT_EQ(xl.calls.last(), QStringLiteral("show"));

    const QString sheet = QStringLiteral("Sheet1");
    // Besides the filled cells, the table names four that must stay empty: the row under the
    // title, the cell left of the totals label, the first column past the counts and the row below
    // the totals.
    const struct {
        const char* cell;
        const char* text;
    } expected[] = {
        {"A1", "一一五學年度第一學期班級人數統計表"},
        {"A3", "301"},
        {"B3", "1"},
        {"C3", "15301111"},
        {"D3", "資一甲"},
        {"E3", "20"},
        {"F3", "18"},
        {"A4", "301"},
        {"B4", "1"},
        {"C4", "15301121"},
        {"D4", "資一乙"},
        {"E4", "22"},
        {"F4", "0"},
        {"A5", "302"},
        {"B5", "1"},
        {"C5", "15302111"},
        {"D5", "電一甲"},
        {"E5", "0"},
        {"F5", "0"},
        {"D6", "合計"},
        {"E6", "=SUM(R[-3]C:R[-1]C)"},
        {"F6", "=SUM(R[-3]C:R[-1]C)"},
        {"A2", ""},
        {"A6", ""},
        {"G3", ""},
        {"A7", ""},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(S(xl.text(sheet, QString::fromLatin1(e.cell))), e.text) << e.cell;
    }
    // Counts are numbers, codes are text.
    EXPECT_TRUE(std::holds_alternative<double>(xl.cell(sheet, QStringLiteral("E3"))->value));
    // The value is a digit all the same, but it was cut from a code and must not become a number,
    // or codes with leading zeros would lose them.
    EXPECT_TRUE(std::holds_alternative<QString>(xl.cell(sheet, QStringLiteral("B3"))->value));
    EXPECT_TRUE(xl.cell(sheet, QStringLiteral("E6"))->formula);
    // One title, three classes of six cells and three cells of totals make 1 + 18 + 3 = 22, so a
    // stray write anywhere else on the sheet would be noticed.
    EXPECT_EQ(xl.activeSheet()->cells.size(), 22u);
}

TEST_F(SuiteRoot, ACancelledLookupStartsNoSpreadsheet) {
    ScopedSpreadsheetRecorder recorder;
    bool filled = false;
    // No answer is queued for the dialog, and the scripted interface treats that as cancelling.
    const PrintEnd end = runTemplatePrint(
        {root, QStringLiteral("empabs.xltx"), TemplateLookup::Dialog}, [&](Spreadsheet&) {
            filled = true;
            return Status();
        });
    EXPECT_EQ(end, PrintEnd::Cancelled);
    EXPECT_FALSE(filled);
    // The look-up comes before the spreadsheet is created, so cancelling leaves nothing to close.
    EXPECT_TRUE(recorder.made.empty());
    // Cancelling is the person's own choice and not a failure, so no box follows it.
    EXPECT_TRUE(scripted.messages().empty());
}

TEST_F(SuiteRoot, TwoClassesFillTheFirstTwoSheetsUnderTheirNames) {
    ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(runTemplatePrint({root, QStringLiteral("clstat.xltx"), TemplateLookup::DirectPath},
                               nameStrips({QStringLiteral("資一甲"), QStringLiteral("資一乙")})),
              PrintEnd::Shown);
    const RecordingSpreadsheet& xl = *recorder.last();
    // The recording workbook begins with three sheets. Two classes rename the first two, and the
    // unused third keeps its name.
    EXPECT_EQ(xl.sheetNames(), (QStringList{QStringLiteral("資一甲"), QStringLiteral("資一乙"),
                                            QStringLiteral("Sheet3")}));
    EXPECT_EQ(xl.text(QStringLiteral("資一乙"), QStringLiteral("A2")),
              QStringLiteral("班級：<資一乙>"));
    EXPECT_EQ(xl.sheet(QStringLiteral("資一甲"))->fitted.size(), 1u);
}

TEST_F(SuiteRoot, FailuresOfAPrintAreAStopBoxAndNoWorkbookIsShown) {
    // With one sheet, the second class finds no sheet2. With the same class twice, the second
    // rename meets a name already in use. The other two cases fail before the fill, at the start
    // of the program and at the opening of the template.
    const struct {
        const char* name;
        RecordingSpreadsheet::Options options;
        QStringList classes;
        const char* boxContains;
    } cases[] = {
        {"too few sheets",
         {{QStringLiteral("Sheet1")}, 0, false, {}},
         {QStringLiteral("資一甲"), QStringLiteral("資一乙")},
         "sheet2"},
        {"a class name taken", {}, {QStringLiteral("資一甲"), QStringLiteral("資一甲")}, "資一甲"},
        {"no spreadsheet program", {{}, 0, true, {}}, {QStringLiteral("資一甲")}, "試算表程式"},
        {"unreadable template", {{}, 0, false, {QString()}}, {QStringLiteral("資一甲")}, "範本檔"},
    };
    for (const auto& c : cases) {
        RecordingSpreadsheet::Options options = c.options;
        // The template's path depends on the temporary folder, so the table marks that case with a
        // null string, and the real path is put in here.
        if (options.unreadableTemplates == QStringList{QString()}) {
            options.unreadableTemplates = {in("CLSTAT.XLTX")};
        }
        // Created inside the loop so that each case has its own options and record, and the
        // recorder is taken out again before the next one.
        ScopedSpreadsheetRecorder recorder(options);
        // The scripted interface lives as long as the test, so boxes of earlier cases would
        // otherwise be counted again.
        scripted.calls.clear();
        EXPECT_EQ(runTemplatePrint({root, QStringLiteral("clstat.xltx"), TemplateLookup::Dialog},
                                   nameStrips(c.classes)),
                  PrintEnd::Failed)
            << c.name;
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].icon, Icon::Stop) << c.name;
        EXPECT_EQ(boxes[0].title, QStringLiteral("訊息視窗")) << c.name;
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.boxContains)))
            << c.name << ": " << S(boxes[0].text);
        // A spreadsheet object is recorded even when its start fails, so last() can be used in all
        // four cases.
        EXPECT_FALSE(recorder.last()->published()) << c.name;
    }
}

TEST_F(SuiteRoot, ABlankWorkbookIsShownOnlyWhenFilled) {
    ScopedSpreadsheetRecorder recorder;
    EXPECT_EQ(runTemplatePrint({root, {}, TemplateLookup::Blank},
                               [](Spreadsheet& xl) -> Status {
                                   if (Status s = xl.setFont(QStringLiteral("細明體"), 9);
                                       !s.ok()) {
                                       return s;
                                   }
                                   return xl.writeCell(1, 1, QStringLiteral("代碼"));
                               }),
              PrintEnd::Shown);
    // Unlike a print from a template, a blank one is shown only once, at the end. The exact list
    // also fixes the order: the workbook is added before the font is set, and the font before any
    // cell is written.
    EXPECT_EQ(recorder.last()->calls,
              (QStringList{QStringLiteral("start"), QStringLiteral("addWorkbook (blank)"),
                           QStringLiteral("setFont 細明體 9"),
                           QStringLiteral("writeCell A1 \"代碼\""), QStringLiteral("show")}));
    EXPECT_EQ(recorder.last()->activeSheet()->fontSize, 9);
}

TEST_F(SuiteRoot, ARealPrintIsSavedInTheOutputFolderAndHandedToTheProgram) {
    // A workbook saved by the output serves as the template.
    const QString templatePath = in("clstat.xlsx");
    QFile::remove(in("CLSTAT.XLTX"));
    {
        // The workbook is saved in a scope of its own, so that the object is gone before the print
        // opens the file as its template.
        auto book = output::OoxmlWorkbook::blank();
        text::Result<QString> made = book->saveNew(root, QStringLiteral("clstat"));
        ASSERT_TRUE(made.ok()) << S(made.status().toString());
        // saveNew takes a folder and a bare name, adds the extension and returns the full path.
        ASSERT_EQ(*made, templatePath);
    }
    const QString calc = fakeProgram(root, QStringLiteral("soffice"));
    outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
    // The test does not create this folder, so the print has to do it before saving.
    outputSettings().outputFolder = root + QStringLiteral("/out");

    EXPECT_EQ(runTemplatePrint(
                  {root, QStringLiteral("clstat.xlsx"), TemplateLookup::NoticeOnly},
                  headCounts({{QStringLiteral("15301111"), QStringLiteral("資一甲"), 1, 2}})),
              PrintEnd::Shown);
    // Hidden files are listed too, so a temporary file left behind by the save would raise the
    // count above 1.
    const QStringList written =
        QDir(root + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(written.size(), 1);
    // Only the beginning of the name is fixed, by the template's own name. The rest is taken from
    // the folder and used to build the path that the program should receive.
    EXPECT_TRUE(written[0].startsWith(QStringLiteral("clstat_"))) << S(written[0]);
    const auto programs = scripted.callsOf<ProgramRequest>();
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(
        programs[0],
        (ProgramRequest{calc,
                        {QStringLiteral("--calc"), root + QStringLiteral("/out/") + written[0]},
                        {},
                        false}));
    EXPECT_TRUE(scripted.messages().empty());
}

// With no spreadsheet program the print stopped at its start and kept no workbook: the
// filled workbook is kept in the output folder and a box says where and what to install.
TEST_F(SuiteRoot, NoSpreadsheetProgramKeptNoWorkbook) {
    {
        auto book = output::OoxmlWorkbook::blank();
        ASSERT_TRUE(book->saveNew(root, QStringLiteral("clstat")).ok());
    }
    outputSettings().spreadsheet = {QStringLiteral("/nowhere/soffice"), {QStringLiteral("--calc")}};
    outputSettings().outputFolder = root + QStringLiteral("/out");
    // The run still ends as Shown although no program could be started, because the filled
    // workbook exists and the person is told where it is.
    EXPECT_EQ(runTemplatePrint(
                  {root, QStringLiteral("clstat.xlsx"), TemplateLookup::NoticeOnly},
                  headCounts({{QStringLiteral("15301111"), QStringLiteral("資一甲"), 1, 2}})),
              PrintEnd::Shown);
    const QStringList written =
        QDir(root + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(written.size(), 1);
    const QString kept = root + QStringLiteral("/out/") + written[0];
    const auto boxes = scripted.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("訊息視窗"));
    // The box informs rather than stops, as the work is kept. It has to give the file's path, the
    // program that was tried and one that could be installed.
    EXPECT_EQ(boxes[0].icon, Icon::Information);
    EXPECT_TRUE(boxes[0].text.contains(kept)) << S(boxes[0].text);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("/nowhere/soffice"))) << S(boxes[0].text);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("LibreOffice Calc"))) << S(boxes[0].text);
    EXPECT_TRUE(scripted.callsOf<ProgramRequest>().empty());

    // The export's file is said to be where it was written too.
    EXPECT_FALSE(openInSpreadsheet(kept));
    ASSERT_EQ(scripted.messages().size(), 2u);
    EXPECT_TRUE(scripted.messages()[1].text.contains(kept));
}

TEST_F(SuiteRoot, ADirectPathWithoutItsTemplateIsAStopBoxNamingItAndLeavesNoWorkbook) {
    // The program exists, so the missing template is the only thing that can make this print fail.
    const QString calc = fakeProgram(root, QStringLiteral("soffice"));
    outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
    outputSettings().outputFolder = root + QStringLiteral("/out");
    bool filled = false;
    EXPECT_EQ(runTemplatePrint({root, QStringLiteral("empabs8.xltx"), TemplateLookup::DirectPath},
                               [&](Spreadsheet&) {
                                   filled = true;
                                   return Status();
                               }),
              PrintEnd::Failed);
    // The template is opened before the fill runs, so a missing one is found before any cell is
    // written.
    EXPECT_FALSE(filled);
    const auto boxes = scripted.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Icon::Stop);
    EXPECT_TRUE(boxes[0].text.contains(in("empabs8.xltx"))) << S(boxes[0].text);
    EXPECT_TRUE(scripted.callsOf<ProgramRequest>().empty());
    EXPECT_TRUE(scripted.callsOf<FileRequest>().empty());
    // An absent folder lists as empty too, so this holds whether or not the output folder was
    // created before the failure.
    EXPECT_TRUE(
        QDir(root + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace lumhold::lib
