// The program's entry point: it runs the system in the suite root folder given by
// --root (or the current folder).
#include "app/allforms.h"
#include "lib/qt_ui.h"
#include "shell/formregistry.h"
#include "shell/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QProcess>

#include <cstdio>

namespace {

// LUMHOLD_SPREADSHEET and LUMHOLD_WORDPROCESSOR name the program (with its first
// arguments, "soffice --calc") that shows workbooks and documents left for the user;
// unset, the desktop's own choice opens them.
void configureDocumentPrograms() {
    const std::pair<const char*, lumhold::lib::DocumentKind> kinds[] = {
        {"LUMHOLD_SPREADSHEET", lumhold::lib::DocumentKind::Spreadsheet},
        {"LUMHOLD_WORDPROCESSOR", lumhold::lib::DocumentKind::WordProcessor},
    };
    for (const auto& [variable, kind] : kinds) {
        QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
        if (command.isEmpty()) {
            continue;
        }
        const QString program = command.takeFirst();
        lumhold::lib::qtUi().setDocumentProgram(kind, {program, command});
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumhold"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption rootOption(QStringLiteral("root"),
                                  QStringLiteral("Suite root folder (default: current folder)."),
                                  QStringLiteral("folder"));
    parser.addOption(rootOption);
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "lumhold: unexpected argument %s (the suite root is given by --root)\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        return 2;
    }
    const QString root = parser.isSet(rootOption) ? parser.value(rootOption) : QDir::currentPath();

    configureDocumentPrograms();
    lumhold::app::registerAllForms(lumhold::shell::formRegistry());
    lumhold::shell::Startup startup(lumhold::shell::programHooks());
    return startup.exec(root);
}
