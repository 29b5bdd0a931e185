// A workstation opening reward sheets: reserves N new sheets of a term in the data
// folder and prints each number on a line of its own.
//
//     awrec_worker <data folder> <yrul> <count>
#include "data/awrec.h"
#include "data/catalog.h"

#include "engine/cursor.h"
#include "engine/workspace.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

using namespace lumhold;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: awrec_worker folder yrul count\n");
        return 2;
    }
    engine::Workspace ws(QString::fromLocal8Bit(argv[1]));
    auto c = data::use(ws, u"awrec");
    if (!c) {
        std::fprintf(stderr, "%s\n", qPrintable(c.status().toString()));
        return 1;
    }
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        auto made = data::awrec::reserveNewSheet(**c, argv[2], QDate(2026, 10, 6));
        if (!made || made->refused) {
            std::fprintf(stderr, "reserve failed\n");
            return 1;
        }
        std::printf("%s\n", made->number.constData());
        std::fflush(stdout);
    }
    return ws.flush().ok() ? 0 : 1;
}
