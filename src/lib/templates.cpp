/*
 * Finds the template or document a print needs, has a spreadsheet filled and shown, and opens
 * finished files in the user's desktop programs. A template print runs from locateTemplate() to
 * runWorkbookPrint(), which takes its spreadsheet from newSpreadsheet(). The output settings and
 * the spreadsheet factory are statics shared by the whole program, and a ScopedSpreadsheetRecorder
 * fills the factory while it lives. Failures are shown to the user here, so callers get only a
 * bool or a PrintEnd.
 */
#include "lib/templates.h"

#include "lib/ui.h"
#include "output/ooxml_spreadsheet.h"
#include "text/winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lumhold::lib {

using text::Status;

namespace {

const QString kOpen = QStringLiteral("開啟");

// Empty unless a recorder has set it, and newSpreadsheet() then makes a real spreadsheet. Returned
// by reference so the recorder can set and clear it.
std::function<std::shared_ptr<output::Spreadsheet>()>& factory() {
    static std::function<std::shared_ptr<output::Spreadsheet>()> f;
    return f;
}

// The files the dialog lists: those with the extension of the file looked for.
QString filterFor(const QString& fileName) {
    // Only the part after the last dot counts: "a.b.xlt" gives "*.xlt", and a name without an
    // extension lists all files.
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + suffix;
}

std::optional<QString> pick(const QString& folder, const QString& fileName, const QString& prompt) {
    std::optional<QString> chosen = ui().openFile({filterFor(fileName), prompt, kOpen, folder});
    // A cancelled dialog and a blank answer both count as no choice.
    if (!chosen || chosen->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return chosen->trimmed();
}

// Shows the spreadsheet program's saved workbooks through the user-interface services;
// with no spreadsheet program it says where the workbook was kept.
class UiViewer : public output::WorkbookViewer {
  public:
    // A missing program is still a success, since the workbook has been saved and the user is told
    // where. Only a program that is found but does not start gives an error.
    Status view(const QString& path) override {
        const output::DesktopProgram& p = outputSettings().spreadsheet;
        if (!output::findProgram(p)) {
            ui().info(kBoxTitle, keptWithoutProgramText(QStringLiteral("活頁簿已存為"), path,
                                                     QStringLiteral("試算表程式"), p.program,
                                                     QStringLiteral("LibreOffice Calc")));
            return {};
        }
        const ProgramResult r =
            ui().runProgram({p.program, p.arguments + QStringList{path}, {}, false});
        if (!r.started) {
            return Status::ioError(
                QStringLiteral("無法啟動試算表程式「%1」%2").arg(p.program, r.error));
        }
        return {};
    }
};

UiViewer& uiViewer() {
    static UiViewer viewer;
    return viewer;
}

// Shows its own failures, so callers just pass the false on. `what` is the kind of program named
// in the message.
bool startProgram(const output::DesktopProgram& program, const QStringList& files,
                  const QString& what) {
    text::Result<QString> found = output::findProgram(program);
    if (!found) {
        showFailure(found.status());
        return false;
    }
    const ProgramResult r =
        ui().runProgram({program.program, program.arguments + files, {}, false});
    if (!r.started) {
        showFailure(Status::ioError(
            QStringLiteral("無法啟動%1「%2」%3").arg(what, program.program, r.error)));
        return false;
    }
    return true;
}

}  // namespace

QString keptWithoutProgramText(const QString& lead, const QString& path, const QString& kind,
                               const QString& program, const QString& suggested) {
    // This arg() fills all five places in one pass, so a path that itself contains "%3" is left
    // intact.
    return QStringLiteral("%1：\n%2\n\n找不到%3「%4」，無法開啟。請安裝 %5，"
                          "或以其他%3開啟這個檔案。")
        .arg(lead, QDir::toNativeSeparators(path), kind, program, suggested);
}

OutputSettings& outputSettings() {
    static OutputSettings settings;
    return settings;
}

QString defaultOutputFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return QDir(documents).filePath(QStringLiteral("lumhold"));
}

// Gives a path even when no such file exists, built from the name as passed in; callers must test
// for the file themselves.
QString filePathInFolder(const QString& folder, const QString& fileName) {
    if (std::optional<QString> found = text::findNoCase(folder, fileName)) {
        return *found;
    }
    return QDir(folder).filePath(fileName);
}

// Has three outcomes: an empty text for Blank, a path, or nothing when the user chose no file or
// NoticeOnly found none.
std::optional<QString> locateTemplate(const QString& folder, const QString& fileName,
                                      TemplateLookup lookup) {
    if (lookup == TemplateLookup::Blank) {
        return QString();
    }
    const QString path = filePathInFolder(folder, fileName);
    // DirectPath skips the check, so its path may name a missing file. The others need a real
    // file; a folder of that name does not count.
    if (lookup == TemplateLookup::DirectPath || QFileInfo(path).isFile()) {
        return path;
    }
    switch (lookup) {
        case TemplateLookup::Dialog:
            return pick(folder, fileName, fileName);
        case TemplateLookup::Notice:
            ui().stop(kBoxTitle,
                      QStringLiteral("找不到") + path + QStringLiteral("，按確定後請選擇範本檔"));
            return pick(folder, fileName, QStringLiteral("範本檔"));
        case TemplateLookup::NoticeOnly:
            ui().stop(kBoxTitle, QStringLiteral("找不到") + path);
            return std::nullopt;
        // Both have returned before the switch.
        case TemplateLookup::DirectPath:
        case TemplateLookup::Blank:
            break;
    }
    return path;
}

std::optional<QString> locateDocument(const QString& folder, const QString& fileName) {
    const QString path = filePathInFolder(folder, fileName);
    if (QFileInfo(path).isFile()) {
        return path;
    }
    return pick(folder, fileName, fileName);
}

bool openDocumentForUser(const QString& folder, const QString& fileName) {
    const output::DesktopProgram& program = outputSettings().wordProcessor;
    const QString what = QStringLiteral("文書處理程式");
    // Checked before the document is looked for, so the user is not asked to pick a file that
    // nothing can open.
    if (!output::findProgram(program)) {
        ui().stop(kBoxTitle, keptWithoutProgramText(QStringLiteral("合併列印的文件在"),
                                                 filePathInFolder(folder, fileName), what,
                                                 program.program,
                                                 QStringLiteral("LibreOffice Writer")));
        return false;
    }
    // Such a program is started twice: first by itself, then with the document. If the first start
    // fails, the document is not looked for.
    if (output::startsWithoutFile(program) && !startProgram(program, {}, what)) {
        return false;
    }
    const std::optional<QString> document = locateDocument(folder, fileName);
    if (!document) {
        return false;
    }
    return startProgram(program, {*document}, what);
}

bool openInSpreadsheet(const QString& path) {
    const output::DesktopProgram& p = outputSettings().spreadsheet;
    if (!output::findProgram(p)) {
        ui().stop(kBoxTitle, keptWithoutProgramText(QStringLiteral("檔案已存為"), path,
                                                 QStringLiteral("試算表程式"), p.program,
                                                 QStringLiteral("LibreOffice Calc")));
        return false;
    }
    return startProgram(p, {path}, QStringLiteral("試算表程式"));
}

std::shared_ptr<output::Spreadsheet> newSpreadsheet() {
    // A set factory wins over the output settings, so no output folder is worked out.
    if (factory()) {
        return factory()();
    }
    const QString folder = outputSettings().outputFolder.isEmpty() ? defaultOutputFolder()
                                                                   : outputSettings().outputFolder;
    return std::make_shared<output::OoxmlSpreadsheet>(folder, uiViewer());
}

// Each step runs only while the status is ok, so the first failure skips the rest and is the one
// shown.
PrintEnd runWorkbookPrint(const std::optional<QString>& templatePath, const Fill& fill) {
    std::shared_ptr<output::Spreadsheet> xl = newSpreadsheet();
    const bool blank = !templatePath.has_value();
    Status s = xl->start();
    // With a template the window is shown before the workbook is added; a blank workbook stays
    // hidden until it is filled.
    if (s.ok() && !blank) {
        s = xl->show();
    }
    if (s.ok()) {
        s = xl->addWorkbook(templatePath);
    }
    if (s.ok()) {
        s = fill(*xl);
    }
    if (s.ok()) {
        s = xl->show();
    }
    if (!s.ok()) {
        showFailure(s);
        return PrintEnd::Failed;
    }
    return PrintEnd::Shown;
}

PrintEnd runTemplatePrint(const TemplatePrint& print, const Fill& fill) {
    const std::optional<QString> path = locateTemplate(print.folder, print.fileName, print.lookup);
    if (!path) {
        return PrintEnd::Cancelled;
    }
    // locateTemplate() answers Blank with an empty text, which runWorkbookPrint() would take for a
    // template path because it tests only has_value().
    return runWorkbookPrint(print.lookup == TemplateLookup::Blank ? std::nullopt : path, fill);
}

ScopedSpreadsheetRecorder::ScopedSpreadsheetRecorder(output::RecordingSpreadsheet::Options o)
    : options(std::move(o)) {
    // The factory holds `this`, so the recorder must stay alive and in place while it is set.
    factory() = [this] {
        auto xl = std::make_shared<output::RecordingSpreadsheet>(options);
        made.push_back(xl);
        return xl;
    };
}

ScopedSpreadsheetRecorder::~ScopedSpreadsheetRecorder() {
    // Empties the factory and does not bring back an earlier one, so recorders must not overlap.
    factory() = nullptr;
}

// The recorder shares ownership through `made`; do not delete the pointer or keep it beyond the
// recorder's life.
output::RecordingSpreadsheet* ScopedSpreadsheetRecorder::last() const {
    return made.empty() ? nullptr : made.back().get();
}

}  // namespace lumhold::lib
