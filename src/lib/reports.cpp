/*
 * Runs report layouts through one replaceable writer and shows the person why a run failed.
 * showReport() takes its writer from reportWriter(): the installed one if there is one, else a
 * fallback bound to the forms folder of the current suite root. The fallback looks at the session
 * on each call, so the root may be filled in after the program starts.
 */
#include "lib/reports.h"

#include "lib/session.h"
#include "lib/templates.h"  // filePathInFolder
#include "lib/ui.h"

#include <QDir>

namespace lumhold::lib {

using text::Status;

namespace {

// The real writer, made afresh for the suite root of the moment.
class SessionReportWriter : public output::ReportWriter {
  public:
    Status preview(const output::ReportRun& run) override { return writer().preview(run); }
    Status print(const output::ReportRun& run) override { return writer().print(run); }
    Status writePdf(const output::ReportRun& run, const QString& path) override {
        return writer().writePdf(run, path);
    }

  private:
    output::QtReportWriter& writer() {
        const QString forms = formsFolder(session().rootFolder);
        // The writer is kept between calls and replaced when the root gives another forms folder;
        // a reference from an earlier call is then dead.
        if (!writer_ || writer_->formsFolder() != forms) {
            output::PreviewServices services;
            services.showFailure = [](QWidget*, const Status& s) { showFailure(s); };
            writer_ = std::make_unique<output::QtReportWriter>(forms, std::move(services));
        }
        return *writer_;
    }
    std::unique_ptr<output::QtReportWriter> writer_;
};

// Null selects the fallback.
output::ReportWriter* installed = nullptr;

}  // namespace

QString formsFolder(const QString& rootFolder) {
    return filePathInFolder(rootFolder, QStringLiteral("form"));
}

output::ReportWriter& reportWriter() {
    static SessionReportWriter fallback;
    return installed ? *installed : fallback;
}

void setReportWriter(output::ReportWriter* w) {
    installed = w;
}

bool showReport(const output::ReportRun& run, output::ReportOutput how, const QString& path) {
    const Status s = reportWriter().run(run, how, path);
    if (!s.ok()) {
        showFailure(s);
        return false;
    }
    return true;
}

}  // namespace lumhold::lib
