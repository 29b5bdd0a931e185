/*
 * Runs python3, pdftotext and pdfinfo as child processes and turns what they print into Qt values
 * that tests can compare. The Python route reports trouble inside its result, under "error", while
 * the two PDF routes share one runner and turn trouble into an empty result. Folder helpers and
 * gtest printers for Qt strings complete the set.
 */
#include "readers.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

namespace lumhold::testing {

QJsonObject runPythonReader(const QString& script, const QStringList& arguments) {
    QProcess p;
    p.setProgram(QStringLiteral("/usr/bin/python3"));
    p.setArguments(QStringList{QStringLiteral(LUMHOLD_SOURCE_DIR "/tests/output/") + script} +
                   arguments);
    p.start();
    // False also when python3 could not be started, so both cases give this message.
    if (!p.waitForFinished(60000)) {
        return {{QStringLiteral("error"), QStringLiteral("python3 did not finish")}};
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0) {
        return {{QStringLiteral("error"), QString::fromUtf8(out + p.readAllStandardError())}};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    // Valid JSON that is not an object, such as an array, ends here too, so the printed text is
    // added to the parser's message.
    if (!doc.isObject()) {
        return {{QStringLiteral("error"), error.errorString() + u' ' + QString::fromUtf8(out)}};
    }
    return doc.object();
}

namespace {

// A failed start, a timeout and a non-zero exit all give empty bytes, which the callers read as no
// pages.
QByteArray runPoppler(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return {};
    }
    return p.readAllStandardOutput();
}

}  // namespace

QStringList pdfPageTexts(const QString& path) {
    const QByteArray out = runPoppler(QStringLiteral("/usr/bin/pdftotext"),
                                      {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                       QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (out.isEmpty()) {
        return {};
    }
    // Every page ends with a form feed.
    QStringList pages = QString::fromUtf8(out).split(u'\f');
    // "a\fb\f" splits into "a", "b" and "", so the last part goes and two pages stay. Just one
    // part is removed, so a blank last page still counts.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

std::vector<QSizeF> pdfPageSizes(const QString& path) {
    const QByteArray out = runPoppler(QStringLiteral("/usr/bin/pdfinfo"),
                                      {QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-l"), QStringLiteral("100000"), path});
    std::vector<QSizeF> sizes;
    // "Page    1 size:  595.276 x 841.89 pts (A4)"
    static const QRegularExpression kSize(
        QStringLiteral("^Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    for (const QString& line : QString::fromUtf8(out).split(u'\n')) {
        const QRegularExpressionMatch m = kSize.match(line);
        if (m.hasMatch()) {
            sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
    }
    return sizes;
}

std::unique_ptr<QTemporaryDir> freshFolder() {
    QString base = qEnvironmentVariable("LUMHOLD_TEST_TMP");
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    // QTemporaryDir does not create missing parent folders.
    QDir().mkpath(base);
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/output-XXXXXX"));
}

QStringList folderEntries(const QString& folder) {
    // Hidden and system entries are listed so that a stray temporary file shows up in a test's
    // comparison.
    QStringList out = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return out;
}

}  // namespace lumhold::testing

// Must stay in the global namespace: gtest finds PrintTo through the argument's type, and QString
// is declared there.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(list[i], os);
    }
    *os << '}';
}
