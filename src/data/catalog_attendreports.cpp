// The attendance reports in the catalog: the notices' work table `abstmp` (see
// absreport.h). The reports' other work tables are cursors private to each run.
#include "data/absreport.h"
#include "data/catalog.h"

namespace lumhold::data::tables {

std::vector<TableDef> attendanceReportTables() {
    return {absreport::noticeTable()};
}

}  // namespace lumhold::data::tables
