// The person's words for the engine's and the file system's failures (see failure_text.h).
// The engine writes "<path>: <what>" with, for a refusal of the system, " (<reason>)" at
// the end (engine/errors.h); the sentence here is built from the kind, the file and a few
// known whats and reasons, and never carries the English text on.
#include "lib/failure_text.h"

#include <QDir>
#include <QFileInfo>

namespace lumhold::lib {

using text::Status;

namespace {

bool hasChinese(QStringView s) {
    for (QChar c : s) {
        if (c.unicode() >= 0x2E80) {
            return true;
        }
    }
    return false;
}

struct Parts {
    QString path;    // the file or folder the engine named; empty when none
    QString what;    // what it said of it
    QString reason;  // the system's reason, when it gave one
};

Parts split(const QString& message) {
    Parts p;
    QString rest = message;
    if (message.startsWith(u'/')) {
        const qsizetype colon = message.indexOf(QStringLiteral(": "));
        if (colon > 0) {
            p.path = message.left(colon);
            rest = message.mid(colon + 2);
        }
    }
    if (rest.endsWith(u')')) {
        const qsizetype open = rest.lastIndexOf(QStringLiteral(" ("));
        if (open >= 0) {
            p.reason = rest.mid(open + 2, rest.size() - open - 3);
            rest = rest.left(open);
        }
    }
    p.what = rest;
    return p;
}

// The system's reasons a person can act on.
QString reasonText(const QString& reason) {
    static const std::pair<const char*, const char*> kReasons[] = {
        {"No space left on device", "磁碟已滿"},
        {"Disk quota exceeded", "已超過磁碟的使用限額"},
        {"Permission denied", "沒有存取這個檔案的權限"},
        {"Operation not permitted", "沒有存取這個檔案的權限"},
        {"Read-only file system", "磁碟只能讀取"},
        {"No such file or directory", "檔案或資料夾不存在"},
        {"Input/output error", "磁碟讀寫發生錯誤"},
        {"Too many open files", "同時開啟的檔案太多"},
        {"Resource temporarily unavailable", "檔案正被其他程式使用"},
        {"Is a directory", "這是一個資料夾，不是檔案"},
        {"Not a directory", "路徑中有一段不是資料夾"},
    };
    for (const auto& [english, chinese] : kReasons) {
        if (reason.compare(QLatin1String(english), Qt::CaseInsensitive) == 0) {
            return QString::fromUtf8(chinese);
        }
    }
    return {};
}

// How the sentence names the file: a table by its name and file, a memo file as its
// table's, anything else as a file.
QString subjectOf(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("資料表");
    }
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == u"dbf") {
        return QStringLiteral("資料表 %1（%2）").arg(info.completeBaseName(), shown);
    }
    if (suffix == u"fpt" || suffix == u"dbt") {
        return QStringLiteral("資料表 %1 的備註檔（%2）").arg(info.completeBaseName(), shown);
    }
    return QStringLiteral("檔案 %1").arg(shown);
}

}  // namespace

QString failureText(const Status& s) {
    if (s.ok()) {
        return {};
    }
    const QString message = s.message();
    const Parts p = split(message);
    if (hasChinese(p.what) || (p.path.isEmpty() && hasChinese(message))) {
        return message;  // the program's own words for the person
    }
    const QString subject = subjectOf(p.path);
    const QString what = p.what.toLower();
    switch (s.kind()) {
        case Status::Kind::NotFound:
            if (what.contains(QLatin1String("folder"))) {
                return QStringLiteral("找不到資料夾 %1。請確認資料夾的位置，或請管理者建立它。")
                    .arg(QDir::toNativeSeparators(p.path));
            }
            if (what.contains(QLatin1String("does not exist")) ||
                what.contains(QLatin1String("missing"))) {
                return QStringLiteral("找不到%1。請確認資料目錄中有這個檔案，"
                                      "或請管理者由備份還原。")
                    .arg(subject);
            }
            if (what.contains(QLatin1String("tag"))) {
                return QStringLiteral("%1沒有所需的索引。請執行「資料重整」後再試。").arg(subject);
            }
            return QStringLiteral("%1中找不到所要的資料。請重新開啟表單後再試。").arg(subject);
        case Status::Kind::Corruption:
            return QStringLiteral("%1已損壞，無法讀取。請由備份還原這個檔案，或請管理者檢查。")
                .arg(subject);
        case Status::Kind::IOError: {
            const QString why = reasonText(p.reason);
            return QStringLiteral("無法讀寫%1%2。請確認磁碟空間與存取權限後再試。")
                .arg(subject, why.isEmpty() ? QString() : QStringLiteral("：") + why);
        }
        case Status::Kind::Locked:
            return QStringLiteral("%1正由其他使用者鎖定。請稍候再試。").arg(subject);
        case Status::Kind::Busy:
            return QStringLiteral("%1正由其他工作站或視窗使用中。請等它關閉後再試。").arg(subject);
        case Status::Kind::Unsupported:
            return QStringLiteral("%1的格式本系統無法處理。").arg(subject);
        case Status::Kind::Exists:
            return QStringLiteral("%1已經存在。請另取一個名稱。").arg(subject);
        case Status::Kind::InvalidArgument:
            if (what.contains(QLatin1String("read-only"))) {
                return QStringLiteral("%1只能讀取，無法寫入。").arg(subject);
            }
            if (what.contains(QLatin1String("no current record"))) {
                return QStringLiteral("沒有目前的記錄。請先選一筆記錄再試。");
            }
            return QStringLiteral("%1無法完成這項操作。請重新開啟表單後再試。").arg(subject);
        case Status::Kind::Ok:
            break;
    }
    return message;
}

}  // namespace lumhold::lib
