#include "shell/maintenance_catalog.h"

#include "data/catalog.h"

namespace lumhold::shell {

TableCatalog maintenanceCatalog() {
    return [](QStringView name) { return data::findTable(name); };
}

}  // namespace lumhold::shell
