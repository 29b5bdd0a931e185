// The clean-up of the attendance table, "維護": the one operation every grid entry form
// offers under that button. It works on the whole table, every date and class:
//
//   1. asks "確定要進行資料維護嗎" (Yes/No); anything but Yes changes nothing;
//   2. deletes every record whose thirteen codes are all blank;
//   3. deletes every record whose date, class or seat is blank;
//   4. of each run of records with one key (date + class + seat, in the order of
//      `dateclnono`), keeps the one stored first and deletes the others, counting them
//      (a duplicate's marks are dropped, not merged);
//   5. in every record that remains, an extra slot whose kind is late ("B") becomes an
//      absence with its leave letter kept ("BC" becomes "AC");
//   6. shows "共清除" + the count of step 4 in six places + "筆多餘記錄".
//
// The table's order, filter and current row on the workspace are left as they were, so
// the form's grid is neither moved nor reloaded. The writes are flushed once at the end.
#pragma once

#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QString>

#include <cstddef>

namespace lumhold::attendance {

namespace cleanupText {
inline const QString kButton = QStringLiteral("維護");
inline const QString kTooltip = QStringLiteral("針對無效的資料進行刪除");
inline const QString kQuestion = QStringLiteral("確定要進行資料維護嗎");
// "共清除" + count right-aligned in six characters + "筆多餘記錄".
QString countReport(std::size_t count);
}  // namespace cleanupText

// What a run did (for tests and measurements; the person sees only the count box).
struct CleanupCounts {
    bool ran = false;             // false when the question was not answered Yes
    std::size_t blank = 0;        // step 2
    std::size_t blankKey = 0;     // step 3
    std::size_t duplicate = 0;    // step 4: the count shown
    std::size_t slotsMended = 0;  // step 5: records changed
};

// Runs the clean-up on the table `absence` of the workspace (opened by the catalog's
// definition when it is not open). An engine error is shown in a stop box and returned;
// what was written before it stays. A form with a closing box of its own (the club
// attendance form's "維護完畢") gives its text as `closing`; the count box otherwise.
text::Result<CleanupCounts> cleanUpAbsence(engine::Workspace& ws, lib::Ui& ui,
                                           const QString& closing = {});

}  // namespace lumhold::attendance
