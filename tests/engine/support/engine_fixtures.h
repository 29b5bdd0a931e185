// Shared fixtures of the engine tests: a fresh data folder per test, the attendance
// table of a school, and Debian's Python with its dBase readers as the outside judge.
#pragma once

#include "engine/record.h"

#include <QByteArray>
#include <QDate>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace lumhold::engine::testing {

// A fresh, empty data folder that disappears with the object.
class DataFolder {
  public:
    DataFolder() : dir_(QDir::tempPath() + QStringLiteral("/lumhold-engine-XXXXXX")) {}
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

// The attendance record `absence`: date, class, seat, student number and thirteen
// period and slot codes; 51 bytes with the deletion flag.
inline std::vector<FieldDef> absenceFields() {
    std::vector<FieldDef> f = {
        FieldDef::date(QStringLiteral("ab_date")), FieldDef::text(QStringLiteral("ab_clno"), 5),
        FieldDef::text(QStringLiteral("ab_no"), 3), FieldDef::text(QStringLiteral("ab_stno"), 8)};
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d"})
        f.push_back(FieldDef::text(QStringLiteral("ab_seg") + QLatin1String(s), 2));
    return f;
}

// Runs Debian's Python (never the one first on PATH, which may not see Debian's
// modules) on a script with arguments; returns its standard output. Fails the test on a
// non-zero exit, showing the error output.
inline QByteArray runPython(const QString& script, const QStringList& args = {}) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Whether Debian's Python has the module (python3-dbfread gives dbfread).
inline bool pythonHas(const char* module) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import ") + QLatin1String(module)});
    if (!p.waitForFinished(30000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

#define LUMHOLD_NEED_PYTHON_MODULE(module)                                      \
    do {                                                                        \
        if (!::lumhold::engine::testing::pythonHas(module))                     \
            GTEST_SKIP() << "/usr/bin/python3 has no module " module            \
                         << " (install the Debian package python3-" module ")"; \
    } while (0)

// "測試" and other Big5 texts as bytes, for fixtures.
inline QByteArray big5(const char* hex) {
    return QByteArray::fromHex(hex);
}

}  // namespace lumhold::engine::testing
