// What a person reads of a failure. The table engine and the file system report in a
// technician's English ("/srv/qorin/data/class.dbf: does not exist (No such file or
// directory)"); the failure box shows instead a sentence in the system's language that
// names the file or table and says what to do. Messages the program wrote for the
// person already (those in Chinese) are shown as they are.
#pragma once

#include "text/result.h"

#include <QString>

namespace lumhold::lib {

// The text of the failure box for `s`: for an engine or file-system failure, the table
// (the file's name without ".dbf") and its file, what went wrong and what to do, by the
// failure's kind; any other message unchanged. Empty for a success.
QString failureText(const text::Status& s);

}  // namespace lumhold::lib
