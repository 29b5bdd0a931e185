// The group-score seat views `scou_view_gsco` (semester 1, over `scou`) and
// `scol_view_gsco` (semester 2, over `scol`): the seat rows of the class on which
// `class` stands, in seat order, withdrawn students included, with the student's name
// and the three parts and the result of the special group-education score. The score
// form's grid shows the first nine columns.
//
//     sc_mark    text 1   the student's selection mark; written back to the seat row
//     sc_stno    text 8   student number
//     sc_clno    text 3   seat
//     exp_4      text 11  name, "*" after a girl's (as the seat views)
//     sc_grpsco  N3       club score (社團); written back
//     sc_grpsco1 N3       homeroom teacher's addition (導師); written back
//     sc_grpsco2 N3       military instructor's addition (教官); written back
//     sc_grpsco3 N3       special group-education score (群育); written back
//     sc_quit    text 1   "Y": withdrawn
//     sc_no      text 8   class code, not shown
//
// Asking the view leaves the order, filter and current row of `class`, the seat table
// and `perdata` as it found them.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace lumhold::data {

std::shared_ptr<const engine::ViewDef> makeGroupScoreView(const QString& viewName,
                                                          const QString& seatTable);

// "scou_view_gsco" for semester "1", else "scol_view_gsco".
QString groupScoreViewFor(QStringView semester);

// The view of the semester for the class on which `class` stands: opened the first
// time, asked again after that; it becomes current.
text::Result<engine::Cursor*> refreshGroupScoreView(engine::Workspace& ws, QStringView semester);

}  // namespace lumhold::data
