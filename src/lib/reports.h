// Report prints as the person meets them: the program's report writer over the forms
// folder of the suite root, and the one call a print makes to show, print or save a
// layout over its work cursor, with the stop box when it cannot.
//
//     auto rows = output::cursorRows(*awtmp);
//     if (!rows) { showFailure(rows.status()); return; }
//     if (!showReport({QStringLiteral("awpost_L"), *rows, values, {}})) return;
//     showReport({QStringLiteral("awptlst_L"), *rows, values, {}});   // after it closed
//
// Tests install a recording writer with ScopedReportWriter.
#pragma once

#include "output/report_writer.h"

#include <QString>

namespace lumhold::lib {

// The forms folder of a suite root: "form" in it, found without regard to case.
QString formsFolder(const QString& rootFolder);

// The program's report writer. Until set, a QtReportWriter over the forms folder of
// session().rootFolder as it is at each call, whose preview shows its failures in the
// stop box through ui().
output::ReportWriter& reportWriter();
// Installs `w` (not owned; it must outlive its use), or the default again with nullptr.
void setReportWriter(output::ReportWriter* w);

// Runs the report through reportWriter() by `how` (`path` for Pdf). On a failure (the
// layout missing or faulty, a name it uses that the print does not hand over, a row
// that cannot be read, no printer) the stop box "訊息視窗" says why and false is
// returned. A preview returns when the person closed it.
bool showReport(const output::ReportRun& run,
                output::ReportOutput how = output::ReportOutput::Preview, const QString& path = {});

// A RecordingReportWriter installed for the lifetime of the object. With a forms
// folder it reads the layouts there and lays out their pages, failing as the real
// writer would.
class ScopedReportWriter : public output::RecordingReportWriter {
  public:
    ScopedReportWriter() { setReportWriter(this); }
    explicit ScopedReportWriter(QString forms) : RecordingReportWriter(std::move(forms)) {
        setReportWriter(this);
    }
    ~ScopedReportWriter() override { setReportWriter(nullptr); }
    ScopedReportWriter(const ScopedReportWriter&) = delete;
    ScopedReportWriter& operator=(const ScopedReportWriter&) = delete;
};

}  // namespace lumhold::lib
