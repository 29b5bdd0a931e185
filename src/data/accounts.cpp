#include "data/accounts.h"

namespace lumhold::data::accounts {

std::vector<engine::FieldDef> fields() {
    return {
        engine::FieldDef::text(kAcc, kAccWidth),
        engine::FieldDef::text(kPwd, kPwdWidth),
        engine::FieldDef::number(kLevel, kLevelWidth),
    };
}

}  // namespace lumhold::data::accounts
