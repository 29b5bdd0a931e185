// The code tables in the catalog: the departments `deptno` (deptno.h) and the class
// cadre posts `stutask` (stutask.h).
#include "data/catalog.h"
#include "data/deptno.h"
#include "data/stutask.h"

namespace lumhold::data::tables {

std::vector<TableDef> codeTables() {
    return {deptno::table(), stutask::table()};
}

}  // namespace lumhold::data::tables
