// The tables of student loans and gate control in the catalog.
#include "data/catalog.h"
#include "data/late.h"
#include "data/minbank.h"

namespace lumhold::data::tables {

std::vector<TableDef> serviceTables() {
    return {late::table(), minbank::table(), minbank::workTable(), minbank::summaryTable()};
}

}  // namespace lumhold::data::tables
