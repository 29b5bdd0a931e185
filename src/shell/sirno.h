// The accounts table `sirno` of the data folder (fields in data/accounts.h) as the
// login sees it, over the table engine.
#pragma once

#include "shell/accounts.h"

#include <memory>

namespace lumhold::shell {

// Opens `sirno` of the data folder shared for the login (the file found without regard
// to case). With `create`, a missing table is made first, empty. NotFound naming the
// file when it is missing and not to be made; the engine's error otherwise.
text::Result<std::unique_ptr<Accounts>> openSirno(const QString& dataFolder, bool create = false);

}  // namespace lumhold::shell
