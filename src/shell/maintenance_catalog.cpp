#include "shell/maintenance_catalog.h"

namespace lumhold::shell {

TableCatalog& maintenanceCatalog() {
    static TableCatalog catalog;
    return catalog;
}

}  // namespace lumhold::shell
