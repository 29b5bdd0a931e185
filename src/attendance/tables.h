// The shared tables the attendance forms open, by the catalog's definitions; data::use
// opens each with the order a form works in, by the tag names beside each table.
#pragma once

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "data/student.h"
#include "engine/workspace.h"

#include <QString>
#include <QStringView>

namespace lumhold::attendance {

// The class table `class`.
const engine::TableDef& classTableDef();
// The term's seat list: `scou` when the semester is "1", `scol` otherwise.
const engine::TableDef& seatTableDef(QStringView semester);

}  // namespace lumhold::attendance
