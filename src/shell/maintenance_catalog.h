// The table definitions the maintenance tools open tables with: the command window's
// `use` and the reorganisation take a table's tags from here, so the tags they build
// are those the forms use. It is the system's catalog (data/catalog.h); a table the
// catalog does not define opens in stored order and is packed without tags.
#pragma once

#include "engine/tabledef.h"

#include <QStringView>

#include <functional>

namespace lumhold::shell {

using TableCatalog = std::function<const engine::TableDef*(QStringView name)>;

// The catalog's look-up, as the maintenance tools take it.
TableCatalog maintenanceCatalog();

}  // namespace lumhold::shell
