#include "lib/export.h"

#include "data/catalog.h"
#include "engine/copy.h"
#include "lib/templates.h"
#include "lib/ui.h"

#include <QDir>
#include <QFileInfo>

namespace lumhold::lib {

using engine::RecNo;
using engine::Table;
using text::Result;
using text::Status;

namespace {

// A path as typed, turned into the Linux path it names, every component that exists
// taken with its case on disk.
Result<QString> resolveTyped(const QString& typed, const ExportPlaces& places) {
    if (typed.startsWith(u'/')) {
        return text::resolveNoCase(QStringLiteral("/"), QStringView(typed).sliced(1));
    }
    return places.drives.toLinuxPath(typed, places.defaultFolder);
}

QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// The files an export to `path` writes: the file, and for a dBASE III table its memo.
QStringList filesWritten(const QString& path, ExportKind kind) {
    QStringList out{canonical(path)};
    if (kind == ExportKind::Dbase) {
        const QFileInfo info(path);
        const QString memo = info.dir().filePath(info.completeBaseName() + QStringLiteral(".dbt"));
        out << canonical(
            text::findNoCase(info.absolutePath(), QFileInfo(memo).fileName()).value_or(memo));
    }
    return out;
}

// Writing over the table being read would replace a table other forms and
// workstations hold open with a copy of itself in another format.
bool overwritesSource(const Table& source, const QString& path, ExportKind kind) {
    QStringList sourceFiles{canonical(source.path())};
    if (!source.memoPath().isEmpty()) {
        sourceFiles << canonical(source.memoPath());
    }
    for (const QString& f : filesWritten(path, kind)) {
        if (sourceFiles.contains(f)) {
            return true;
        }
    }
    return false;
}

// A file of the data folder's tables: a table or memo file of the workspace's folder
// named like a catalog table, or like any table file the folder holds (the suite's own
// tables among them), open or not. An export there would replace the school's data.
bool replacesDataTable(const engine::Workspace& ws, const QString& path, ExportKind kind) {
    const QString folder = canonical(ws.folder());
    for (const QString& f : filesWritten(path, kind)) {
        const QFileInfo info(f);
        if (canonical(info.absolutePath()) != folder) {
            continue;
        }
        const QString suffix = info.suffix().toLower();
        if (suffix != u"dbf" && suffix != u"fpt" && suffix != u"dbt" && suffix != u"cdx") {
            continue;
        }
        const QString name = info.completeBaseName();
        if (data::findTable(name) != nullptr ||
            text::findNoCase(folder, name + QStringLiteral(".dbf")).has_value()) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString exportText::dataTableTarget(const QString& path) {
    return QStringLiteral("%1 是資料目錄中的資料表，轉出會蓋掉學校的資料。\n請在「目的檔」另取一個檔名，"
                          "或選擇其他資料夾。")
        .arg(QDir::toNativeSeparators(path));
}

ExportPlaces exportPlacesFor(const QString& rootFolder) {
    ExportPlaces places;
    const QString root = QDir::cleanPath(rootFolder);
    places.suiteRoot = root.endsWith(u'/') ? root : root + u'/';
    places.defaultFolder = root;
    if (std::optional<QString> map =
            text::findNoCase(root, QString::fromLatin1(text::kDriveMapFileName))) {
        if (Result<text::DriveMap> drives = text::DriveMap::load(*map)) {
            places.drives = *drives;
        }
    }
    return places;
}

QString defaultExportTarget(const ExportPlaces& places) {
    return places.suiteRoot + QStringLiteral("DATA1");
}

Result<QString> exportTargetPath(const QString& typed, ExportKind kind,
                                 const ExportPlaces& places) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        return Status::invalidArgument(QStringLiteral("沒有輸出檔名"));
    }
    return resolveTyped(text + output::exportExtension(kind), places);
}

Result<QString> exportSourcePath(const QString& typed, const ExportPlaces& places) {
    const QString text = typed.trimmed();
    Result<QString> path = resolveTyped(text, places);
    if (!path) {
        return path;
    }
    if (!QFileInfo(*path).isFile() && QFileInfo(text).suffix().isEmpty()) {
        Result<QString> withDbf = resolveTyped(text + QStringLiteral(".dbf"), places);
        if (withDbf && QFileInfo(*withDbf).isFile()) {
            return withDbf;
        }
    }
    return path;
}

QString exportSourceAlias(const engine::Workspace& workspace, const QString& path) {
    const QString name = QFileInfo(path).completeBaseName().toLower();
    QString alias = name;
    for (int n = 2; alias.isEmpty() || workspace.isOpen(alias); ++n) {
        alias = QStringLiteral("%1_%2").arg(name).arg(n);
    }
    return alias;
}

namespace {

// A table the dialog opened for itself, closed again on the way out; then the table
// current before is current again.
class DialogTables {
  public:
    explicit DialogTables(engine::Workspace& ws)
        : ws_(ws), before_(ws.current() ? ws.current()->alias() : QString()) {}
    ~DialogTables() {
        if (!alias_.isEmpty()) {
            ws_.close(alias_);
        }
        if (!before_.isEmpty()) {
            // Always open: the dialog closes only its own alias.
            (void)ws_.select(before_);
        }
    }
    DialogTables(const DialogTables&) = delete;
    DialogTables& operator=(const DialogTables&) = delete;

    Result<engine::Cursor*> open(const QString& path) {
        alias_ = exportSourceAlias(ws_, path);
        Result<engine::Cursor*> c = ws_.use(path, alias_);
        if (!c) {
            alias_.clear();
        }
        return c;
    }

  private:
    engine::Workspace& ws_;
    QString before_;
    QString alias_;
};

}  // namespace

ExportEnd runExport(const ExportRequest& request, engine::Workspace& workspace,
                    const ExportPlaces& places) {
    DialogTables tables(workspace);
    auto fail = [](const Status& s) {
        showFailure(s);
        return ExportEnd::Failed;
    };

    // 1. The table to export.
    engine::Cursor* cursor = nullptr;
    const QString source = request.source.trimmed();
    if (!source.isEmpty()) {
        Result<QString> path = exportSourcePath(source, places);
        if (!path) {
            return fail(path.status());
        }
        Result<engine::Cursor*> opened = tables.open(*path);
        if (!opened) {
            return fail(opened.status());
        }
        cursor = *opened;
    } else {
        cursor = workspace.current();
        if (cursor == nullptr) {
            return fail(Status::notFound(QStringLiteral("目前沒有開啟的資料表")));
        }
        showBrowse(*cursor);
    }
    // Read after the browse window: what the person changed there may have moved rows
    // in or out of the filter.
    Result<std::vector<RecNo>> rows = cursor->rows();
    if (!rows) {
        return fail(rows.status());
    }

    // 2. No target: nothing more.
    if (request.target.trimmed().isEmpty()) {
        return ExportEnd::NothingWritten;
    }

    // 3. The file.
    Result<QString> target = exportTargetPath(request.target, request.kind, places);
    if (!target) {
        return fail(target.status());
    }
    if (overwritesSource(cursor->table(), *target, request.kind)) {
        return fail(Status::invalidArgument(
            QStringLiteral("輸出檔不能是正在轉出的資料檔：%1").arg(*target)));
    }
    if (replacesDataTable(workspace, *target, request.kind)) {
        return fail(Status::invalidArgument(exportText::dataTableTarget(*target)));
    }
    if (Status s = output::exportRows(cursor->table(), *rows, request.kind, *target); !s.ok()) {
        return fail(s);
    }
    if (request.kind == ExportKind::Excel) {
        // The file is complete either way; a program that will not start has its own box.
        openInSpreadsheet(*target);
    }

    // 4.
    ui().message({kBoxTitle, Icon::Question, Buttons::Ok, QStringLiteral("匯出完畢")});
    return ExportEnd::Exported;
}

QString chooseSourceFile(engine::Workspace& workspace, const ExportPlaces& places,
                         const std::function<void(const QString&)>& toSourceBox) {
    const std::optional<QString> chosen =
        ui().openFile({QStringLiteral("*.dbf"), QStringLiteral("資料檔(*.dbf)"),
                       QStringLiteral("開啟"), places.defaultFolder});
    const QString path = chosen ? chosen->trimmed() : QString();
    // The box takes the path (or is emptied) before the table is opened and browsed.
    if (toSourceBox) {
        toSourceBox(path);
    }
    if (path.isEmpty()) {
        return QString();
    }
    DialogTables tables(workspace);
    Result<engine::Cursor*> opened = tables.open(path);
    if (!opened) {
        showFailure(opened.status());
        return path;
    }
    showBrowse(**opened);
    return path;
}

}  // namespace lumhold::lib
