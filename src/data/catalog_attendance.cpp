// The attendance table `absence` in the catalog (its definition lives in absence.h).
#include "data/absence.h"
#include "data/catalog.h"

namespace lumhold::data::tables {

std::vector<TableDef> attendanceTables() {
    const engine::TableDef def = absence::table();
    TableDef t{def.name, def.fields, {}};
    for (const engine::TagDef& tag : def.tags) {
        TagDef listed{tag.name, {}};
        for (const engine::KeyPart& part : tag.parts) {
            listed.key.push_back(KeyPart{part.field, 1, 0});
        }
        t.tags.push_back(std::move(listed));
    }
    return {t};
}

}  // namespace lumhold::data::tables
