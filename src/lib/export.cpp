#include "lib/export.h"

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

const QString kTitle = QStringLiteral("訊息視窗");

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

std::vector<RecNo> recordsOf(const BrowseRows& rows) {
    std::vector<RecNo> out;
    out.reserve(size_t(rows.count()));
    for (int i = 0; i < rows.count(); ++i) {
        out.push_back(rows.recordAt(i));
    }
    return out;
}

QString aliasOf(const QString& path) {
    return QFileInfo(path).completeBaseName().toLower();
}

}  // namespace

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

Result<std::unique_ptr<Table>> ExportHost::openSource(const QString& path) {
    return Table::open(path);
}

TableExportHost::TableExportHost(Table& table, QString alias, RowsSeen rows)
    : table_(table), alias_(std::move(alias)), rows_(std::move(rows)) {}

Result<std::unique_ptr<BrowseRows>> TableExportHost::currentRows() {
    if (Status s = table_.refresh(); !s.ok()) {
        return s;
    }
    std::vector<RecNo> rows = rows_ ? rows_(table_) : engine::allLiveRows(table_);
    return std::unique_ptr<BrowseRows>(
        std::make_unique<RowListBrowse>(table_, std::move(rows), alias_));
}

ExportEnd runExport(const ExportRequest& request, ExportHost& host, const ExportPlaces& places) {
    // Whatever happens below, the table current before is current again at the end.
    struct Restore {
        ExportHost& host;
        ~Restore() { host.restoreCurrent(); }
    } restore{host};
    auto fail = [](const Status& s) {
        ui().stop(kTitle, s.message());
        return ExportEnd::Failed;
    };

    // 1. The table to export.
    std::unique_ptr<Table> opened;
    std::unique_ptr<BrowseRows> rows;
    const QString source = request.source.trimmed();
    if (!source.isEmpty()) {
        Result<QString> path = exportSourcePath(source, places);
        if (!path) {
            return fail(path.status());
        }
        Result<std::unique_ptr<Table>> table = host.openSource(*path);
        if (!table) {
            return fail(table.status());
        }
        opened = std::move(*table);
        rows =
            std::make_unique<RowListBrowse>(*opened, engine::allLiveRows(*opened), aliasOf(*path));
    } else {
        Result<std::unique_ptr<BrowseRows>> current = host.currentRows();
        if (!current) {
            return fail(current.status());
        }
        showBrowse(**current);
        // What the person changed there may have moved rows in or out of the filter.
        current = host.currentRows();
        if (!current) {
            return fail(current.status());
        }
        rows = std::move(*current);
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
    if (overwritesSource(rows->table(), *target, request.kind)) {
        return fail(Status::invalidArgument(
            QStringLiteral("輸出檔不能是正在轉出的資料檔：%1").arg(*target)));
    }
    if (Status s = output::exportRows(rows->table(), recordsOf(*rows), request.kind, *target);
        !s.ok()) {
        return fail(s);
    }
    if (request.kind == ExportKind::Excel) {
        // The file is complete either way; a program that will not start has its own box.
        openInSpreadsheet(*target);
    }

    // 4.
    ui().message({kTitle, Icon::Question, Buttons::Ok, QStringLiteral("匯出完畢")});
    return ExportEnd::Exported;
}

QString chooseSourceFile(ExportHost& host, const ExportPlaces& places) {
    const std::optional<QString> chosen =
        ui().openFile({QStringLiteral("*.dbf"), QStringLiteral("資料檔(*.dbf)"),
                       QStringLiteral("開啟"), places.defaultFolder});
    if (!chosen || chosen->trimmed().isEmpty()) {
        return QString();
    }
    const QString path = chosen->trimmed();
    Result<std::unique_ptr<Table>> table = host.openSource(path);
    if (!table) {
        ui().stop(kTitle, table.status().message());
        return path;
    }
    RowListBrowse rows(**table, engine::allLiveRows(**table), aliasOf(path));
    showBrowse(rows);
    return path;
}

}  // namespace lumhold::lib
