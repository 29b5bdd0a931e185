// The tables of student loans and gate control in the catalog.
#include "data/catalog.h"
#include "data/late.h"

namespace lumhold::data::tables {

std::vector<TableDef> serviceTables() {
    return {late::table()};
}

}  // namespace lumhold::data::tables
