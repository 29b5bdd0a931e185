// The seat views `scou_view` (semester 1, over `scou`) and `scol_view` (semester 2,
// over `scol`): the seat rows of the class on which the class table `class` stands when
// the view is asked, in seat order, with the student's name from `perdata`.
//
// Columns, in this order (the lists over the view show them by position):
//
//     sc_mark   text 1   the student's mark; the one column written back to the seat row
//     sc_stno   text 8   student number
//     sc_clno   text 3   seat
//     exp_4     text 11  the name `p_name`, trailing blanks removed, followed by "*" for a
//                        girl; forms read ten characters of it, so a girl with a name of
//                        ten bytes shows her whole name there and the star after it
//     sc_quit   text 1   withdrawn "Y"
//     sc_task   text 1   class cadre code
//     sc_no     text 8   class code, not shown
//
// A mark changed on a view row through Cursor::replace is written into the seat row at
// once. Every other change is written to the seat table directly (found by `scoul`),
// after which the form asks the view again.
//
// Asking the view opens `class`, the seat table and `perdata` in the workspace when they
// are not open (under their own names), and leaves the order, filter and current row of
// each as it found them: the forms that use those aliases see no move. The seat rows are
// found whatever filter a form has set on the seat table.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

namespace lumhold::data {

inline constexpr int kSeatViewNameWidth = 11;
inline const QString kSeatViewNameColumn = QStringLiteral("exp_4");

// The definition of a seat view named `viewName` over the seat table `seatTable`.
std::shared_ptr<const engine::ViewDef> makeSeatView(const QString& viewName,
                                                    const QString& seatTable);

// The name column of a student: `p_name` without its trailing blanks, then "*" for a
// girl (`p_sex` 2), blank-padded to kSeatViewNameWidth. A student number without a
// `perdata` row (nullptr) gives blanks.
QByteArray seatViewName(const engine::RecordView* perdataRow);

// The seat view of the semester (by the semester rule, decided at this call) for the
// class on which `class` stands: opened under its own name the first time, asked again
// after that. It becomes current. Errors of opening the tables or reading them as they
// are.
text::Result<engine::Cursor*> refreshSeatView(engine::Workspace& ws, QStringView semester);

}  // namespace lumhold::data
