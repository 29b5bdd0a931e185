// The tables an installation's data folder holds from the start, empty but for the
// first administrator in `sirno`: every table of the catalog, and the free tables
// that the forms need to find in place (the command window's `command`, the class
// album's `stupict`, the timetable work table `clcrtmp`) and that no form creates.
#pragma once

#include "engine/record.h"
#include "text/result.h"

#include <QString>

#include <vector>

namespace lumhold::shell {

struct SuiteTable {
    QString name;  // the file name without ".dbf"
    std::vector<engine::FieldDef> fields;
};

// Every table an installation creates, each name once.
const std::vector<SuiteTable>& suiteTables();

// Creates, in the data folder, every table of suiteTables() that is missing (found
// without regard to case); tables already there are kept as they are. Errors name the
// table that could not be made.
text::Status createSuiteTables(const QString& dataFolder);

}  // namespace lumhold::shell
