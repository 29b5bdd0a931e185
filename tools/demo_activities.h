// The demo school's reward and punishment sheets and its clubs: a handful of sheets of
// the current term for students of the seat list (rewards, punishments, a row with
// both, a reformed row and an open probation) and one sheet of the term before, and the
// clubs of the current and of the previous term, so the copy from the previous term and
// the look-ups of a club by number have something to show. Club members are not
// assigned, so every club counts none.
//
// Like the roster, it is the same every time, so tests can name its rows.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

// Fills `awrec`, `grpbase` and `grpslt10` in `dataFolder` (making the catalog's tables that are
// missing) for the term of the full ROC school year and semester, taking the students
// from that semester's seat list, `class` and `perdata` as the roster left them; with
// no seat rows of the term, only the clubs are written. Exists, and nothing is written,
// when either table already holds rows. Errors name the file.
text::Status makeDemoActivities(const QString& dataFolder, int rocYear, int semester);

}  // namespace lumhold::demo
