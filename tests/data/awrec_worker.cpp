// A workstation opening reward sheets (or, with "award", activity award sheets):
// reserves N new sheets of a term in the data folder and prints each number on a line
// of its own.
//
//     awrec_worker <data folder> <yrul> <count> [award]
#include "data/award.h"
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
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: awrec_worker folder yrul count [award]\n");
        return 2;
    }
    const bool award = argc == 5 && QByteArray(argv[4]) == "award";
    engine::Workspace ws(QString::fromLocal8Bit(argv[1]));
    auto c = data::use(ws, award ? u"award" : u"awrec");
    if (!c) {
        std::fprintf(stderr, "%s\n", qPrintable(c.status().toString()));
        return 1;
    }
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        QByteArray number;
        if (award) {
            auto made = data::award::reserveNewSheet(**c, argv[2]);
            number = made && !made->refused ? made->number : QByteArray();
        } else {
            auto made = data::awrec::reserveNewSheet(**c, argv[2], QDate(2026, 10, 6));
            number = made && !made->refused ? made->number : QByteArray();
        }
        if (number.isEmpty()) {
            std::fprintf(stderr, "reserve failed\n");
            return 1;
        }
        std::printf("%s\n", number.constData());
        std::fflush(stdout);
    }
    return ws.flush().ok() ? 0 : 1;
}
