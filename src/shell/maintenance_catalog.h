// The table definitions the maintenance tools open tables with: the command window's
// `use` and the reorganisation take a table's tags from here, so the tags they build
// are those the forms use. Empty until the program links its catalog in at start-up;
// a table without a definition opens in stored order and is packed without tags.
#pragma once

#include "engine/tabledef.h"

#include <QStringView>

#include <functional>

namespace lumhold::shell {

using TableCatalog = std::function<const engine::TableDef*(QStringView name)>;

// The program's catalog for the maintenance tools; set it once at start-up.
TableCatalog& maintenanceCatalog();

}  // namespace lumhold::shell
