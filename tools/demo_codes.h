// The demo school's code tables: its five departments (the department codes of the
// roster's classes), reward and punishment phrases, homeroom comments, the school
// calendar of the term (weeks 01 to 24 from the Monday of the week school starts in),
// and the titles of the class and club cadre posts (the roster gives seats 1 to 3 of
// every class the class posts 1 to 3).
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>

namespace lumhold::demo {

// The Monday of week 01 of the demo term: ROC 115/08/31, school starts on Tuesday.
inline const QDate kDemoFirstMonday = QDate(2026, 8, 31);

// Fills the code tables in `dataFolder` (which must hold the catalog's tables): the
// calendar for school year `rocYear` and `semester` from `firstMonday`. Exists, and
// nothing is written, when the department table already holds rows. Errors name the
// file.
text::Status makeDemoCodes(const QString& dataFolder, int rocYear, int semester,
                           const QDate& firstMonday);

}  // namespace lumhold::demo
