// The catalog: the definition of every table of the system, with its fields (widths in
// Big5 bytes) and index tags. The installation creates the tables from it, the demo
// school fills them, and every form opens its tables by these definitions.
//
// Each subsystem adds its tables in a file of its own (catalog_<subject>.cpp) and one
// line in catalog.cpp.
#pragma once

#include "engine/record.h"
#include "text/result.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace lumhold::data {

// One part of a tag key: the bytes of a field from a 1-based byte position, `length`
// bytes (0: to the end of the field).
struct KeyPart {
    QString field;
    int from = 1;
    int length = 0;
    bool operator==(const KeyPart&) const = default;
};

// A named order: its key is the parts joined.
struct TagDef {
    QString name;
    std::vector<KeyPart> key;
    bool operator==(const TagDef&) const = default;
};

struct TableDef {
    QString name;
    std::vector<engine::FieldDef> fields;
    std::vector<TagDef> tags;
};

// Every table of the system, in a fixed order.
const std::vector<TableDef>& catalog();

// The table of that name (case-insensitive), or nullptr.
const TableDef* findTable(QStringView name);

// Creates in `dataFolder` every table of the catalog that is missing (name.dbf, lower
// case). Tables already there are kept as they are. Errors name the file.
text::Status createMissingTables(const QString& dataFolder);

// The tables of one file each.
namespace tables {
// School base data: classes, teachers, seat lists, students and the register.
std::vector<TableDef> schoolTables();
// Daily attendance: the attendance record `absence`.
std::vector<TableDef> attendanceTables();
}  // namespace tables

}  // namespace lumhold::data
