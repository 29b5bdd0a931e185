// Rewards and punishments in the catalog: the reward and punishment record `awrec` and
// the work table of its totals list `awtattmp`, and the activity award register `award`
// (its fields, tags and vocabularies are in awrec.h).
#include "data/award.h"
#include "data/awrec.h"
#include "data/catalog.h"

namespace lumhold::data::tables {

std::vector<TableDef> awardTables() {
    return {awrec::table(), awtattmp::table(), award::table()};
}

}  // namespace lumhold::data::tables
