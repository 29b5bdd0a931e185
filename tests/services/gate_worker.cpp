// A second workstation at the gate for the multi-process test: opens the gate form's work
// on the suite root given, records the students 115001, 115002 and 115A0005... of the
// small school on forty days, one look-up and one record after another, and prints how
// many records it wrote itself.
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "services/gate.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    using namespace lumhold;
    lib::Session s;
    s.rootFolder = QString::fromLocal8Bit(argv[1]);
    s.term = *lib::makeTermKeys(115, 1, 1);
    lib::ScopedSession session(s);
    lib::ScopedScriptedUi ui;
    engine::Workspace ws(QDir(s.rootFolder).filePath(QStringLiteral("data")));
    auto gate = services::Gate::open(ws, ui);
    if (!gate) {
        std::fprintf(stderr, "%s\n", qPrintable(gate.status().message()));
        return 1;
    }
    int written = 0;
    for (int day = 0; day < 40; ++day) {
        for (const char* number : {"115001", "115002", "114A0005"}) {
            auto found = (*gate)->lookUp(QString::fromLatin1(number));
            if (!found || !*found) {
                std::fprintf(stderr, "look-up of %s failed\n", number);
                return 1;
            }
            auto done = (*gate)->record(QDate(2026, 9, 1).addDays(day), QStringLiteral("07:40:00"));
            if (!done) {
                std::fprintf(stderr, "%s\n", qPrintable(done.status().message()));
                return 1;
            }
            written += *done == services::Gate::Recorded::Written ? 1 : 0;
        }
    }
    std::printf("%d\n", written);
    return 0;
}
