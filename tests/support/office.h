// LibreOffice as the independent reader of the workbooks and documents the prints leave
// for the person: every file converted to PDF in one headless run, with a profile of its
// own (so a person's running LibreOffice neither takes the run over nor is touched) and
// a bound on the time it may take.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace lumhold::testsupport {

inline QString officeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

#define LUMHOLD_NEED_OFFICE()                                                              \
    do {                                                                                   \
        if (::lumhold::testsupport::officeProgram().isEmpty())                             \
            GTEST_SKIP() << "no soffice (scripts/install-deps.sh installs libreoffice-calc " \
                            "and libreoffice-writer)";                                     \
    } while (0)

struct PdfConversion {
    QString error;      // empty when the run ended in time with exit code 0
    QStringList pdfs;   // the PDF of each file, in the order given (empty when missing)
};

// Converts `files` to PDF into `outFolder` in one run of soffice, killed after
// `timeoutMs`. The PDF of "a/b.xlsx" is outFolder/b.pdf, so the files' base names must
// differ.
inline PdfConversion convertToPdf(const QStringList& files, const QString& outFolder,
                                  int timeoutMs = 240000) {
    PdfConversion r;
    QTemporaryDir profile;
    if (!profile.isValid() || !QDir().mkpath(outFolder)) {
        r.error = QStringLiteral("no folder for the profile or the output");
        return r;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--convert-to"),
        QStringLiteral("pdf"),
        QStringLiteral("--outdir"),
        outFolder};
    args << files;
    p.start(officeProgram(), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.error = QStringLiteral("soffice did not end in time: ") +
                  QString::fromLocal8Bit(p.readAll());
        return r;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAll());
    }
    for (const QString& f : files) {
        const QString pdf =
            QDir(outFolder).filePath(QFileInfo(f).completeBaseName() + QStringLiteral(".pdf"));
        r.pdfs << (QFileInfo(pdf).size() > 0 ? pdf : QString());
    }
    return r;
}

// The text of a PDF as pdftotext reads it; empty when it cannot.
inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace lumhold::testsupport
