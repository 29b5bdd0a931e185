// The login's steps. Passwords are compared without their leading and trailing blanks,
// exactly and with case, as the suite's other modules compare them, and stay in `sirno`
// as typed, since every module of the suite reads them so. Three rules are stricter than
// the suite's: a stored password of blanks opens nothing (neither a sign-in nor a change,
// which would let anyone who knows the account give it a password of their own: an
// administrator gives it one in the suite's accounts module), a new password must not be
// blank, and it must be what the four-byte field holds and the boxes can type back.
#include "shell/login.h"

#include "lib/session.h"
#include "lib/ui.h"
#include "text/big5.h"

namespace lumhold::shell {

namespace {

using lib::ui;
namespace t = loginText;

constexpr int kAccountWidth = 10;

QString trimmed(const QString& s) {
    return text::trimBlanks(s);
}

}  // namespace

QString levelName(int level) {
    switch (level) {
        case 1:
            return QStringLiteral("管理者");
        case 2:
            return QStringLiteral("教學組操作者");
        case 3:
            return QStringLiteral("註冊組操作者");
        case 4:
            return QStringLiteral("生輔組操作者");
        case 5:
            return QStringLiteral("V.I.P");
        default:
            return QString::number(level);
    }
}

bool admitLevel(int level) {
    if (level == 1 || level == 4) {
        return true;
    }
    ui().message({lib::kBoxTitle, lib::Icon::Information, lib::Buttons::Ok, t::kRefused});
    return false;
}

bool usablePassword(const QString& password) {
    if (password.isEmpty() || password.size() > 4) {
        return false;
    }
    for (QChar c : password) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) {
            return false;
        }
    }
    return true;
}

bool Login::confirm(const QString& account, const QString& password, const QString& newPassword,
                    const QString& confirmation) {
    if (trimmed(account).isEmpty()) {
        return false;
    }
    const text::Result<std::optional<Account>> row = accounts_.find(account);
    if (!row) {
        lib::showFailure(row.status());
        return false;
    }
    if (!row->has_value()) {
        ui().stop(lib::kBoxTitle, t::kNotRegistered);
        return false;
    }
    if (!changeMode_) {
        return signIn(account, **row, password);
    }
    change(account, **row, password, newPassword, confirmation);
    return false;
}

bool Login::signIn(const QString& account, const Account& row, const QString& password) {
    const QString stored = trimmed(row.pwd);
    if (stored.isEmpty() || stored != trimmed(password)) {
        ui().stop(lib::kBoxTitle, t::kWrongPassword);
        return false;
    }
    lib::Session& s = lib::session();
    s.gvaracc = text::fitText(account, kAccountWidth);
    s.gvarlevel = row.level;
    ui().info(lib::kBoxTitle,
              QStringLiteral("歡迎進入本系統!\n使用者帳號：%1\n等級：%2")
                  .arg(text::trimBlanks(account, text::TrimSide::Right), levelName(row.level)));
    return true;
}

void Login::change(const QString& account, const Account& row, const QString& password,
                   const QString& newPassword, const QString& confirmation) {
    const QString stored = trimmed(row.pwd);
    if (stored.isEmpty() || stored != trimmed(password)) {
        ui().stop(lib::kBoxTitle, t::kWrongOldPassword);
        return;
    }
    if (newPassword != confirmation) {
        ui().stop(lib::kBoxTitle, t::kNewDiffers);
        return;
    }
    if (trimmed(newPassword).isEmpty()) {
        ui().stop(lib::kBoxTitle, t::kNewBlank);
        return;
    }
    if (!usablePassword(newPassword)) {
        ui().stop(lib::kBoxTitle, t::kNewUnusable);
        return;
    }
    if (text::Status written = accounts_.setPassword(account, newPassword); !written.ok()) {
        lib::showFailure(written);
    }
}

}  // namespace lumhold::shell
