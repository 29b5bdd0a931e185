/*
 * Compares the kept workspace's folder with the session's on every call; earlier references must
 * not outlive a folder change.
 */
#include "lib/shared_tables.h"

#include "lib/session.h"

#include <memory>

namespace lumhold::lib {

engine::Workspace& sharedTables() {
    static std::unique_ptr<engine::Workspace> ws;
    const QString folder = session().dataFolder();
    if (ws == nullptr || ws->folder() != folder) {
        ws = std::make_unique<engine::Workspace>(folder);
    }
    return *ws;
}

}  // namespace lumhold::lib
