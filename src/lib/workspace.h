// The program's one set of open tables: every form and dialog of a run works on this
// workspace, so the order, filter and position one leaves on a table are what the next
// one finds. It lies over the data folder of the session's suite root.
#pragma once

#include "text/result.h"

namespace lumhold::engine {
class Workspace;
}

namespace lumhold::lib {

// The run's workspace, made on first use over session().dataFolder(). When the
// session's suite root has changed since it was made (a test's fresh session), the old
// workspace's tables are closed and a new one is made over the new data folder: cursors
// taken from the old one are gone then.
engine::Workspace& workspace();

// Shut-down: puts every table written since the last flush on the disk, then closes
// every table, result cursor and view. The next workspace() starts empty. Returns the
// first flush failure (every table is closed all the same); ok when nothing was open.
text::Status closeWorkspace();

}  // namespace lumhold::lib
