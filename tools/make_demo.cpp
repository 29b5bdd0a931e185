// lumhold-demo FOLDER: makes a demo school's installation in FOLDER for trying the
// program, for the tests' fixtures and for the benchmarks, and prints the demo
// administrator's account and password (also left in FOLDER/demo-login.txt, since a
// demo school is there to be tried).
//
// It takes one folder and the option --help; anything else beginning with "-" is refused
// rather than taken for a folder's name (a folder of that name is given after "--").
#include "shell/installation.h"
#include "tools/demo_school.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumhold-demo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a demo school's installation in FOLDER and prints its login."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("The new installation's folder."));
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (!parsed || parser.positionalArguments().size() != 1) {
        if (!parsed) {
            std::fprintf(stderr, "lumhold-demo: %s\n", qPrintable(parser.errorText()));
        }
        std::fprintf(stderr, "usage: lumhold-demo FOLDER\n");
        return 2;
    }
    const lumhold::text::Result<lumhold::demo::DemoLogin> made =
        lumhold::demo::makeDemoSchool(parser.positionalArguments().at(0));
    if (!made) {
        std::fprintf(stderr, "lumhold-demo: %s\n", qPrintable(made.status().message()));
        return 1;
    }
    std::printf("%s", qPrintable(lumhold::demo::loginNote(*made)));
    return 0;
}
