#include "readers.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>

namespace lumhold::testing {

QJsonObject runPythonReader(const QString& script, const QStringList& arguments) {
    QProcess p;
    p.setProgram(QStringLiteral("/usr/bin/python3"));
    p.setArguments(QStringList{QStringLiteral(LUMHOLD_SOURCE_DIR "/tests/output/") + script} +
                   arguments);
    p.start();
    if (!p.waitForFinished(60000)) {
        return {{QStringLiteral("error"), QStringLiteral("python3 did not finish")}};
    }
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() != 0) {
        return {{QStringLiteral("error"), QString::fromUtf8(out + p.readAllStandardError())}};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    if (!doc.isObject()) {
        return {{QStringLiteral("error"), error.errorString() + u' ' + QString::fromUtf8(out)}};
    }
    return doc.object();
}

std::unique_ptr<QTemporaryDir> freshFolder() {
    QString base = qEnvironmentVariable("LUMHOLD_TEST_TMP");
    if (base.isEmpty()) {
        base = QDir::tempPath();
    }
    QDir().mkpath(base);
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/output-XXXXXX"));
}

QStringList folderEntries(const QString& folder) {
    QStringList out = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return out;
}

}  // namespace lumhold::testing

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
