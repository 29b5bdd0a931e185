// lumhold-demo FOLDER: makes a demo installation in FOLDER.
#include "tools/demo_roster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: lumhold-demo FOLDER\n");
        return 2;
    }
    QDir root(args.at(1));
    if (!root.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "lumhold-demo: cannot make %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QFile note(root.filePath(QStringLiteral("README.txt")));
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "lumhold-demo: cannot write %s\n", qPrintable(note.fileName()));
        return 1;
    }
    QTextStream(&note) << "Demo installation of lumhold.\n"
                          "It will hold the settings file sch, the data folder with every table,\n"
                          "the templates, layouts and pictures, and the drive map.\n";
    if (const auto s = lumhold::demo::makeDemoRoster(root.filePath(QStringLiteral("data")));
        !s.ok()) {
        std::fprintf(stderr, "lumhold-demo: %s\n", qPrintable(s.message()));
        return 1;
    }
    return 0;
}
