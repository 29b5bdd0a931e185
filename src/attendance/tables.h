// The shared tables the attendance forms open, by the catalog's definitions, with the
// order each form works in.
#pragma once

#include "engine/workspace.h"

#include <QString>
#include <QStringView>

namespace lumhold::attendance {

// The class table `class`.
const engine::TableDef& classTableDef();
// The term's seat list: `scou` when the semester is "1", `scol` otherwise.
const engine::TableDef& seatTableDef(QStringView semester);

// Opens the table under its own name on the workspace (or takes it as it is open) and
// sets its order to `tag`.
text::Result<engine::Cursor*> useTable(engine::Workspace& ws, const engine::TableDef& def,
                                       const QString& tag);

}  // namespace lumhold::attendance
