// The reorganisation tool `pack`: removes the rows marked deleted from every table file
// of a folder (by default the data folder) and rebuilds their index tags. This is the
// tool's logic without its widgets; PackWindow binds the controls to it.
//
// Opening the tool closes every table, result and view of the program's workspace, also
// those other open forms use; they open their tables again when they next need them.
// A run opens each "*.dbf" of the folder exclusively in turn through its path in that
// folder (the program's current folder is never changed), packs it, rebuilds its tags
// and closes it. A table that cannot be opened exclusively, because another workstation
// has it open, is named in the report and the run goes on with the next one.
#pragma once

#include "engine/tabledef.h"
#include "text/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lumhold::engine {
class Workspace;
}

namespace lumhold::shell {

namespace packtext {
inline const QString kCaption = QStringLiteral("資料重整視窗");
inline const QString kFolderLabel = QStringLiteral("檔案路徑");
inline const QString kFileLabel = QStringLiteral("[處理中的檔案]");
inline const QString kWarning =
    QStringLiteral("請務必通知網路線上<系統>的其他使用者下線，否則重整完畢後會造成資料錯誤!");
inline const QString kRun = QStringLiteral("開始重整(G)");
inline const QString kDone = QStringLiteral("檔案重整完畢");

// Not the section's own texts: what the tool says where the old one left it to the
// platform's error report.
QString badFolder(const QString& typed, const QString& why);
QString notReorganised(const QStringList& failures);
}  // namespace packtext

// One table the run could not reorganise: its file name and why.
struct PackFailure {
    QString file;
    text::Status status;
};

// The "*.dbf" files of a folder (the name's end matched without regard to case), in
// name order. IOError naming the folder when it cannot be listed.
text::Result<QStringList> tableFiles(const QString& folder);

// Packs every table file of `folder` (a Linux path) as the run does: for each, in the
// order of tableFiles(), `progress` gets the file name, the table is opened exclusively
// (with the tags `catalog` gives for its name, when it gives any), packed, its tags
// rebuilt, and closed. The failures, in order; the folder's own error (NotFound,
// IOError) when it cannot be listed.
text::Result<std::vector<PackFailure>> reorganiseFolder(
    const QString& folder, const std::function<const engine::TableDef*(QStringView)>& catalog,
    const std::function<void(const QString&)>& progress);

class Pack {
  public:
    // Opens the tool: closes every table of `workspace` (the program's), and fills the
    // folder box with the data folder.
    static Pack open(engine::Workspace& workspace);

    QString folder;  // the folder box, as typed

    // The definition of a table by name, for the tags to rebuild.
    std::function<const engine::TableDef*(QStringView)> catalog;
    // Shows the file being reorganised under "[處理中的檔案]".
    std::function<void(const QString&)> progress;

    // "開始重整(G)": reorganises the folder of the box (a Windows-style path through the
    // drive map). True when every table was packed and "檔案重整完畢" was shown (the
    // window then closes); false after a stop box that said which tables were not, or
    // why the folder could not be used (the window stays open).
    bool run();
};

}  // namespace lumhold::shell
