// The report writer the prints call: a layout from the forms folder run over the
// print's rows, shown in the preview (which returns when the person closes it, so a
// second layout can follow: the letters, then their mailing list), printed directly,
// or written to a PDF file. Two implementations: QtReportWriter draws, and
// RecordingReportWriter keeps what each run was given, for form tests.
//
//     output::QtReportWriter writer(root + "/form");
//     if (text::Status s = writer.preview(run); !s.ok()) { ...stop box with s.message()... }
//
// Forms do not make a writer: they call lib::showReport (lib/reports.h), which runs the
// program's writer and shows a failure in the stop box.
//
// Every call checks the whole layout against the run (the file, its statements, every
// field, value and function it names) before it draws anything; a failure is returned
// with a message naming the layout and, where there is one, the line at fault.
#pragma once

#include "output/report_document.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace lumhold::output {

class ReportPreview;

enum class ReportOutput { Preview, Printer, Pdf };

class ReportWriter {
  public:
    virtual ~ReportWriter() = default;

    // Shows the report in the preview window, modal, and returns when it is closed. A
    // failure met while drawing a page (a function of the print that failed on a row)
    // is returned then.
    virtual text::Status preview(const ReportRun& run) = 0;
    // Prints the report on the default printer, without preview; NotFound when the
    // machine has no printer.
    virtual text::Status print(const ReportRun& run) = 0;
    // Writes the report to the PDF file `path`, never leaving half a file.
    virtual text::Status writePdf(const ReportRun& run, const QString& path) = 0;

    // preview(), print() or writePdf() by `how` (`path` only for Pdf).
    text::Status run(const ReportRun& run, ReportOutput how, const QString& path = {});
};

// Reads the layout named by the run from the forms folder and puts it over the run.
text::Result<std::shared_ptr<const ReportDocument>> prepareReport(const QString& formsFolder,
                                                                  const ReportRun& run);

// What the preview asks of the person. Unset members take the toolkit's dialogs.
struct PreviewServices {
    // The PDF file to save to, or nothing when the person cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& suggestion)> askPdfPath;
    // Lets the person choose and set up the printer; false when cancelled.
    std::function<bool(QWidget* parent, QPrinter& printer)> askPrinter;
    // Shows a failure of printing or saving from the preview (title "訊息視窗").
    std::function<void(QWidget* parent, const text::Status& failure)> showFailure;
    // Called with every preview window once it is shown (tests drive it from here).
    std::function<void(ReportPreview& preview)> opened;
};

class QtReportWriter : public ReportWriter {
  public:
    explicit QtReportWriter(QString formsFolder, PreviewServices services = {});

    text::Status preview(const ReportRun& run) override;
    text::Status print(const ReportRun& run) override;
    text::Status writePdf(const ReportRun& run, const QString& path) override;

    const QString& formsFolder() const { return formsFolder_; }

  private:
    QString formsFolder_;
    PreviewServices services_;
};

// What one run was given.
struct RecordedReport {
    QString layout;
    ReportOutput output = ReportOutput::Preview;
    QString path;                   // Pdf only
    QStringList fields;             // the rows' field names, lower case
    std::vector<QStringList> rows;  // each row's field texts, in the run's order
    ReportValues values;
    // With a forms folder: the texts of each page as the layout lays them out.
    std::vector<QStringList> pages;
};

// Keeps every run in order. Without a forms folder it takes any layout name; with one
// it also reads the layout and lays out the pages, failing as QtReportWriter would.
class RecordingReportWriter : public ReportWriter {
  public:
    RecordingReportWriter() = default;
    explicit RecordingReportWriter(QString formsFolder) : formsFolder_(std::move(formsFolder)) {}

    text::Status preview(const ReportRun& run) override;
    text::Status print(const ReportRun& run) override;
    text::Status writePdf(const ReportRun& run, const QString& path) override;

    std::vector<RecordedReport> runs;
    // The layout names of the runs, in order.
    QStringList layouts() const;

  private:
    text::Status record(const ReportRun& run, ReportOutput how, const QString& path);
    QString formsFolder_;
};

}  // namespace lumhold::output
