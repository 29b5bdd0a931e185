// Paths as the maintenance tools' boxes and settings hold them. A box may hold a
// Windows-style path ("C:\OXBAK\150710.EXE", "h:\sltcor.dbf", "h:") as the section has
// always typed them, or a Linux path; the drive map of the suite root turns the former
// into the latter just before a file is touched, so the boxes and `s_wdir` keep meaning
// what they meant.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::shell {

// The Linux path of `typed` (blanks around it ignored): a Linux absolute path as it is,
// a drive path through the drive map file of the session's root folder, a relative path
// below the root folder (the program's start folder). In the last two, components that
// exist are taken with their case on disk, and a trailing wildcard ("*.*") or a file
// still to be made is kept as typed. NotFound for a drive the map does not hold (or no map),
// Corruption for a damaged map, InvalidArgument for an empty path.
text::Result<QString> maintenanceLinuxPath(const QString& typed);

// A folder text ending in its separator: unchanged when it ends in "\" or "/" (or is
// empty); otherwise "/" is added to a Linux path (one starting with "/") and "\" to any
// other, so "D:\web" gives "D:\web\" and "/srv/web" gives "/srv/web/".
QString withClosingSeparator(const QString& folder);

// The folder button of the backup and upload forms: a folder dialog with the prompt,
// opened at `start`; the chosen folder, blanks trimmed and ending in its separator, or
// empty after a cancel. A non-empty choice is stored in `s_wdir` (the settings file
// saved whole); `saved` says whether that worked.
struct WebFolderChoice {
    QString folder;
    text::Status saved;
};
WebFolderChoice chooseWebFolder(const QString& prompt, const QString& start);

}  // namespace lumhold::shell
