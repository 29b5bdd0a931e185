// What the prints over marked classes and students share (the personal competition
// record of the award register, and the certificates of the club subsystem): the
// classes a run walks, the students it takes from each, and the writes the student list
// makes on the seat rows of the students selected in it (the mark of "作記", a cadre
// code).
//
// Marks are values: every comparison is of stored bytes with the mark box's character;
// nothing typed becomes an expression.
#pragma once

#include "basedata/clmarksel.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumhold::basedata {

// How a blank 班級記號 box chooses classes.
enum class BlankClassMark {
    TakesBlank,  // only the classes whose mark is blank
    TakesAll,    // every class the list shows
};

// The classes a run walks: the rows the selector lists now, in order of `cl_no`, whose
// `cl_mark2` is the box's mark exactly (a blank box by `blank`).
text::Result<std::vector<engine::RecNo>> classesOfRun(ClassMarkSelector& selector,
                                                      const QString& classMarkBox,
                                                      BlankClassMark blank);

// A seat row taken by a run.
struct ChosenStudent {
    engine::RecNo seatRow = 0;
    QByteArray number;  // sc_stno
    QByteArray seat;    // sc_clno
};
// The seat rows of class `clNo` in the seat list of `semester` that a run takes: not
// withdrawn (`sc_quit` other than "Y") and, when the student-mark box is not blank,
// carrying its mark (upper-cased) in `markField`; in student-number order.
text::Result<std::vector<ChosenStudent>> chosenStudents(engine::Workspace& ws,
                                                        const QString& semester,
                                                        QByteArrayView clNo,
                                                        const QString& studentMarkBox,
                                                        const QString& markField = QStringLiteral("sc_mark"));

// Writes `value` into `field` of the seat rows of `numbers` in class `clNo`, found in the
// seat list of `semester` by class code and student number (tag `scoul`); a number
// without a seat row there is passed over. One flush.
text::Status writeSeatField(engine::Workspace& ws, const QString& semester, QByteArrayView clNo,
                            const std::vector<QByteArray>& numbers, const QString& field,
                            QByteArrayView value);

// The mark "作記" writes from its box: the box's character upper-cased, or the blank for
// an empty box (which clears, as the right click does).
QByteArray markOfBox(const QString& box);

// The term as a certificate prints it, with the full ROC year: "115學年度第1學期" for the
// two-digit year "15" and semester "1"; empty when the year is no number.
QString termWords(const QString& twoDigitYear, const QString& semester);

}  // namespace lumhold::basedata
