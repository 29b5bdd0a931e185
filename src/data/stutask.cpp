// The class cadre code table (see stutask.h).
#include "data/stutask.h"

namespace lumhold::data::stutask {

engine::TableDef table() {
    using engine::FieldDef;
    return {QString::fromLatin1(kTable),
            {FieldDef::text(QStringLiteral("tk_no"), kCodeWidth),
             FieldDef::text(QStringLiteral("tk_name"), kNameWidth)},
            {engine::TagDef::on(QString::fromLatin1(kTag), {QStringLiteral("tk_no")})}};
}

}  // namespace lumhold::data::stutask
