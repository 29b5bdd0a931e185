// The look-ups the award entry forms make when a class code, a seat or a student number
// is left: the class of a code, the student at a seat of a class, the seat row of a
// student number in a term, the student's name. Each opens its table through the
// catalog (the alias is then the current one; a form selects its own table again) and
// answers NotFound, or nothing, when there is no such row.
#pragma once

#include "data/term.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumhold::awards {

struct ClassRow {
    QByteArray clNo;  // cl_no, eight characters
    QByteArray name;  // cl_name
};
// The class row of `clNo` (fitted to eight bytes) in `class`; NotFound when none.
text::Result<ClassRow> classRow(engine::Workspace& ws, QByteArrayView clNo);

struct SeatRow {
    QByteArray clNo;     // sc_no
    QByteArray seat;     // sc_clno, its first two characters
    QByteArray number;   // sc_stno
    bool withdrawn = false;  // sc_quit "Y"
};
// The student at seat `seat` (as typed) of class `clNo` in the seat list of `semester`
// ("1": scou, else scol), under `sc_noclno`; nothing when the class has no such seat.
text::Result<std::optional<SeatRow>> seatOfClass(engine::Workspace& ws, const QString& semester,
                                                 QByteArrayView clNo, QByteArrayView seat);
// The seat row of student `number` among the classes of `term` in the seat list of
// `semester`; nothing when the term's classes do not hold the number.
text::Result<std::optional<SeatRow>> seatOfStudent(engine::Workspace& ws, const QString& semester,
                                                   const data::Term& term, QByteArrayView number);
// `p_name` of the student in `perdata`; NotFound when the register has no such number.
text::Result<QByteArray> studentName(engine::Workspace& ws, QByteArrayView number);

}  // namespace lumhold::awards
