// Rewards and punishments in the catalog: the reward and punishment record `awrec`
// (its fields, tags and vocabularies are in awrec.h).
#include "data/awrec.h"
#include "data/catalog.h"

namespace lumhold::data::tables {

std::vector<TableDef> awardTables() {
    return {awrec::table()};
}

}  // namespace lumhold::data::tables
