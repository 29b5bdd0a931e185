/*
 * Chooses the program that opens a workbook or document, from an environment variable or from what
 * is installed, and resolves its name to an executable. The defaults are not checked when a
 * variable supplies them, so findProgram() is the step that reports a missing program.
 */
#include "output/desktop_program.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace lumhold::output {

namespace {

DesktopProgram chosenOr(const char* variable, const QString& module) {
    // A variable holding only blanks splits into no words and counts as unset. A path with blanks
    // in it needs double quotes to stay one word.
    QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
    if (!command.isEmpty()) {
        const QString program = command.takeFirst();
        return {program, command};
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        return {QStringLiteral("soffice"), {module}};
    }
    return {QStringLiteral("xdg-open"), {}};
}

}  // namespace

DesktopProgram defaultSpreadsheetProgram() {
    return chosenOr(kSpreadsheetVariable, QStringLiteral("--calc"));
}

DesktopProgram defaultWordProcessor() {
    return chosenOr(kWordProcessorVariable, QStringLiteral("--writer"));
}

bool startsWithoutFile(const DesktopProgram& program) {
    // Only the last part of the path is compared, so /usr/bin/xdg-open is recognised too.
    return QFileInfo(program.program.trimmed()).fileName() != QStringLiteral("xdg-open");
}

text::Result<QString> findProgram(const DesktopProgram& program) {
    const QString name = program.program.trimmed();
    if (!name.isEmpty()) {
        // A name with a slash is not looked up on PATH; a relative one is resolved from the
        // current directory. isFile() is needed because directories can carry the executable
        // permission as well.
        if (name.contains(u'/')) {
            const QFileInfo info(name);
            if (info.isFile() && info.isExecutable()) {
                return info.absoluteFilePath();
            }
        } else if (QString found = QStandardPaths::findExecutable(name); !found.isEmpty()) {
            return found;
        }
    }
    return text::Status::notFound(
        QStringLiteral("找不到程式「%1」，請確認已安裝或在設定中指定程式").arg(name));
}

}  // namespace lumhold::output
