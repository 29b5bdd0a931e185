// Clubs in the catalog: the clubs of every term `grpbase` (see grpbase.h).
#include "data/catalog.h"
#include "data/grpbase.h"

namespace lumhold::data::tables {

std::vector<TableDef> clubTables() {
    return {grpbase::table()};
}

}  // namespace lumhold::data::tables
