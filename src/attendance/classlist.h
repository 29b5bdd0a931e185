// The classes of the current term as the attendance forms list them, in the order of
// `class`'s tag `gradept`, read whatever limitation another form has set on the shared
// class table (that limitation, the table's order and its current row stay as they were).
#pragma once

#include "attendance/seatgrid.h"
#include "data/term.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <vector>

namespace lumhold::attendance {

enum class WhichClasses { Running, All };

// The term's classes (only those that run in its semester, or all of them).
text::Result<std::vector<GridClass>> termClasses(engine::Workspace& ws, const data::Term& term,
                                                 WhichClasses which);

// Where the class table's current record stands among `classes` (listed by termClasses
// for the same term): `index` is the first listed class at or after it in `gradept`
// order (the count of classes when none is), `onClass` whether the record is that class.
// The table's filter, order and current row stay as they were.
struct TablePlace {
    int index = 0;
    bool onClass = false;
};
text::Result<TablePlace> classTablePlace(engine::Workspace& ws,
                                         const std::vector<GridClass>& classes);

// The index of the class a typed `class5` names, found as the class box finds it (grade,
// department, class in `gradept` order); -1 when none does.
int findTypedClass(const std::vector<GridClass>& classes, const QString& typed);

}  // namespace lumhold::attendance
