/*
 * Packs the tables of one folder and reports the outcome in boxes. Pack::run turns the typed
 * folder into a Linux path and reorganiseFolder works through the names from tableFiles in a
 * workspace of its own. Errors come at two levels: a failed Result means the folder could not be
 * used and no table was opened, while a filled list names single tables that failed after the
 * others had their turn. Only Pack shows boxes.
 */
#include "shell/reorganise.h"

#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "shell/package_paths.h"
#include "text/big5.h"

#include <QDir>
#include <QFileInfo>

namespace lumhold::shell {

using text::Result;
using text::Status;

namespace packtext {

QString badFolder(const QString& typed, const QString& why) {
    // Both values go in by one arg call, so a typed folder holding "%2" is shown as it is and not
    // filled with the reason.
    return QStringLiteral("無法重整 %1：%2").arg(typed, why);
}

QString notReorganised(const QStringList& failures) {
    return QStringLiteral("下列檔案沒有重整（請確定其他使用者都已下線後再重整一次）：\n") +
           failures.join(u'\n');
}

}  // namespace packtext

Result<QStringList> tableFiles(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists()) {
        return Status::notFound(QStringLiteral("資料夾 %1 不存在").arg(folder));
    }
    if (!info.isDir()) {
        return Status::invalidArgument(QStringLiteral("%1 不是資料夾").arg(folder));
    }
    QDir dir(folder);
    // Without this test an unreadable folder would give an empty name list and pass for one that
    // holds no tables.
    if (!info.isReadable()) {
        return Status::ioError(QStringLiteral("無法讀取資料夾 %1").arg(folder));
    }
    QStringList out;
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) {
            out << name;
        }
    }
    return out;
}

Result<std::vector<PackFailure>> reorganiseFolder(
    const QString& folder, const std::function<const engine::TableDef*(QStringView)>& catalog,
    const std::function<void(const QString&)>& progress) {
    Result<QStringList> files = tableFiles(folder);
    if (!files) {
        return files.status();
    }
    std::vector<PackFailure> failures;
    // A workspace of the tool's own over the named folder: each table is reached through
    // its path there, and nothing of it stays open after the run.
    engine::Workspace ws(folder);
    const QString alias = QStringLiteral("lumhold_pack");
    for (const QString& file : *files) {
        if (progress) {
            progress(file);
        }
        // Only the last suffix is cut: "a.b.dbf" is looked up in the catalog as "a.b".
        const QString name = QFileInfo(file).completeBaseName();
        const engine::TableDef* def = catalog ? catalog(name) : nullptr;
        engine::UseOptions options;
        options.share = engine::Share::Exclusive;
        Result<engine::Cursor*> c =
            ws.use(QDir(folder).filePath(file), alias,
                   def != nullptr ? def->tags : std::vector<engine::TagDef>{}, options);
        // The first step that fails gives the status: a failed opening skips the pack, a failed
        // pack skips the flush.
        Status st = c ? ws.pack(alias) : c.status();
        if (st.ok()) {
            st = ws.flush();
        }
        // Reached after a failure too, because the next file is opened under the same alias.
        ws.close(alias);
        if (!st.ok()) {
            failures.push_back({file, st});
        }
    }
    return failures;
}

Pack Pack::open(engine::Workspace& workspace) {
    workspace.closeAll();
    Pack form;
    form.folder = lib::session().dataFolder();
    return form;
}

bool Pack::run() {
    const QString typed = text::trimBlanks(folder);
    Result<QString> path = maintenanceLinuxPath(typed);
    if (!path) {
        lib::ui().stop(lib::kBoxTitle, packtext::badFolder(typed, path.status().message()));
        return false;
    }
    Result<std::vector<PackFailure>> failures = reorganiseFolder(*path, catalog, progress);
    // The empty name clears the progress line before any box appears, whether the run failed or
    // not.
    if (progress) {
        progress(QString());
    }
    if (!failures) {
        lib::ui().stop(lib::kBoxTitle, packtext::badFolder(typed, failures.status().message()));
        return false;
    }
    // A folder without table files leaves this list empty as well, so it ends with the success
    // message.
    if (!failures->empty()) {
        QStringList lines;
        for (const PackFailure& f : *failures) {
            lines << QStringLiteral("%1：%2").arg(f.file, f.status.message());
        }
        lib::ui().stop(lib::kBoxTitle, packtext::notReorganised(lines));
        return false;
    }
    lib::ui().message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, packtext::kDone});
    return true;
}

}  // namespace lumhold::shell
