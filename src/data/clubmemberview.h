// The club member views `scou_view_grp` (semester 1, over `scou`) and `scol_view_grp`
// (semester 2, over `scol`): the members of one club, the seat rows of a school year whose
// sc_grpno is the club's number, withdrawn students included, in class and seat order.
// The club activities form and the club absence detail list show them.
//
//     sc_mark1   text 1   the seat row's selection mark of the club forms, shown only
//     exp_2      text 8   the class name `cl_name` of sc_no (blank for a missing class)
//     sc_clno    text 3   seat in the class
//     sc_stno    text 8   student number
//     exp_5      text 11  the name, "*" after a girl's (as the seat views)
//     exp_6      text 2   "退" for a withdrawn row (sc_quit "Y"), blank otherwise
//     sc_grpclno text 1   the club cadre code
//     sc_grpsco  N3       the club score: written back to the seat row
//     sc_no      text 8   class code
//
// Parameters: "club" (the club number as stored) and "year" (gvaryear, the first two
// characters of the class codes taken). Asking the view leaves the order, filter and
// current row of the seat table, `class` and `perdata` as it found them.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace lumhold::data {

inline const QString kMemberViewClubParameter = QStringLiteral("club");
inline const QString kMemberViewYearParameter = QStringLiteral("year");

std::shared_ptr<const engine::ViewDef> makeClubMemberView(const QString& viewName,
                                                          const QString& seatTable);

// "scou_view_grp" for semester "1", else "scol_view_grp".
QString clubMemberViewFor(QStringView semester);

// The member view of the semester for club `club` of school year `year`: opened the first
// time, asked again with these values after that; it becomes current.
text::Result<engine::Cursor*> refreshClubMemberView(engine::Workspace& ws, QStringView semester,
                                                    const QByteArray& club, const QString& year);

}  // namespace lumhold::data
