// `sirno` over the table engine. Accounts are compared as the stored bytes: the typed
// account in Big5, blank-padded to the field's ten bytes, so an account with Chinese
// characters matches the row another module of the suite stored. Rows with equal
// accounts keep their stored order, as the tag `acc` orders them: the first one wins.
// The table is read afresh before each look-up, so a row another workstation changed
// a moment ago is the row the login sees.
#include "shell/sirno.h"

#include "data/accounts.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QDir>

namespace lumhold::shell {

namespace {

namespace a = data::accounts;
using text::Result;
using text::Status;

class SirnoAccounts : public Accounts {
  public:
    static Result<std::unique_ptr<Accounts>> make(std::unique_ptr<engine::Table> table) {
        auto accounts = std::unique_ptr<SirnoAccounts>(new SirnoAccounts(std::move(table)));
        if (Status s = accounts->checkLayout(); !s.ok()) {
            return s;
        }
        return std::unique_ptr<Accounts>(std::move(accounts));
    }

    Result<std::optional<Account>> find(const QString& account) override {
        const Result<engine::RecNo> n = locate(account);
        if (!n) {
            return n.status();
        }
        if (*n == 0) {
            return std::optional<Account>();
        }
        return read(*n);
    }

    Status setPassword(const QString& account, const QString& password) override {
        const Result<engine::RecNo> n = locate(account);
        if (!n) {
            return n.status();
        }
        if (*n == 0) {
            return Status::notFound(
                QStringLiteral("%1：找不到帳號 %2").arg(table_->path(), text::trimBlanks(account)));
        }
        const Result<QByteArray> pwd = fieldBytes(password, a::kPwdWidth, a::kPwd);
        if (!pwd) {
            return pwd.status();
        }
        engine::Record row = table_->copyRecord(*n);
        if (Status s = row.setText(pwd_, *pwd); !s.ok()) {
            return s;
        }
        if (Status s = table_->update(*n, row); !s.ok()) {
            return s;
        }
        return table_->flush();
    }

    Status add(const Account& account) override {
        const Result<std::optional<Account>> existing = find(account.acc);
        if (!existing) {
            return existing.status();
        }
        if (existing->has_value()) {
            return Status::exists(QStringLiteral("%1：帳號 %2 已經存在")
                                      .arg(table_->path(), text::trimBlanks(account.acc)));
        }
        const Result<QByteArray> acc = fieldBytes(account.acc, a::kAccWidth, a::kAcc);
        if (!acc) {
            return acc.status();
        }
        const Result<QByteArray> pwd = fieldBytes(account.pwd, a::kPwdWidth, a::kPwd);
        if (!pwd) {
            return pwd.status();
        }
        engine::Record row = table_->blankRecord();
        Status s = row.setText(acc_, *acc);
        if (s.ok()) {
            s = row.setText(pwd_, *pwd);
        }
        if (s.ok()) {
            s = row.setNumber(level_, account.level);
        }
        if (!s.ok()) {
            return s;
        }
        if (Result<engine::RecNo> appended = table_->append(row); !appended) {
            return appended.status();
        }
        return table_->flush();
    }

  private:
    explicit SirnoAccounts(std::unique_ptr<engine::Table> table) : table_(std::move(table)) {}

    // The three fields must be there, of the suite's type and width: another width
    // would make every look-up miss or cut the password the login writes.
    Status checkLayout() {
        struct Need {
            const QString& name;
            engine::FieldType type;
            int width;
            int* index;
        };
        const Need needs[] = {
            {a::kAcc, engine::FieldType::Char, a::kAccWidth, &acc_},
            {a::kPwd, engine::FieldType::Char, a::kPwdWidth, &pwd_},
            {a::kLevel, engine::FieldType::Numeric, 0, &level_},
        };
        for (const Need& n : needs) {
            *n.index = table_->fieldIndex(n.name);
            if (*n.index < 0) {
                return Status::corruption(
                    QStringLiteral("%1：沒有欄位 %2").arg(table_->path(), n.name));
            }
            const engine::FieldDef& def = table_->layout().field(*n.index).def;
            const bool typeOk = n.type == engine::FieldType::Numeric
                                    ? engine::isNumberType(def.type)
                                    : def.type == n.type && def.width == n.width;
            if (!typeOk) {
                return Status::corruption(
                    QStringLiteral("%1：欄位 %2 的型態或寬度不對").arg(table_->path(), n.name));
            }
        }
        return {};
    }

    // The text as the field stores it: Big5, blank-padded to the width. InvalidArgument
    // when it cannot be stored there; for the password the message says only that, since
    // the encoder's own message would name the character.
    Result<QByteArray> fieldBytes(const QString& value, int width, const QString& field) const {
        Result<QByteArray> bytes = text::encodeBig5(value);
        if (!bytes) {
            if (field == a::kPwd) {
                return Status::invalidArgument(
                    QStringLiteral("%1：密碼含有無法儲存的字").arg(table_->path()));
            }
            return bytes.status();
        }
        if (bytes->size() > width) {
            return Status::invalidArgument(
                QStringLiteral("%1：%2 最多 %3 個位元組").arg(table_->path(), field).arg(width));
        }
        return text::fitBytes(*bytes, width);
    }

    // The number of the first live row holding the account; 0 when there is none (an
    // account that Big5 cannot hold or that is wider than the field has none).
    Result<engine::RecNo> locate(const QString& account) {
        if (Status s = table_->refresh(); !s.ok()) {
            return s;
        }
        const Result<QByteArray> key = fieldBytes(account, a::kAccWidth, a::kAcc);
        if (!key) {
            return engine::RecNo(0);
        }
        for (engine::RecNo n = 1; n <= table_->recordCount(); ++n) {
            const engine::RecordView row = table_->record(n);
            if (!row.isDeleted() && row.field(acc_) == QByteArrayView(*key)) {
                return n;
            }
        }
        return engine::RecNo(0);
    }

    Result<std::optional<Account>> read(engine::RecNo n) const {
        const engine::RecordView row = table_->record(n);
        const Result<QString> acc = text::decodeBig5(row.field(acc_));
        const Result<QString> pwd = text::decodeBig5(row.field(pwd_));
        const Result<double> level = row.number(level_);
        // The decoder names the bytes it could not read: never those of a password.
        const Status pwdStatus =
            pwd ? Status()
                : Status::corruption(QStringLiteral("密碼欄 %1 含有無法讀取的位元組").arg(a::kPwd));
        for (const Status& s : {acc.status(), pwdStatus, level.status()}) {
            if (!s.ok()) {
                return Status::corruption(
                    QStringLiteral("%1 第 %2 筆：%3").arg(table_->path()).arg(n).arg(s.message()));
            }
        }
        return std::optional<Account>(Account{*acc, *pwd, static_cast<int>(*level)});
    }

    std::unique_ptr<engine::Table> table_;
    int acc_ = -1;
    int pwd_ = -1;
    int level_ = -1;
};

}  // namespace

Result<std::unique_ptr<Accounts>> openSirno(const QString& dataFolder, bool create) {
    const QString file = a::kTable + QStringLiteral(".dbf");
    const std::optional<QString> found = text::findNoCase(dataFolder, file);
    Result<std::unique_ptr<engine::Table>> table =
        found    ? engine::Table::open(*found)
        : create ? engine::Table::create(QDir(dataFolder).filePath(file), a::fields())
                 : Result<std::unique_ptr<engine::Table>>(Status::notFound(
                       QStringLiteral("找不到帳號資料表 %1").arg(QDir(dataFolder).filePath(file))));
    if (!table) {
        return table.status();
    }
    return SirnoAccounts::make(std::move(*table));
}

}  // namespace lumhold::shell
