// The update of the students' phones and addresses from a downloaded student table
// (`perdata_up`), without its widgets: the registrar's student form opens it to take
// `p_tel` and `p_add` of every student from the table the web service left in its
// folder (the setting `s_wdir`, by default "perdata" there).
//
// The downloaded table is outside data and is checked whole before anything is written:
//   - it must open as a table and have the text fields `p_no`, `p_tel` and `p_add` of
//     the widths `perdata` has (8, 15 and 60 bytes); other fields are not read, and no
//     index file is needed (the rows are looked up by number in memory);
//   - every value read must be Big5 text with no control character (trailing NUL bytes,
//     which some writers pad with, count as blanks);
//   - a student number given twice with different phones or addresses is refused, as it
//     cannot be told which one holds.
// A refused file or row is reported in a stop box naming the file, the row and the
// field, and then nothing is written. A row with a blank student number is skipped.
//
// A blank downloaded phone or address does not replace a stored one: the download holds
// blanks for what nobody filled in, and taking them would erase what the school keeps.
// Such values are left as they are and counted apart.
#pragma once

#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QString>

#include <optional>

namespace lumhold::basedata {

namespace perdataUpdateText {
inline const QString kCaption = QStringLiteral("個人基本資料轉入更新作業視窗");
inline const QString kImport = QStringLiteral("轉入");
inline const QString kExit = QStringLiteral("離開");
inline const QString kNoFile = QStringLiteral("您必須指定正確的檔案");
// "您確定要將<path>的資料轉入更新目前系統的perdata\n確定要麼做嗎?"
QString confirm(const QString& path);
// "資料轉入更新完畢，共更新<count in 6>筆資料", and a second line with the blanks kept
// when there were any.
QString done(int changed, int blanksKept);
// "資料轉入更新中斷，已更新<count>筆資料：" + the engine's report.
QString interrupted(int changed, const QString& reason);
// "下載檔<path>不能轉入：" + the reason.
QString refused(const QString& path, const QString& reason);
}  // namespace perdataUpdateText

// The box's text when the dialog opens: `s_wdir` of the settings file, blanks trimmed,
// followed by "perdata". The settings file is read afresh; one that cannot be read (or
// has no `s_wdir`) gives "perdata" alone.
QString defaultUpdatePath();

// What one run did.
struct UpdateOutcome {
    enum class End {
        NoFile,    // the path was empty or named no table: the box of kNoFile was shown
        Declined,  // the question was not answered Yes
        Refused,   // the downloaded table failed a check: a stop box said why
        Failed,    // the table engine failed while writing: a stop box said why
        Updated,   // the values were written and the count shown
    };
    End end = End::NoFile;
    int changed = 0;     // values written (a phone and an address of one student: 2)
    int blanksKept = 0;  // blank downloaded values that left a stored one as it was
};

// The file a typed path names: the text without its surrounding blanks with ".dbf"
// added, found without regard to case; a Windows-style path goes through the suite
// root's drive map, a relative one is taken in the suite root. Nothing when the text is
// empty or no such file exists.
std::optional<QString> updateFilePath(const QString& typed, const QString& rootFolder);

// "轉入": the question, the checks of the downloaded table, then every `perdata` row in
// student-number order gets the downloaded phone and address where they differ (blanks
// aside), and the count is shown. After a run that wrote (Updated, or Failed part-way
// through a write the system refused) `perdata` has no filter and stands on its first
// row in `p_no` order; the ends before that (NoFile, Declined, Refused) leave the
// workspace as it was. The downloaded table is closed again in every case. `rootFolder`
// is the suite root (lib::session().rootFolder).
UpdateOutcome runPerdataUpdate(const QString& typedPath, engine::Workspace& ws, lib::Ui& ui,
                               const QString& rootFolder);

}  // namespace lumhold::basedata
