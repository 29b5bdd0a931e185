// The login `chkpwd` ("檢查密碼") apart from its widgets: sign-in and password change
// over the accounts, and the level test that start-up applies after it. Every box goes
// through the user-interface services; no password ever appears in a box or a log.
#pragma once

#include "shell/accounts.h"

#include <QString>

namespace lumhold::shell {

// The words the login shows; all its boxes carry lib::kBoxTitle.
namespace loginText {
inline const QString kCaption = QStringLiteral("檢查密碼");
inline const QString kNotRegistered = QStringLiteral("您尚未註冊，請先向管理者申請");
inline const QString kWrongPassword = QStringLiteral("密碼錯誤!");
inline const QString kWrongOldPassword = QStringLiteral("舊密碼錯誤!");
inline const QString kNewDiffers = QStringLiteral("請確認新密碼和確認密碼相同!");
inline const QString kNewBlank = QStringLiteral("新密碼不可空白!");
inline const QString kNewUnusable = QStringLiteral("新密碼只能用英文字母、數字或符號，最多4個字!");
inline const QString kRefused = QStringLiteral("您並未被授權使用<生輔組>管理系統");
}  // namespace loginText

// The level's name: 1 "管理者", 2 "教學組操作者", 3 "註冊組操作者", 4 "生輔組操作者",
// 5 "V.I.P"; any other level is named by its number.
QString levelName(int level);

// Start-up's level test: levels 1 and 4 may enter. Any other level gets the information
// box "您並未被授權使用<生輔組>管理系統" and false.
bool admitLevel(int level);

// Whether a new password can be stored in the suite's 4-character field and typed in
// the login's boxes: 1 to 4 printable ASCII characters, no blank among them.
bool usablePassword(const QString& password);

class Login {
  public:
    explicit Login(Accounts& accounts) : accounts_(accounts) {}

    // "變更": the new-password boxes are shown; change mode lasts until the dialog closes.
    void startChange() { changeMode_ = true; }
    bool changeMode() const { return changeMode_; }

    // "確定", with the boxes' contents. Returns the dialog's result, which closes after
    // every press: true only for a sign-in, which sets the session's `gvaracc` (the
    // account padded to 10 characters) and `gvarlevel` after the welcome box.
    bool confirm(const QString& account, const QString& password, const QString& newPassword = {},
                 const QString& confirmation = {});

  private:
    bool signIn(const QString& account, const Account& row, const QString& password);
    void change(const QString& account, const Account& row, const QString& password,
                const QString& newPassword, const QString& confirmation);

    Accounts& accounts_;
    bool changeMode_ = false;
};

}  // namespace lumhold::shell
