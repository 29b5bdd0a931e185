// The tables an installation's data folder holds from the start, empty but for the
// first administrator in `sirno`: every table of the catalog, and the free tables
// that the forms need to find in place (the command window's `command`, the class
// album's `stupict`, the timetable work table `clcrtmp`) and that no form creates.
#pragma once

#include "engine/record.h"
#include "engine/tabledef.h"
#include "text/result.h"

#include <QString>

#include <vector>

namespace lumhold::shell {

struct SuiteTable {
    QString name;  // the file name without ".dbf"
    std::vector<engine::FieldDef> fields;
};

// Every table an installation creates, each name once: joinSuiteTables() of the
// accounts table and the free tables with the catalog.
const std::vector<SuiteTable>& suiteTables();

// The installation's own tables followed by the catalog's, each name once (without
// regard to case) where it first stands. A table the catalog defines as well takes the
// catalog's fields, since the forms open it by the catalog's definition.
std::vector<SuiteTable> joinSuiteTables(std::vector<SuiteTable> own,
                                        const std::vector<engine::TableDef>& catalog);

// Creates, in the data folder, every table of suiteTables() that is missing (found
// without regard to case); tables already there are kept as they are. Errors name the
// table that could not be made.
text::Status createSuiteTables(const QString& dataFolder);

}  // namespace lumhold::shell
