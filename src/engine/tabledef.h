// The definition of a table as the catalog (data/) lists it: its name, its fields and
// its index tags. The workspace opens and creates tables from it.
#pragma once

#include "engine/record.h"
#include "engine/tag.h"

#include <QString>

#include <vector>

namespace lumhold::engine {

struct TableDef {
    // The table's name: its file is name + ".dbf" in the data folder (found without
    // regard to case), and it is the default alias.
    QString name;
    std::vector<FieldDef> fields;
    std::vector<TagDef> tags;

    QString fileName() const { return name + QStringLiteral(".dbf"); }
    // The tag definition of that name (case-insensitive), or nullptr.
    const TagDef* tag(QStringView tagName) const {
        for (const TagDef& t : tags)
            if (t.name.compare(tagName, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }
};

}  // namespace lumhold::engine
