#include "data/minbank.h"

namespace lumhold::data::minbank {

namespace {

using engine::FieldDef;

FieldDef t(const char* name, int width) {
    return FieldDef::text(QString::fromLatin1(name), width);
}

}  // namespace

std::vector<FieldDef> bankFields() {
    return {
        t("a0", 1),     t("a1", 6),     t("a2", 1),   t("a3", 10),
        t("a4", 12),    t("a5", 60),    t("a6", 60),  t("a7", 3),
        t("a8", 10),    t("a9", 5),     t("a10", 3),  t("a11", 10),
        t("a12", 5),    t("a121", 10),  t("a13", 5),  FieldDef::number(QStringLiteral("a14"), 6),
        t("a16", 10),   t("a1617", 12), t("a17", 10), t("a18", 12),
        t("a19", 3),    t("a20", 10),   t("a21", 5),  t("a22", 4),
        t("a23", 10),   t("a24", 12),   t("a25", 3),  t("a26", 10),
        t("a27", 5),    t("a28", 4),    t("a29", 30), t("a30", 15),
        t("a3031", 15), t("a31", 10),   t("a33", 3),  t("a34", 1),
        t("a35", 2),    t("a39", 1)};
}

std::vector<FieldDef> fields() {
    std::vector<FieldDef> f = bankFields();
    f.push_back(FieldDef::number(QStringLiteral("case"), 1));
    f.push_back(t("fid", 10));
    f.push_back(t("mid", 10));
    f.push_back(t("memo", 8));
    f.push_back(FieldDef::number(QStringLiteral("a15"), 6));
    f.push_back(t("a32", 4));
    return f;
}

std::vector<FieldDef> summaryFields() {
    return {t("s1", 3),
            t("s2", 30),
            t("s3", 6),
            t("s4", 20),
            t("s5", 3),
            t("s6", 1),
            FieldDef::number(QStringLiteral("s7"), 5),
            FieldDef::number(QStringLiteral("s8"), 10)};
}

engine::TableDef table() {
    return {QString::fromLatin1(kTable),
            fields(),
            {engine::TagDef::on(QString::fromLatin1(kTagStudent), {QStringLiteral("a31")}),
             engine::TagDef::on(QString::fromLatin1(kTagId), {QStringLiteral("a3")})}};
}

engine::TableDef workTable() {
    return {QString::fromLatin1(kWorkTable), fields(), {}};
}

engine::TableDef summaryTable() {
    return {QString::fromLatin1(kSummaryTable), summaryFields(), {}};
}

QString loanYear(int rocYear) {
    return QStringLiteral("%1").arg(rocYear, 3, 10, QLatin1Char('0'));
}

}  // namespace lumhold::data::minbank
