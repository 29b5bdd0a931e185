// Template and document prints as the person meets them: finding the spreadsheet
// template or the word-processor document in the suite root folder (file names
// matched without regard to case) by the print's look-up variant, with its boxes and
// file dialogs; running a template print in the order every print follows; and the
// settings of where workbooks are written and which programs show them.
//
//     const PrintEnd end = runTemplatePrint(
//         {session().rootFolder, QStringLiteral("clstat.xltx"), TemplateLookup::Dialog},
//         [&](output::Spreadsheet& xl) -> text::Status { ...writes...; return {}; });
//
// A cancelled look-up ends the print before anything is started or written; a failure
// on the way is shown in a stop box (title "訊息視窗") and leaves no workbook behind.
#pragma once

#include "lib/ui.h"
#include "output/desktop_program.h"
#include "output/recording_spreadsheet.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumhold::lib {

// The look-up variants of the prints.
enum class TemplateLookup {
    Dialog,  // missing: a file dialog with the template's name as its prompt
    Notice,  // missing: the stop box "找不到<path>，按確定後請選擇範本檔", then the dialog
    NoticeOnly,  // missing: the stop box "找不到<path>", and the print ends
    DirectPath,  // no test: the path as computed (a missing file fails when it is read)
    Blank,       // no template: a blank workbook
};

// Where output goes and which programs show it. Start-up may set them from the
// settings; the defaults serve until then.
struct OutputSettings {
    output::DesktopProgram spreadsheet = output::defaultSpreadsheetProgram();
    output::DesktopProgram wordProcessor = output::defaultWordProcessor();
    // The folder filled workbooks are written to; empty: defaultOutputFolder().
    QString outputFolder;
};

OutputSettings& outputSettings();
// "lumhold" in the person's documents folder.
QString defaultOutputFolder();

// The path of `fileName` in `folder`: the entry of the folder that has that name
// without regard to case, or the path as computed when there is none.
QString filePathInFolder(const QString& folder, const QString& fileName);

// Looks up the template `fileName` in `folder` (the suite root) by the variant, with
// the variant's boxes and dialogs. Returns the template's path, an empty string for
// Blank, or nothing when the print must end (a cancelled dialog, a notice-only box).
// A path picked in the dialog is used as picked (blanks around it removed), for this
// run only.
std::optional<QString> locateTemplate(const QString& folder, const QString& fileName,
                                      TemplateLookup lookup);

// The document look-up without the word processor: the document's path in `folder`,
// or, when it is missing, the one picked in the file dialog (prompt: the document's
// name, open button "開啟"); nothing when the dialog is cancelled.
std::optional<QString> locateDocument(const QString& folder, const QString& fileName);

// A document print's last step: starts the word processor (shown, empty), looks up
// the document and opens it there. False when the look-up was cancelled (the word
// processor stays open and empty) or a program could not be started (a stop box).
bool openDocumentForUser(const QString& folder, const QString& fileName);

// Opens a written file, such as the export's .xls, in the spreadsheet program. False,
// after a stop box, when the program is missing (the box says where the file is) or
// does not start.
bool openInSpreadsheet(const QString& path);

// The spreadsheet output a print fills: writes to outputSettings()' folder and opens
// the result in outputSettings()' spreadsheet program (through ui()). When that program
// is not installed the workbook stays in the folder and an information box says where
// (keptWithoutProgramText); the print has still done its work.
std::shared_ptr<output::Spreadsheet> newSpreadsheet();

// The box text for a written file no program can show: where it is (`lead`, such as
// "活頁簿已存為", then the path), which program is missing and what to install.
QString keptWithoutProgramText(const QString& lead, const QString& path, const QString& kind,
                               const QString& program, const QString& suggested);

enum class PrintEnd {
    Shown,      // the workbook is written: open for the person, or kept where a box said
    Cancelled,  // the look-up ended the print; nothing was started
    Failed,     // a stop box said why; no workbook was left
};

struct TemplatePrint {
    QString folder;    // where the template is looked up: the suite root
    QString fileName;  // "clstat.xltx"; ignored for Blank
    TemplateLookup lookup = TemplateLookup::Dialog;
};

// The fill of a print: writes its units into the workbook; a failure ends the print.
using Fill = std::function<text::Status(output::Spreadsheet&)>;

// Runs a template print in the order of every print: the look-up (before anything
// else), start, show, add the workbook, the fill, show again. A blank workbook is shown
// only at the end.
PrintEnd runTemplatePrint(const TemplatePrint& print, const Fill& fill);
// The same after the look-up: the workbook from `templatePath`, or a blank one.
PrintEnd runWorkbookPrint(const std::optional<QString>& templatePath, const Fill& fill);

// For tests: every spreadsheet output made while it lives is a RecordingSpreadsheet
// with these options, kept in `made` in the order made.
class ScopedSpreadsheetRecorder {
  public:
    explicit ScopedSpreadsheetRecorder(output::RecordingSpreadsheet::Options options = {});
    ~ScopedSpreadsheetRecorder();
    ScopedSpreadsheetRecorder(const ScopedSpreadsheetRecorder&) = delete;
    ScopedSpreadsheetRecorder& operator=(const ScopedSpreadsheetRecorder&) = delete;

    // The last one made, or nullptr.
    output::RecordingSpreadsheet* last() const;

    output::RecordingSpreadsheet::Options options;
    std::vector<std::shared_ptr<output::RecordingSpreadsheet>> made;
};

}  // namespace lumhold::lib
