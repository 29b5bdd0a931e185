// The timetable tables in the catalog (their definitions live in timetable.h).
#include "data/catalog.h"
#include "data/timetable.h"

namespace lumhold::data::tables {

std::vector<TableDef> timetableTables() {
    return {timetable::lessonsTable(), timetable::workTable()};
}

}  // namespace lumhold::data::tables
