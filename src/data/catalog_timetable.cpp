// The timetable tables in the catalog (their definitions live in timetable.h), with the
// course office's offerings and course rosters (courses.h).
#include "data/catalog.h"
#include "data/courses.h"
#include "data/timetable.h"

namespace lumhold::data::tables {

std::vector<TableDef> timetableTables() {
    return {timetable::lessonsTable(), timetable::workTable(), courses::offeringsTable(),
            courses::rostersTable()};
}

}  // namespace lumhold::data::tables
