// The upload form `upwebdata`: copies the files of chosen tables (table, memo and index
// files alike, every file whose name before its extension is the table's) from the
// shared data folder into the web service's database folder `s_wdir`, whole and under
// the same names. This is the form's logic without its widgets; UpwebdataWindow binds
// the controls to it.
//
// The backup form keeps a file path ("h:\sltcor.dbf") in the same `s_wdir`. Taken as a
// folder text that would make names like "sltcor.dbfclass.dbf", so a folder text that
// names a file means that file's folder here.
#pragma once

#include "text/result.h"

#include <QString>

#include <array>
#include <functional>

namespace lumhold::shell {

namespace upwebdatatext {
inline const QString kCaption = QStringLiteral("上傳指定的資料檔至網站作業視窗");
inline const QString kFolderLabel = QStringLiteral("[網站資料庫目錄]");
inline const QString kFolderTip = QStringLiteral("選擇檔案後自動開啟");
inline const QString kFolderPrompt = QStringLiteral("請選擇網站資料庫的磁碟目錄");
inline const QString kExplanation =
    QStringLiteral("「開始上傳」作業會將勾選的檔案上傳至指定的網站目錄中。");
inline const QString kTermGroup = QStringLiteral("[指定]");
inline const QString kYear = QStringLiteral("學年度");
inline const QString kSemester = QStringLiteral("學期");
inline const QString kFirstSemester = QStringLiteral("上");
inline const QString kSecondSemester = QStringLiteral("下");
inline const QString kRun = QStringLiteral("開始上傳(U)");
inline const QString kClose = QStringLiteral("結束作業(X)");
inline const QString kAsk = QStringLiteral("您確定要將目前資料庫中的資料上傳至網站嗎?");
inline const QString kEmptyFolder = QStringLiteral("指定目錄不可以是空白");
inline const QString kUploading = QStringLiteral(" 上傳中..請稍後");
inline const QString kFinished = QStringLiteral("上傳工作結束");
inline const QString kDone = QStringLiteral("上傳完畢");
// `s_wdir` when the form opens without it.
inline const QString kDefaultFolder = QStringLiteral("h:");

// Not the section's own texts: what the form says where the old one left it to the
// platform's error report.
QString badFolder(const QString& typed, const QString& why);
QString noFiles(const QString& table, const QString& sourceFolder);
QString copyFailed(const QString& file, const QString& target, const QString& why);
}  // namespace upwebdatatext

// One check box of the form, in the order a run copies them.
struct UploadBox {
    QString caption;
    QString table;  // the table whose files a tick copies; empty for the disabled boxes
    bool enabled() const { return !table.isEmpty(); }
};

inline constexpr int kUploadBoxCount = 15;
const std::array<UploadBox, kUploadBoxCount>& uploadBoxes();

// The folder box's rule on leaving it: blanks trimmed, a closing separator added
// ("D:\web" gives "D:\web\", "/srv/web" gives "/srv/web/"), an empty box staying empty.
QString folderBoxText(const QString& typed);

// The Linux folder the files go to for the folder text `typed` (blanks trimmed): the
// folder it names; the folder holding the file it names when it names a file that is
// there; for a path that is not there, the path itself when it ends in a separator, is
// a bare drive ("h:") or has no extension, and the folder it would lie in when it
// looks like a file name ("h:\sltcor.dbf"). Errors of the drive map as
// maintenanceLinuxPath().
text::Result<QString> uploadTargetFolder(const QString& typed);

class Upwebdata {
  public:
    // Opens the form: reads `s_wdir`, setting it to "h:" and saving the settings file
    // when it is missing or not text. The settings file's error when it cannot.
    static text::Result<Upwebdata> open();

    QString folder;  // the folder box
    std::array<bool, kUploadBoxCount> ticked{};

    // Shows each step of a run on the progress line.
    std::function<void(const QString&)> progress;
    // The pause before each table's copy: one second, ended early by a key press. Tests
    // put a counter here.
    std::function<void()> wait;

    // Leaving the folder box: the box gets folderBoxText(), which is stored in `s_wdir`.
    // False when the settings file could not be saved (a stop box said why).
    bool leaveFolderBox();
    // The folder button: a chosen folder (with its closing separator) replaces the box
    // and is stored in `s_wdir`; a cancel empties the box and leaves the setting.
    bool pickFolder();

    // "開始上傳(U)": asks, refuses an empty folder, then copies the ticked tables' files
    // in the boxes' order. True when the run went to its end ("上傳完畢" shown); false when
    // the person said No or a stop box told why it stopped.
    bool run();

  private:
    void show(const QString& text) const;
};

// One second's pause of the event loop that a key press ends early.
void waitASecondOrAKey();

}  // namespace lumhold::shell
