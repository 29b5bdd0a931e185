// The student lists of the attendance tools: the seat view of the semester (number, seat,
// name) for a class chosen from a class list, and the one text each row is shown as.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

namespace lumhold::attendance {

// A row of a student list.
struct ListedStudent {
    QByteArray number;  // `sc_stno`, 8 bytes
    QByteArray seat;    // `sc_clno`, 3 bytes ("05 ")
    QByteArray name;    // the view's name column as stored (Big5)
    // The student text: number, seat and name joined without separators, the way the
    // forms cut them back out by byte position.
    QByteArray text() const { return number + seat + name; }
    // What a list shows: the student text decoded.
    QString shown() const;
};

// Puts the shared class table on the class `clNo` (whatever limitation another form set
// on it, which stays) and reads the semester's seat view of that class. NotFound naming
// the class when `class` holds no such row.
text::Result<std::vector<ListedStudent>> studentsOfClass(engine::Workspace& ws,
                                                         QStringView semester,
                                                         const QByteArray& clNo);

}  // namespace lumhold::attendance
