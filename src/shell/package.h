// The backup form `package`: packs every file of the shared data folder into one
// self-extracting archive made by the archiver `arj`, and on request a second archive of
// the web service's data. This is the form's logic without its widgets; PackageWindow
// binds the controls to it.
//
// The archiver is started directly with its four arguments ("a", "-je", the archive,
// the source), each one whole argument, never through a shell, and waited for. Nobody
// sees the archiver's own output here, so the form checks what it left: an archiver
// that cannot start, ends with a non-zero status, or leaves no archive is told to the
// person in a stop box, and the form stays open so the path can be mended.
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>

namespace lumhold::shell {

// The form's texts, as the section reads them.
namespace packagetext {
inline const QString kCaption = QStringLiteral("資料打包視窗");
inline const QString kExplainLabel = QStringLiteral("[說明]");
inline const QString kExplanation = QStringLiteral(
    "「打包功能」會將目前資料庫中所有的資料檔全部壓縮成為一個指定的檔名(預設為日期.exe)，"
    "這壓縮的檔案可以寄給系統維護公司作定期檢查，另外還有備份的安全概念");
inline const QString kOutputLabel = QStringLiteral("[輸出檔名]");
inline const QString kSourceLabel = QStringLiteral("[來源目錄與檔案]");
inline const QString kVelunor = QStringLiteral("Velunor");
inline const QString kVelunorSourceLabel = QStringLiteral("[Velunor來源目錄與檔案]");
inline const QString kFolderTip = QStringLiteral("選擇檔案後自動開啟");
inline const QString kFolderPrompt = QStringLiteral("請選擇網站資料庫的磁碟目錄");
inline const QString kRun = QStringLiteral("開始打包(G)");

// `s_wdir` when the form opens without it.
inline const QString kDefaultWebSource = QStringLiteral("h:\\sltcor.dbf");
inline const QString kArchiveFolder = QStringLiteral("C:\\OXBAK\\");
inline const QString kWebArchiveFolder = QStringLiteral("C:\\IRBAK\\");
inline const QString kArchiveExtension = QStringLiteral(".EXE");
inline const QString kAllFiles = QStringLiteral("*.*");

// Not the section's own texts: what the form says where the old one let the archiver
// speak for itself.
QString emptyOutput();
QString emptySource();
QString badPath(const QString& typed, const QString& why);
QString askUpdate(const QString& archive);
QString notStarted(const QString& why);
QString archiverFailed(const QString& archive, int exitCode);
QString folderMissing(const QString& archive, const QString& folder);
QString archiveMissing(const QString& archive);
}  // namespace packagetext

// The archiver's program name, looked up on the PATH as the system finds programs.
inline const QString kArchiverProgram = QStringLiteral("arj");

// Today's date in the program's key form yy/mm/dd with the slashes taken out: six
// digits ("150710" for 115/07/10, "890710" for 89/07/10).
QString dateStamp(const QDate& date);

// The default source: every file of the data folder ("<data folder>/*.*").
QString defaultBackupSource();

class Package {
  public:
    // Opens the form: reads `s_wdir` (setting it to "h:\sltcor.dbf" and saving the
    // settings file when it is missing or not text) and computes the defaults with
    // today's date stamp. The settings file's own error when it cannot be read or saved.
    static text::Result<Package> open();

    // The boxes, as the person typed them.
    QString output;
    QString source;
    bool velunor = false;  // the check box "Velunor": the second archive is made too
    QString webOutput;
    QString webSource;

    // The folder button: a folder dialog. A choice (with its closing separator) replaces
    // the second source box and is stored in `s_wdir`; a cancel empties the box and
    // leaves the setting. False when the settings file could not be saved (a stop box
    // said why).
    bool pickFolder();

    // "開始打包(G)": makes the archive of the data folder, then, when `velunor` is set,
    // the second one. True when every archive asked for was made (the form then closes);
    // false after a stop box for each one that was not (the form stays open).
    bool run();

  private:
    bool makeArchive(const QString& typedArchive, const QString& typedSource);
};

}  // namespace lumhold::shell
