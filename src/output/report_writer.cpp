/*
 * Turns one report run into a preview window, a printout or a PDF file, or into a plain record of
 * what it was given. run() picks one of three virtual calls. The drawing writer answers each by
 * building the document from the layout and the rows before it opens a window, a printer or a
 * file, so a layout error comes first. The recording writer sends its three calls through
 * record(), which reads the rows at once instead of when they are drawn.
 */
#include "output/report_writer.h"

#include "output/report_preview.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

namespace lumhold::output {

using text::Result;
using text::Status;

Status ReportWriter::run(const ReportRun& r, ReportOutput how, const QString& path) {
    switch (how) {
        case ReportOutput::Preview:
            return preview(r);
        case ReportOutput::Printer:
            return print(r);
        case ReportOutput::Pdf:
            return writePdf(r, path);
    }
    return {};
}

Result<std::shared_ptr<const ReportDocument>> prepareReport(const QString& formsFolder,
                                                            const ReportRun& run) {
    LUMHOLD_TRY_ASSIGN(ReportLayout layout, loadLayout(formsFolder, run.layout));
    return ReportDocument::make(std::move(layout), run);
}

QtReportWriter::QtReportWriter(QString formsFolder, PreviewServices services)
    : formsFolder_(std::move(formsFolder)), services_(std::move(services)) {}

Status QtReportWriter::preview(const ReportRun& run) {
    LUMHOLD_TRY_ASSIGN(auto doc, prepareReport(formsFolder_, run));
    // The window is a local object, so the reference given to `opened` is good only until this
    // function returns. The timer takes the window as its context, so a call still waiting when
    // the window is destroyed is dropped.
    ReportPreview preview(doc, services_, QApplication::activeWindow());
    if (services_.opened) {
        // Once the window is up, inside its own event loop.
        QTimer::singleShot(0, &preview, [this, &preview] { services_.opened(preview); });
    }
    preview.exec();
    return preview.failure();
}

Status QtReportWriter::print(const ReportRun& run) {
    LUMHOLD_TRY_ASSIGN(auto doc, prepareReport(formsFolder_, run));
    // Tested after the layout is prepared, so a run with both faults reports the layout and not
    // the printer.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        return Status::notFound(QStringLiteral("沒有可用的印表機，無法列印 %1").arg(run.layout));
    }
    QPrinter printer(QPrinter::HighResolution);
    return printDocument(*doc, printer);
}

Status QtReportWriter::writePdf(const ReportRun& run, const QString& path) {
    LUMHOLD_TRY_ASSIGN(auto doc, prepareReport(formsFolder_, run));
    // The namespace has to be written: inside the class, plain writePdf means the member, which
    // takes a run and not a document.
    return output::writePdf(*doc, path);
}

Status RecordingReportWriter::record(const ReportRun& run, ReportOutput how, const QString& path) {
    RecordedReport r;
    r.layout = run.layout;
    r.output = how;
    r.path = path;
    r.values = run.values;
    // A run may come without rows; `fields` and `rows` of the record then stay empty.
    if (const ReportSource* src = run.rows.get()) {
        for (const ReportField& f : src->fields()) {
            r.fields << f.name;
        }
        for (int row = 0; row < src->rowCount(); ++row) {
            QStringList texts;
            for (int f = 0; f < static_cast<int>(src->fields().size()); ++f) {
                // A field that cannot be read ends the recording here, and since `r` joins `runs`
                // only at the end, no half-filled record is left behind.
                LUMHOLD_TRY_ASSIGN(QString t, src->text(row, f));
                texts << t;
            }
            r.rows.push_back(std::move(texts));
        }
    }
    if (!formsFolder_.isEmpty()) {
        LUMHOLD_TRY_ASSIGN(auto doc, prepareReport(formsFolder_, run));
        for (int p = 0; p < doc->pageCount(); ++p) {
            LUMHOLD_TRY_ASSIGN(QStringList texts, doc->pageStrings(p));
            r.pages.push_back(std::move(texts));
        }
    }
    runs.push_back(std::move(r));
    return {};
}

Status RecordingReportWriter::preview(const ReportRun& run) {
    return record(run, ReportOutput::Preview, {});
}

Status RecordingReportWriter::print(const ReportRun& run) {
    return record(run, ReportOutput::Printer, {});
}

Status RecordingReportWriter::writePdf(const ReportRun& run, const QString& path) {
    return record(run, ReportOutput::Pdf, path);
}

QStringList RecordingReportWriter::layouts() const {
    QStringList out;
    for (const RecordedReport& r : runs) {
        out << r.layout;
    }
    return out;
}

}  // namespace lumhold::output
