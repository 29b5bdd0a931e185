// The work tables of the disqualification list and the semester totals (see absover.h).
#include "data/absover.h"

#include <algorithm>

namespace lumhold::data::absover {

namespace {

using engine::FieldDef;
using engine::TagDef;

FieldDef c(const char* name, int width) {
    return FieldDef::text(QString::fromLatin1(name), width);
}
FieldDef n3(const QString& name) {
    return FieldDef::number(name, 3);
}

}  // namespace

QString counterField(int weekday, int period) {
    if (weekday < 1 || weekday > kGridWeekdays || period < 1 || period > kGridPeriods) {
        return {};
    }
    return QStringLiteral("d%1%2").arg(weekday).arg(period);
}

engine::TableDef disqualifyTable() {
    std::vector<FieldDef> f = {c("cl_no", 5), c("sc_clno", 3), c("sc_stno", 8)};
    for (int w = 1; w <= kGridWeekdays; ++w) {
        for (int p = 1; p <= kGridPeriods; ++p) {
            f.push_back(n3(counterField(w, p)));
        }
    }
    return {QString::fromLatin1(kDisqualifyTable), std::move(f),
            {TagDef::on(QString::fromLatin1(kDisqualifyTag),
                        {QStringLiteral("cl_no"), QStringLiteral("sc_stno")})}};
}

engine::TableDef totalsTable() {
    std::vector<FieldDef> f = {c("cl_no", 8), c("sc_stno", 8), c("sc_clno", 3), c("p_name", 10)};
    for (const char* code : {"a", "b", "ac", "ad", "ae", "af", "ag"}) {
        f.push_back(n3(QString::fromLatin1(code)));
    }
    return {QString::fromLatin1(kTotalsTable), std::move(f),
            {TagDef::on(QString::fromLatin1(kTotalsTag),
                        {QStringLiteral("cl_no"), QStringLiteral("sc_stno")})}};
}

std::vector<engine::FieldDef> resultFields() {
    return {c("cl_no", 8),  c("cl_name", 8),  c("sc_stno", 8),
            c("sc_clno", 3), c("p_name", 10), c("cr_no", 5),
            c("cr_name", 20), n3(QStringLiteral("limit")), n3(QStringLiteral("cnt"))};
}

int storedFigure(long long figure) {
    return static_cast<int>(std::clamp<long long>(figure, 0, kMaxFigure));
}

}  // namespace lumhold::data::absover
