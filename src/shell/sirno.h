// The accounts table `sirno` in the data folder, as the suite's modules share it.
//
//     field     type  width  content
//     acc       C     10     account, blanks to the right
//     pwd       C     4      password, as typed (the suite's other modules read it so)
//     op_level  N     1      level 1 to 5
//
// Index tag `acc` on the account.
#pragma once

#include "shell/accounts.h"

#include <memory>

namespace lumhold::shell {

// Opens `sirno` of the data folder shared for the login. With `create`, a missing
// table is made first (empty). NotFound when it is missing and not to be made.
text::Result<std::unique_ptr<Accounts>> openSirno(const QString& dataFolder, bool create = false);

}  // namespace lumhold::shell
