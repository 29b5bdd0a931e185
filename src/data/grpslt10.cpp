// The wish table (see grpslt10.h).
#include "data/grpslt10.h"

namespace lumhold::data::grpslt10 {

QString wishField(int wish) {
    return QStringLiteral("grp%1").arg(wish, 2, 10, QLatin1Char('0'));
}

engine::TableDef table() {
    std::vector<engine::FieldDef> fields = {
        engine::FieldDef::text(QStringLiteral("cl_no"), 8),
        engine::FieldDef::text(QStringLiteral("sc_stno"), 8),
        engine::FieldDef::text(QStringLiteral("sc_clno"), 2),
    };
    for (int w = 1; w <= kWishCount; ++w) {
        fields.push_back(engine::FieldDef::text(wishField(w), kWishWidth));
    }
    fields.push_back(engine::FieldDef::number(QStringLiteral("pio"), 4, 0));
    fields.push_back(engine::FieldDef::text(QStringLiteral("gp_no"), 3));
    return {QString::fromLatin1(kTable),
            fields,
            {
                engine::TagDef::on(QString::fromLatin1(kTagClassStudent),
                                   {QStringLiteral("cl_no"), QStringLiteral("sc_stno")}),
                engine::TagDef::on(QString::fromLatin1(kTagPriority), {QStringLiteral("pio")}),
            }};
}

}  // namespace lumhold::data::grpslt10
