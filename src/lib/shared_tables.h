// The program's one workspace of open tables (the shared open tables every form and
// dialog works on), over the session's data folder. Forms take it at opening and pass
// it to their logic; tests give their logic a workspace of their own instead.
#pragma once

#include "engine/workspace.h"

namespace lumhold::lib {

// The shared workspace over session().dataFolder(). Made on first use; when the data
// folder has changed since (a test's session, a new installation), every table of the
// old one is closed and a workspace over the new folder is made.
engine::Workspace& sharedTables();

}  // namespace lumhold::lib
