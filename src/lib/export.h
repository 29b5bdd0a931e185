// The export dialog's work apart from its window: what the source and target boxes
// name, the run of "開始轉出" and the source file's picture button. The dialog
// (export_dialog.h) only collects the boxes and calls these, so the tests run them
// through the scripted services.
//
// The run, in the order the person meets it:
//   1. an empty source box: the current table in the browse window, until the person
//      closes it; a named source: that table file is opened (no window)
//   2. an empty target box: nothing more (no file, no box)
//   3. the file: the target text, the option's extension always added, a name without
//      a folder in the default folder; replaced without a question, except a table of
//      the data folder (a catalog table or any table file there, open or not), which is
//      refused with a stop box asking for another name; a workbook is then opened in
//      the spreadsheet program
//   4. the OK box "匯出完畢" (question-mark icon, title "訊息視窗")
//   5. the opened table is closed and the table current before is current again
// It works on the program's open tables: with an empty source box, on the table that
// is current when it runs, under its filter and in its order.
// A failure on the way is a stop box (title "訊息視窗") naming the file, and leaves
// no file half written.
#pragma once

#include "engine/workspace.h"
#include "lib/browse.h"
#include "output/table_export.h"
#include "text/winpath.h"

#include <QString>

#include <functional>
#include <memory>

namespace lumhold::lib {

using output::ExportKind;

namespace exportText {
// The stop box for a target that is a table of the data folder.
QString dataTableTarget(const QString& path);
}  // namespace exportText

// Where the dialog's paths lead.
struct ExportPlaces {
    // The suite root folder as the target box shows it: its Linux path, ending in its
    // separator ("/srv/qorin/").
    QString suiteRoot;
    // The Linux folder a file named without a folder goes to: the start folder.
    QString defaultFolder;
    // For paths typed the Windows way.
    text::DriveMap drives;
};

// The places of a program started in `rootFolder` (the suite root, which is also the
// start folder), with the drive map of the root when it has one.
ExportPlaces exportPlacesFor(const QString& rootFolder);

// The target box's text when the dialog opens: the suite root followed by "DATA1".
QString defaultExportTarget(const ExportPlaces& places);

// The file the target text names for the kind: the text without surrounding blanks and
// the kind's extension added, also after an extension it already has ("x.dbf" gives
// "x.dbf.dbf"). Folders and names are matched without regard to case. An error for an
// empty text, a drive the drive map does not know or a path without a drive letter
// that starts with "\".
text::Result<QString> exportTargetPath(const QString& typed, ExportKind kind,
                                       const ExportPlaces& places);

// The table file the source text names; when no file has that name and it has no
// extension, the name with ".dbf".
text::Result<QString> exportSourcePath(const QString& typed, const ExportPlaces& places);

struct ExportRequest {
    QString source;  // the source box `sf`
    QString target;  // the target box `df`
    ExportKind kind = ExportKind::Dbase;
};

enum class ExportEnd {
    Exported,        // the file is written and "匯出完畢" was shown
    NothingWritten,  // the target box was empty
    Failed,          // a stop box said why; no file was changed
};

// "開始轉出".
ExportEnd runExport(const ExportRequest& request, engine::Workspace& workspace,
                    const ExportPlaces& places);

// The picture button "開啟來源檔案": the file dialog for .dbf files (prompt
// "資料檔(*.dbf)", open button "開啟"); a chosen table is opened, shown in the browse
// window over all its rows and closed again, and the table current before is current
// again. Returns the text for the source box: the chosen path, or empty after a cancel.
// `toSourceBox`, when given, gets that text as soon as the dialog closes, so the box
// shows the chosen path while its table is browsed.
QString chooseSourceFile(engine::Workspace& workspace, const ExportPlaces& places,
                         const std::function<void(const QString&)>& toSourceBox = {});

// The alias a table file named in the dialog is open under while the dialog uses it
// (and the browse window's caption): the file's name in lower case, or, when an alias
// of that name is open already, that name followed by "_2", "_3", ... so the dialog
// never takes over or closes an alias of the forms.
QString exportSourceAlias(const engine::Workspace& workspace, const QString& path);

}  // namespace lumhold::lib
