// The tables an installation's data folder holds from the start, empty but for the
// first administrator in `sirno`: every table of the catalog (data/catalog.h), the
// accounts table, and the free tables that the forms need to find in place (the command
// window's `command`, the class album's `stupict`, the timetable work table `clcrtmp`)
// and that no form creates.
#pragma once

#include "engine/tabledef.h"
#include "text/result.h"

#include <QString>

#include <vector>

namespace lumhold::shell {

// Every table an installation creates, each name once: the catalog's tables in its
// order, then those of the free tables the catalog does not define.
const std::vector<engine::TableDef>& suiteTables();

// Creates, in the data folder, every table of suiteTables() that is missing (found
// without regard to case); tables already there are kept as they are. Errors name the
// table that could not be made.
text::Status createSuiteTables(const QString& dataFolder);

}  // namespace lumhold::shell
