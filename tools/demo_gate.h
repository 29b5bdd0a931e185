// The demo school's gate records: the late arrivals of the last three weeks of school
// days (Monday to Friday, up to the day before today by the clock service), about twenty
// students a day drawn from the term's enrolled students, each at most once a day, at a
// time between 07:31 and 07:59. The same school gives the same records every time (a
// fixed seed).
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>

namespace lumhold::demo {

struct GateOptions {
    // The term whose seat list (scou for semester 1, scol for 2) gives the students.
    int rocYear = 115;
    int semester = 1;
    // The last day written; a null date: the day before today.
    QDate last;
    int weeks = 3;
    int perDay = 20;
};

// Appends the records to `late` in `dataFolder` (made when missing). Exists, and nothing
// is written, when the table already holds records. Errors name the file.
text::Status makeDemoGate(const QString& dataFolder, const GateOptions& options = {});

}  // namespace lumhold::demo
