// The demo school's activity award sheets: three sheets of the current term (a speech
// contest, a skills competition and the sports day relay) for students of the seat list,
// one student standing on two of them, and a calligraphy sheet of the term before with a
// fourth sheet of this term for two students of an upper class, so their personal
// competition record spans two terms.
//
// Like the roster, it is the same every time, so tests can name its rows.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::demo {

// Fills `award` in `dataFolder` (made when missing) for the term of the full ROC school
// year and semester, taking the students from the seat lists, `class` and `perdata` as
// the roster left them. Exists, and nothing is written, when `award` already holds rows.
// Errors name the file.
text::Status makeDemoAwards(const QString& dataFolder, int rocYear, int semester);

}  // namespace lumhold::demo
