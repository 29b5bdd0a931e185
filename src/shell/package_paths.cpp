/*
 * Turns typed drive paths into Linux paths through the suite's drive map, and lets the person
 * choose the web folder and stores it as a setting.
 */
#include "shell/package_paths.h"

#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QDir>

namespace lumhold::shell {

using text::Result;
using text::Status;

Result<QString> maintenanceLinuxPath(const QString& typed) {
    const QString path = text::trimBlanks(typed);
    if (path.isEmpty()) {
        return Status::invalidArgument(QStringLiteral("路徑是空白"));
    }
    const lib::Session& s = lib::session();
    const QString base = s.rootFolder.isEmpty() ? QDir::currentPath() : s.rootFolder;
    text::DriveMap map;
    Result<text::DriveMap> loaded = text::DriveMap::load(s.rootPath(text::kDriveMapFileName));
    // A missing map file is accepted and leaves the default map; other load errors go back to the
    // caller.
    if (loaded) {
        map = std::move(*loaded);
    } else if (loaded.status().kind() != Status::Kind::NotFound) {
        return loaded.status();
    }
    return map.toLinuxPath(path, base);
}

// The added separator follows the path's own style: "/srv/web" gains "/", "h:\web" gains "\".
// Empty stays empty, so a cancel is not turned into a root path.
QString withClosingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\')) ||
        folder.endsWith(QLatin1Char('/'))) {
        return folder;
    }
    return folder + (folder.startsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\'));
}

WebFolderChoice chooseWebFolder(const QString& prompt, const QString& start) {
    const std::optional<QString> chosen = lib::ui().chooseFolder({prompt, start});
    WebFolderChoice c;
    c.folder = chosen ? withClosingSeparator(text::trimBlanks(*chosen)) : QString();
    // A cancelled dialog gives an empty folder, which must not overwrite the stored setting.
    if (!c.folder.isEmpty()) {
        c.saved = lib::setOption(QStringLiteral("s_wdir"), c.folder);
    }
    return c;
}

}  // namespace lumhold::shell
