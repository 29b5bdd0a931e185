// The club seat views `scou_view2` (semester 1, over `scou`) and `scol_view2` (semester 2,
// over `scol`): the seat rows of the class on which `class` stands, in seat order,
// withdrawn students included, with the student's name and club. The club forms list
// their first six columns.
//
//     sc_mark1   text 1   the student's selection mark; written back to the seat row
//     sc_stno    text 8   student number
//     sc_clno    text 3   seat
//     exp_4      text 11  name, "*" after a girl's (as the seat views)
//     grp        text 23  the club: sc_grpno followed by its name in the term, "***" for
//                         wishes entered, "?(" + number + ")" for a number the term lacks
//     grptask    text 9   the club cadre code followed by its title from `grptask`
//     sc_no      text 8   class code, not shown
//     sc_grpno   text 3   the club number as stored, not shown
//     sc_grpclno text 1   the club cadre code as stored, not shown
//
// Parameter "yrul": the term whose club names the column `grp` shows. Asking the view
// leaves the order, filter and current row of `class`, the seat table, `perdata`,
// `grpbase` and `grptask` as it found them.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace lumhold::data {

inline const QString kClubViewTermParameter = QStringLiteral("yrul");

std::shared_ptr<const engine::ViewDef> makeClubSeatView(const QString& viewName,
                                                        const QString& seatTable);

// "scou_view2" for semester "1", else "scol_view2".
QString clubSeatViewFor(QStringView semester);

// The club view of the semester for the class on which `class` stands, showing the club
// names of `yrul`: opened the first time, asked again after that; it becomes current.
text::Result<engine::Cursor*> refreshClubSeatView(engine::Workspace& ws, QStringView semester,
                                                  const QString& yrul);

}  // namespace lumhold::data
