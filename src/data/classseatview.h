// The class seat views `scou_view1` (semester 1, over `scou`) and `scol_view1` (semester
// 2, over `scol`): the seat rows of the class on which the class table `class` stands
// when the view is asked, in seat order, withdrawn students included, with the student's
// name from `perdata`. The single-student day entry lists them.
//
// Columns, in this order:
//
//     sc_mark   text 1   the student's mark; the one column written back to the seat row
//     sc_stno   text 8   student number
//     sc_clno   text 3   seat
//     p_name    text 10  the name as `perdata` holds it; blanks without a `perdata` row
//     sc_quit   text 1   withdrawn "Y"
//
// Asking the view leaves the order, filter and current row of `class`, the seat table
// and `perdata` as it found them; the seat rows are found whatever filter a form has set
// on the seat table.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace lumhold::data {

std::shared_ptr<const engine::ViewDef> makeClassSeatView(const QString& viewName,
                                                         const QString& seatTable);

// "scou_view1" for semester "1", else "scol_view1".
QString classSeatViewFor(QStringView semester);

// The class seat view of the semester for the class on which `class` stands: opened
// under its own name the first time, asked again after that; it becomes current.
text::Result<engine::Cursor*> refreshClassSeatView(engine::Workspace& ws, QStringView semester);

}  // namespace lumhold::data
