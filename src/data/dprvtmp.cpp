#include "data/dprvtmp.h"

namespace lumhold::data::dprvtmp {

using engine::FieldDef;

const QStringList& blocks() {
    static const QStringList b{QStringLiteral("u1"), QStringLiteral("L1"), QStringLiteral("u2"),
                               QStringLiteral("L2"), QStringLiteral("u3"), QStringLiteral("L3")};
    return b;
}

QString block(int grade, bool firstSemester) {
    return (firstSemester ? QStringLiteral("u") : QStringLiteral("L")) + QString::number(grade);
}

engine::TableDef table() {
    engine::TableDef t;
    t.name = QString::fromLatin1(kTable);
    auto c = [&](const QString& name, int width) { t.fields.push_back(FieldDef::text(name, width)); };
    c(QStringLiteral("cl_name"), 8);
    c(QStringLiteral("sc_clno"), 2);
    c(QStringLiteral("st_no"), 8);
    c(QStringLiteral("p_name"), 10);
    for (const QString& b : blocks()) {
        for (const char* stem : {"aw1", "aw2", "aw3", "pu1", "pu2", "pu3"}) {
            c(QString::fromLatin1(stem) + b, 2);
        }
        c(QStringLiteral("lsch") + b, 1);
        for (const char* stem : {"absAC", "absBD", "abs1", "abs2", "abs3", "abs4", "abs5", "abs6",
                                 "abs7"}) {
            c(QString::fromLatin1(stem) + b, 3);
        }
    }
    const QStringList bySemester{QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3"),
                                 QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
    for (const QString& b : bySemester) {
        c(QStringLiteral("xabs") + b, 1);
    }
    for (const QString& b : bySemester) {
        c(QStringLiteral("add") + b, 3);
    }
    for (const QString& b : bySemester) {
        c(QStringLiteral("sco") + b, 3);
    }
    for (int g = 1; g <= 3; ++g) {
        c(QStringLiteral("scot%1").arg(g), 3);
    }
    for (const QString& b : blocks()) {
        c(QStringLiteral("cmt") + b, 20);
    }
    for (const char* f : {"at_aw1", "at_aw2", "at_aw3", "at_pu1", "at_pu2", "at_pu3"}) {
        c(QString::fromLatin1(f), 2);
    }
    c(QStringLiteral("at_tat"), 3);
    for (int n = 1; n <= kEntries; ++n) {
        c(QStringLiteral("a_date%1").arg(n), 8);
        c(QStringLiteral("a_beca%1").arg(n), 40);
        c(QStringLiteral("a_item%1").arg(n), 10);
    }
    return t;
}

}  // namespace lumhold::data::dprvtmp
