// The attendance table `absence` in the catalog (its definition lives in absence.h).
#include "data/absence.h"
#include "data/catalog.h"

namespace lumhold::data::tables {

std::vector<TableDef> attendanceTables() {
    return {absence::table()};
}

}  // namespace lumhold::data::tables
