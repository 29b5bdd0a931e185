// The department table (see deptno.h).
#include "data/deptno.h"

namespace lumhold::data::deptno {

engine::TableDef table() {
    using engine::FieldDef;
    const auto c = [](const char* name, int width) {
        return FieldDef::text(QString::fromLatin1(name), width);
    };
    return {QString::fromLatin1(kTable),
            {c("dp_no", kCodeWidth), c("dp_name", kNameWidth), c("dp_srtna", 10), c("dp_cno", 6),
             c("dp_mark", 1), c("code42", 6), c("dp_bno", 6)},
            {engine::TagDef::on(QString::fromLatin1(kTag), {QStringLiteral("dp_no")})}};
}

}  // namespace lumhold::data::deptno
