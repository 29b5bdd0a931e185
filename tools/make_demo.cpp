// lumhold-demo FOLDER: makes a demo school's installation in FOLDER for trying the
// program, for the tests' fixtures and for the benchmarks, and prints the demo
// administrator's account and password (also left in FOLDER/demo-login.txt, since a
// demo school is there to be tried).
#include "shell/installation.h"
#include "tools/demo_school.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: lumhold-demo FOLDER\n");
        return 2;
    }
    const lumhold::text::Result<lumhold::demo::DemoLogin> made =
        lumhold::demo::makeDemoSchool(args.at(1));
    if (!made) {
        std::fprintf(stderr, "lumhold-demo: %s\n", qPrintable(made.status().message()));
        return 1;
    }
    std::printf("%s", qPrintable(lumhold::demo::loginNote(*made)));
    return 0;
}
