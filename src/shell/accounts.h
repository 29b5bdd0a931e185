// The login accounts as the login sees them: the free table `sirno` of the suite's data
// folder, shared with the suite's other modules. Its rows keep the suite's form: the
// account `acc` (10 characters), the password `pwd` (4 characters, stored as typed, as
// every module of the suite reads it) and the level `op_level` (1 to 5).
#pragma once

#include "text/result.h"

#include <QString>

#include <optional>

namespace lumhold::shell {

struct Account {
    QString acc;  // as stored, blanks to the right
    QString pwd;  // as stored
    int level = 0;
    bool operator==(const Account&) const = default;
};

class Accounts {
  public:
    virtual ~Accounts() = default;
    // The row whose account equals `account` padded with blanks to the field's width;
    // nothing when there is none (also when `account` does not fit the field).
    virtual text::Result<std::optional<Account>> find(const QString& account) = 0;
    // Writes `password` into that row's `pwd`, at once and under the row's lock.
    virtual text::Status setPassword(const QString& account, const QString& password) = 0;
    // Appends a row (the installation's first administrator). Exists when the account
    // is taken.
    virtual text::Status add(const Account& account) = 0;
};

}  // namespace lumhold::shell
