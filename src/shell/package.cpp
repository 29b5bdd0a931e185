/*
 * Makes the dated backup archives by running the external archiver and judging its result by exit
 * status and by the file it left. open() fills the four path boxes, and pickFolder() may replace
 * the web source. run() then puts each pair of boxes through makeArchive(), which trims and
 * translates the paths, moves an earlier archive aside, starts the archiver and finally drops or
 * restores the earlier file. Failures in makeArchive() are told in a stop box before it returns
 * false, so the caller only needs the bool.
 */
#include "shell/package.h"

#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "shell/package_paths.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumhold::shell {

using text::Result;
using text::Status;

namespace packagetext {

QString emptyOutput() {
    return QStringLiteral("輸出檔名不可以是空白");
}

QString emptySource() {
    return QStringLiteral("來源目錄與檔案不可以是空白");
}

QString badPath(const QString& typed, const QString& why) {
    return QStringLiteral("無法使用路徑 %1：%2").arg(typed, why);
}

QString askUpdate(const QString& archive) {
    return QStringLiteral("%1 已經存在，要更新這個備份檔嗎?").arg(archive);
}

QString notStarted(const QString& why) {
    return QStringLiteral("無法啟動壓縮程式 %1，資料沒有打包。\n%2").arg(kArchiverProgram, why);
}

// The archive name goes in last because each chained arg() scans the whole text again; a name
// holding "%2" would otherwise be taken for a placeholder.
QString archiverFailed(const QString& archive, int exitCode) {
    return QStringLiteral("打包失敗：壓縮程式 %1 的結束碼是 %2，沒有做出完整的 %3。")
        .arg(kArchiverProgram)
        .arg(exitCode)
        .arg(archive);
}

QString folderMissing(const QString& archive, const QString& folder) {
    return QStringLiteral("打包失敗：%1 的資料夾 %2 不存在，請先建立它或改用其他檔名。")
        .arg(archive, folder);
}

QString archiveMissing(const QString& archive) {
    return QStringLiteral("打包失敗：壓縮程式結束了，卻找不到 %1。").arg(archive);
}

}  // namespace packagetext

namespace {

void stop(const QString& text) {
    lib::ui().stop(lib::kBoxTitle, text);
}

// The earlier archive of the same name, moved aside while the archiver makes the new
// one, so a failed run leaves the day's first backup as it was.
class KeptArchive {
  public:
    // There is no destructor to settle things: after a successful keep(), each way out must call
    // drop() or restore(), or the earlier archive stays under its side name.
    explicit KeptArchive(QString archive)
        : archive_(std::move(archive)), kept_(archive_ + QStringLiteral(".lumhold-old")) {}

    // Moves the archive aside; false (with the reason) when it cannot be.
    bool keep(QString* why) {
        // QFile::rename refuses to overwrite, so the side name has to be free first.
        QFile::remove(kept_);  // a leftover of a run that never ended
        QFile f(archive_);
        if (!f.rename(kept_)) {
            *why = f.errorString();
            return false;
        }
        held_ = true;
        return true;
    }
    // The new archive was made: the earlier one goes.
    void drop() {
        if (held_) {
            QFile::remove(kept_);
            held_ = false;
        }
    }
    // The run failed: whatever the archiver left goes, and the earlier one comes back.
    void restore() {
        // Removing comes first, since the rename back fails while a partial archive holds the
        // name. With nothing kept aside, this only clears the failed run's output.
        QFile::remove(archive_);
        if (held_) {
            QFile::rename(kept_, archive_);
            held_ = false;
        }
    }

  private:
    // Declared before kept_, whose initialiser reads archive_ after the constructor's parameter
    // has been moved from.
    QString archive_;
    QString kept_;
    bool held_ = false;
};

}  // namespace

// Cuts the three digit pairs out of the key by position: "15/07/10" gives "15", "07" and "10", so
// "150710".
QString dateStamp(const QDate& date) {
    const QString key = text::dateKeyText(date);  // yy/mm/dd
    return key.mid(0, 2) + key.mid(3, 2) + key.mid(6, 2);
}

QString defaultBackupSource() {
    return QDir(lib::session().dataFolder()).filePath(packagetext::kAllFiles);
}

Result<Package> Package::open() {
    Result<lib::SettingValue> web =
        lib::readOption(QStringLiteral("s_wdir"), packagetext::kDefaultWebSource);
    if (!web) {
        return web.status();
    }
    Package f;
    // One stamp serves both names, so they agree even if midnight passes meanwhile:
    // C:\OXBAK\150710.EXE and C:\IRBAK\150710.EXE.
    const QString stamp = dateStamp(text::Clock::today());
    f.output = packagetext::kArchiveFolder + stamp + packagetext::kArchiveExtension;
    f.source = defaultBackupSource();
    f.webOutput = packagetext::kWebArchiveFolder + stamp + packagetext::kArchiveExtension;
    f.webSource = std::get<QString>(*web);
    return f;
}

// The dialog starts at the current web source if that is a folder, otherwise at the folder holding
// it; a path that cannot be translated leaves the start empty.
bool Package::pickFolder() {
    QString start;
    if (Result<QString> now = maintenanceLinuxPath(webSource); now) {
        const QFileInfo info(*now);
        start = info.isDir() ? info.filePath() : info.path();
    }
    const WebFolderChoice chosen = chooseWebFolder(packagetext::kFolderPrompt, start);
    // Set before the save is checked, so the box shows the new choice even when storing it fails.
    webSource = chosen.folder;
    if (!chosen.saved.ok()) {
        lib::showFailure(chosen.saved);
        return false;
    }
    return true;
}

bool Package::run() {
    bool made = makeArchive(output, source);
    if (velunor) {
        // makeArchive() stands left of && so that the second archive is tried even after the first
        // failed; the result is still false then.
        made = makeArchive(webOutput, webSource) && made;
    }
    return made;
}

bool Package::makeArchive(const QString& typedArchive, const QString& typedSource) {
    const QString archiveText = text::trimBlanks(typedArchive);
    const QString sourceText = text::trimBlanks(typedSource);
    if (archiveText.isEmpty()) {
        stop(packagetext::emptyOutput());
        return false;
    }
    if (sourceText.isEmpty()) {
        stop(packagetext::emptySource());
        return false;
    }
    const Result<QString> archive = maintenanceLinuxPath(archiveText);
    if (!archive) {
        stop(packagetext::badPath(archiveText, archive.status().message()));
        return false;
    }
    const Result<QString> source = maintenanceLinuxPath(sourceText);
    if (!source) {
        stop(packagetext::badPath(sourceText, source.status().message()));
        return false;
    }

    // The archiver asks before it updates an archive of the same name, and it has no one
    // to answer it here: the form asks instead and lets the archiver make a fresh one.
    KeptArchive earlier(*archive);
    if (QFileInfo(*archive).isFile()) {
        if (!lib::ui().askYesNo(lib::kBoxTitle, packagetext::askUpdate(archiveText))) {
            // Answering No leaves the existing file untouched and does not count as a failure.
            return true;
        }
        QString why;
        if (!earlier.keep(&why)) {
            stop(packagetext::badPath(archiveText, why));
            return false;
        }
    }

    const lib::ProgramResult r =
        lib::ui().runProgram({kArchiverProgram,
                              {QStringLiteral("a"), QStringLiteral("-je"), *archive, *source},
                              {},
                              true});
    if (!r.started) {
        // The earlier archive is put back before the stop box, so it is already in place while the
        // message waits.
        earlier.restore();
        stop(packagetext::notStarted(r.error));
        return false;
    }
    if (r.exitCode != 0) {
        earlier.restore();
        // The folder is examined only after a failure, to choose the message: a missing folder is
        // something the person can mend, so it is named instead of the exit code.
        const QString folder = QFileInfo(*archive).path();
        stop(QFileInfo(folder).isDir() ? packagetext::archiverFailed(archiveText, r.exitCode)
                                       : packagetext::folderMissing(archiveText, folder));
        return false;
    }
    // A zero exit status alone is not enough; the earlier archive is given up only once the new
    // file is seen on disk.
    if (!QFileInfo(*archive).isFile()) {
        earlier.restore();
        stop(packagetext::archiveMissing(archiveText));
        return false;
    }
    earlier.drop();
    return true;
}

}  // namespace lumhold::shell
