// Accounts held in memory, for the login's tests: rows as `sirno` holds them, a count
// of writes, and a failure to hand back on demand.
#pragma once

#include "shell/accounts.h"
#include "text/big5.h"

#include <vector>

namespace lumhold::shell {

class MemoryAccounts : public Accounts {
  public:
    std::vector<Account> rows;
    int writes = 0;
    text::Status failure;  // returned by every call while it is a failure

    text::Result<std::optional<Account>> find(const QString& account) override {
        if (!failure.ok()) {
            return failure;
        }
        const QString key = text::fitText(account, 10);
        for (const Account& a : rows) {
            if (text::fitText(a.acc, 10) == key) {
                return std::optional<Account>(a);
            }
        }
        return std::optional<Account>();
    }

    text::Status setPassword(const QString& account, const QString& password) override {
        if (!failure.ok()) {
            return failure;
        }
        for (Account& a : rows) {
            if (text::fitText(a.acc, 10) == text::fitText(account, 10)) {
                a.pwd = text::fitText(password, 4);
                ++writes;
                return {};
            }
        }
        return text::Status::notFound(QStringLiteral("no row"));
    }

    text::Status add(const Account& account) override {
        rows.push_back(account);
        ++writes;
        return {};
    }
};

}  // namespace lumhold::shell
