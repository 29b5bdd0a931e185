// The work tables of the exam disqualification list and the semester absence totals in
// the catalog (their definitions live in absover.h).
#include "data/absover.h"
#include "data/catalog.h"

namespace lumhold::data::tables {

std::vector<TableDef> absOverTables() {
    return {absover::disqualifyTable(), absover::totalsTable()};
}

}  // namespace lumhold::data::tables
