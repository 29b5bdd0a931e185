// The accounts table `sirno`: a free table of the suite's data folder, shared with the
// suite's other modules (they read and write the same rows), so its fields and their
// form are the suite's and must stay as they are.
//
//     field     type  width  content
//     acc       C     10     account, any characters, blanks to the right
//     pwd       C     4      password as typed, blanks to the right
//     op_level  N     1      level: 1 管理者, 2 教學組操作者, 3 註冊組操作者,
//                            4 生輔組操作者, 5 V.I.P
//
// The login reads it in the order of its tag `acc` (on the account).
#pragma once

#include "engine/record.h"

#include <QString>

#include <vector>

namespace lumhold::data::accounts {

inline const QString kTable = QStringLiteral("sirno");
inline const QString kAcc = QStringLiteral("acc");
inline const QString kPwd = QStringLiteral("pwd");
inline const QString kLevel = QStringLiteral("op_level");
inline const QString kTagAcc = QStringLiteral("acc");

inline constexpr int kAccWidth = 10;
inline constexpr int kPwdWidth = 4;
inline constexpr int kLevelWidth = 1;

// The fields of `sirno`, in the suite's order.
std::vector<engine::FieldDef> fields();

}  // namespace lumhold::data::accounts
