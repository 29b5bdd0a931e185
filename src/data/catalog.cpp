#include "data/catalog.h"

#include "engine/table.h"

#include <QDir>
#include <QFileInfo>

namespace lumhold::data {

namespace {

std::vector<TableDef> build() {
    std::vector<TableDef> all;
    for (auto* part : {&tables::schoolTables, &tables::attendanceTables}) {
        std::vector<TableDef> some = part();
        all.insert(all.end(), std::make_move_iterator(some.begin()),
                   std::make_move_iterator(some.end()));
    }
    return all;
}

}  // namespace

const std::vector<TableDef>& catalog() {
    static const std::vector<TableDef> all = build();
    return all;
}

const TableDef* findTable(QStringView name) {
    for (const TableDef& t : catalog()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

text::Status createMissingTables(const QString& dataFolder) {
    const QDir dir(dataFolder);
    const QStringList present = dir.entryList({QStringLiteral("*.dbf")}, QDir::Files);
    for (const TableDef& t : catalog()) {
        const QString file = t.name + QStringLiteral(".dbf");
        // File names are matched without regard to case, as on the suite's platform.
        if (present.contains(file, Qt::CaseInsensitive)) {
            continue;
        }
        text::Result<std::unique_ptr<engine::Table>> made =
            engine::Table::create(dir.filePath(file), t.fields);
        if (!made) {
            return made.status();
        }
    }
    return {};
}

}  // namespace lumhold::data
