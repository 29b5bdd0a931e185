// The club cadre code table (see grptask.h).
#include "data/grptask.h"

namespace lumhold::data::grptask {

engine::TableDef table() {
    using engine::FieldDef;
    return {QString::fromLatin1(kTable),
            {FieldDef::text(QStringLiteral("grp_no"), kCodeWidth),
             FieldDef::text(QStringLiteral("grp_name"), kNameWidth)},
            {engine::TagDef::on(QString::fromLatin1(kTag), {QStringLiteral("grp_no")})}};
}

}  // namespace lumhold::data::grptask
