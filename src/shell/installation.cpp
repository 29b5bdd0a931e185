// Making an installation. The settings it writes are the settings form's whole set, so
// every form finds what it reads: the school and term asked for, and for the counting
// and conduct parameters the values a day school commonly starts with, which the
// section then sets in the settings form.
#include "shell/installation.h"

#include "lib/session.h"
#include "lib/settings.h"
#include "shell/login.h"
#include "shell/sirno.h"
#include "shell/suite_tables.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"
#include "text/winpath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace lumhold::shell {

using text::Result;
using text::Status;

QString installText::offer(const QString& root) {
    return QStringLiteral("這個資料夾還沒有設定檔 sch：\n%1\n\n要在這裡建立新的生活輔導管理系統嗎?")
        .arg(QDir::toNativeSeparators(root));
}

namespace {

lib::Settings newSettings(const InstallationParams& p) {
    lib::Settings s;
    auto text = [&](const char* name, const QString& v) { s.set(QLatin1String(name), v); };
    auto number = [&](const char* name, double v) { s.set(QLatin1String(name), v); };
    text("s_ttl", p.fullTitle);
    text("s_ttlno", QString());
    text("s_ttle3c", QString());
    number("s_year", p.schoolYear);
    number("s_ul", p.semester);
    number("s_exam", p.exam);
    number("s_dir", 3);  // 職校(日)
    text("s_addc", QString());
    text("s_tel", QString());
    text("s_fax", QString());
    number("s_dinw", 5);
    number("s_pind", 8);
    number("s_awpu1", 9);
    number("s_awpu2", 3);
    number("s_awpu3", 1);
    number("s_abs1", 1);
    number("s_abs2", 3);
    number("s_abs3", 10);
    number("s_abs4", 5);
    number("s_abs5", 0);
    number("s_abs6", 0);
    number("s_abs7", 3);
    number("s_abs8", 3);
    number("s_abs9", 0);
    number("s_xabs", 2);
    number("s_xbas", 60);
    number("s_limit", 21);
    number("s_dhsco", 98);
    number("s_a2u_lim", 55);
    text("s_ttl_m", QString(20, QLatin1Char(' ')));
    s.set(QStringLiteral("s_awdate"), text::Clock::today());
    return s;
}

// The drives the settings' Windows paths name, each a folder of the installation until
// the section points it elsewhere (the web service's share, a removable disk).
struct Drive {
    char letter;
    const char* folder;
    const char* use;
};
const Drive kDrives[] = {
    {'A', "drive-a", "the disk the loan files are copied to"},
    {'C', "drive-c", "backups (C:\\OXBAK\\, C:\\IRBAK\\)"},
    {'H', "drive-h", "the web service's database folder"},
    {'J', "drive-j", "the web service's drive with the teachers' additions"},
};

Status writeDriveMap(const QDir& root) {
    const QString path = root.filePath(QLatin1String(text::kDriveMapFileName));
    if (QFile::exists(path)) {
        return {};
    }
    QString map = QStringLiteral(
        "# The drive letters of the settings' Windows paths and the folders they stand for.\n");
    for (const Drive& d : kDrives) {
        const QString folder = root.absoluteFilePath(QLatin1String(d.folder));
        if (!QDir().mkpath(folder)) {
            return Status::ioError(QStringLiteral("無法建立資料夾 %1").arg(folder));
        }
        map += QStringLiteral("# %1\n%2=%3\n")
                   .arg(QLatin1String(d.use), QString(QLatin1Char(d.letter)), folder);
    }
    QSaveFile f(path);
    const QByteArray bytes = map.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        return Status::ioError(QStringLiteral("無法寫入 %1：%2").arg(path, f.errorString()));
    }
    return {};
}

Status copyInstallationFiles(const QDir& root) {
    const QDir from(installationFilesFolder());
    if (!from.exists()) {
        return Status::notFound(QStringLiteral("找不到安裝檔案的資料夾 %1").arg(from.path()));
    }
    QDirIterator it(from.path(), QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = from.relativeFilePath(source);
        if (relative == QLatin1String("README.md")) {
            continue;  // about the folder, not part of an installation
        }
        const QString target = root.filePath(relative);
        if (QFileInfo::exists(target)) {
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target)) {
            return Status::ioError(QStringLiteral("無法複製 %1 到 %2").arg(source, target));
        }
    }
    return {};
}

}  // namespace

Status checkInstallation(const InstallationParams& p) {
    namespace t = installText;
    if (text::trimBlanks(p.fullTitle, text::TrimSide::Both, text::Blanks::AsciiAndIdeographic)
            .isEmpty()) {
        return Status::invalidArgument(t::kNoTitle);
    }
    if (p.schoolYear < text::kFirstFullRocYear || p.schoolYear > text::kLastFullRocYear) {
        return Status::invalidArgument(t::kBadYear);
    }
    if (p.semester != 1 && p.semester != 2) {
        return Status::invalidArgument(t::kBadSemester);
    }
    if (text::trimBlanks(p.adminAccount).isEmpty()) {
        return Status::invalidArgument(t::kNoAccount);
    }
    if (text::byteLength(p.adminAccount) > 10 || text::firstUnencodable(p.adminAccount) >= 0) {
        return Status::invalidArgument(t::kLongAccount);
    }
    if (!usablePassword(p.adminPassword)) {
        return Status::invalidArgument(t::kBadPassword);
    }
    if (p.adminPassword != p.adminConfirmation) {
        return Status::invalidArgument(t::kPasswordDiffers);
    }
    if (Result<lib::TermKeys> term = lib::makeTermKeys(p.schoolYear, p.semester, p.exam); !term) {
        return term.status();
    }
    if (const qsizetype bad = text::firstUnencodable(p.fullTitle); bad >= 0) {
        return Status::invalidArgument(QStringLiteral("學校全銜的第 %1 個字「%2」無法以 Big5 儲存!")
                                           .arg(bad + 1)
                                           .arg(p.fullTitle.at(bad)));
    }
    return {};
}

namespace {

// The data folder and its files for the owner and the group of the workstations only:
// the accounts table holds the passwords as typed (the suite's other modules read them
// so). The folder keeps the group for the files made in it later, and closed to others
// it keeps those files from them whatever the system's mask gives.
Status restrictDataFolder(const QString& data) {
    const QFileDevice::Permissions folder =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup;
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    if (!QFile::setPermissions(data, folder)) {
        return Status::ioError(QStringLiteral("無法設定資料夾 %1 的權限").arg(data));
    }
    // The set-group-id bit: files made in the folder belong to its group.
    struct stat st;
    const QByteArray name = QFile::encodeName(data);
    if (::stat(name.constData(), &st) != 0 || ::chmod(name.constData(), st.st_mode | S_ISGID) != 0) {
        return Status::ioError(QStringLiteral("無法設定資料夾 %1 的權限").arg(data));
    }
    for (const QFileInfo& f : QDir(data).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!QFile::setPermissions(f.absoluteFilePath(), file)) {
            return Status::ioError(QStringLiteral("無法設定檔案 %1 的權限").arg(f.absoluteFilePath()));
        }
    }
    return {};
}

}  // namespace

Status createInstallation(const QString& rootPath, const InstallationParams& p) {
    if (Status ok = checkInstallation(p); !ok.ok()) {
        return ok;
    }
    if (!QDir().mkpath(rootPath)) {
        return Status::ioError(QStringLiteral("無法建立資料夾 %1").arg(rootPath));
    }
    const QDir root(QFileInfo(rootPath).absoluteFilePath());
    if (text::findNoCase(root.path(), u"sch")) {
        return Status::exists(QStringLiteral("%1 已有設定檔 sch").arg(root.path()));
    }
    const QString data =
        text::findNoCase(root.path(), u"data").value_or(root.filePath(QStringLiteral("data")));
    if (!QDir().mkpath(data)) {
        return Status::ioError(QStringLiteral("無法建立資料夾 %1").arg(data));
    }

    Result<std::unique_ptr<Accounts>> accounts = openSirno(data, true);
    if (!accounts) {
        return accounts.status();
    }
    Result<std::optional<Account>> existing = (*accounts)->find(p.adminAccount);
    if (!existing) {
        return existing.status();
    }
    if (existing->has_value()) {
        return Status::exists(
            QStringLiteral("帳號 %1 已經存在於 sirno").arg(text::trimBlanks(p.adminAccount)));
    }
    if (Status made = createSuiteTables(data); !made.ok()) {
        return made;
    }
    if (Status copied = copyInstallationFiles(root); !copied.ok()) {
        return copied;
    }
    if (Status mapped = writeDriveMap(root); !mapped.ok()) {
        return mapped;
    }
    // The administrator last but for the settings, so a failure before it leaves a
    // folder the same values can be tried on again.
    if (Status added = (*accounts)->add({text::fitText(p.adminAccount, 10), p.adminPassword, 1});
        !added.ok()) {
        return added;
    }
    accounts->reset();
    if (Status closed = restrictDataFolder(data); !closed.ok()) {
        return closed;
    }
    return newSettings(p).write(root.filePath(QStringLiteral("sch")));
}

QString installationFilesFolder() {
    const QString fromEnvironment = qEnvironmentVariable("LUMHOLD_INSTALL_FILES");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QStringLiteral(LUMHOLD_INSTALL_FILES_DIR);
}

int schoolYearOf(const QDate& d) {
    return d.year() - (d.month() >= 8 ? 1911 : 1912);
}

int semesterOf(const QDate& d) {
    return d.month() >= 8 || d.month() == 1 ? 1 : 2;
}

}  // namespace lumhold::shell
