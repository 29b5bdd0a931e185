// The program's entry point: it runs the system in the suite root folder given by
// --root (or the current folder).
#include "shell/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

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
    const QString root = parser.isSet(rootOption) ? parser.value(rootOption) : QDir::currentPath();

    lumhold::shell::Startup startup(lumhold::shell::programHooks());
    return startup.exec(root);
}
