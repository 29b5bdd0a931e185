// The timetable tools of the attendance entry forms, over the course office's lessons
// `table` and the work table `clcrtmp` (layouts in data/timetable.h):
//
//   - the rebuild ("課" and the first step of "殺"): the work table emptied, then one row
//     per class of the term, running or not, in `gradept` order, each filled from the
//     class's lessons in stored order (a later lesson in a slot wins); a class without
//     lessons keeps an all-blank row;
//   - the period count of a class on a date ("判定節數"): the lesson periods from period
//     1 on that weekday before the first free one, at most 8; nothing when the class has
//     no row;
//   - the period check ("殺"): after the rebuild, every record with a blank seat or date
//     is deleted, then every period 1 to 8 (or the form's count) of a record that holds a code while its class
//     has no lesson then is cleared and counted. A record whose class is no class of the
//     term is passed over, and so is a class whose row holds no lesson at all (a class
//     the timetable has nothing for): clearing would wipe every mark it has.
//
// The work table is held exclusively by the forms that use it: WorkTableHold opens it so
// and gives Busy, after a stop box saying so, while another workstation has it open.
#pragma once

#include "data/term.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace lumhold::attendance {

namespace timetableText {
inline const QString kRebuildButton = QStringLiteral("課");
inline const QString kRebuildTooltip = QStringLiteral("找出每班的課程時段表");
inline const QString kRebuilt = QStringLiteral("清查完畢");
inline const QString kCheckButton = QStringLiteral("殺");
inline const QString kCheckTooltip = QStringLiteral("這是必殺絕技當然不能告訴您!");
// The three lines of the period check's question.
QString checkQuestion();
// "共刪除" + the count right-aligned in four places + "節".
QString checkReport(std::size_t cleared);
// The box when another workstation holds the work table.
QString workTableBusy();
}  // namespace timetableText

// What a rebuild wrote.
struct RebuildCounts {
    std::size_t classes = 0;  // rows written
    std::size_t lessons = 0;  // slots filled
};

// Rebuilds the work table (open under its own name on `ws`, exclusively, or opened so)
// for the term. The class table's order, filter and current row and the lessons
// table's order and current row are left as they were; any filter on the lessons is
// removed; the workspace is flushed at the end unless `flush` is false (for a caller that
// flushes once for its whole action). Engine errors as they are (nothing shown).
text::Result<RebuildCounts> rebuildWorkTable(engine::Workspace& ws, const data::Term& term,
                                             bool flush = true);

// "課": the rebuild, then "清查完畢". An error is shown in a stop box and returned.
text::Status rebuildButton(engine::Workspace& ws, lib::Ui& ui, const data::Term& term);

// The period count of the class `clNo` on `date` from the work table open on `ws`;
// nothing when the class has no row (or the date is blank).
// The count stops at `mostPeriods` (the last period the form shows).
text::Result<std::optional<int>> periodCount(engine::Workspace& ws, QByteArrayView clNo,
                                             const QDate& date, int mostPeriods = 8);

// The periods of a course on one day of a class's timetable, as the by-course entry
// flags them: every period 1 to 8 whose lesson is the course, wherever it falls (also
// after a free period), and the last period that holds any lesson.
inline constexpr int kCoursePeriods = 8;
struct CourseWalk {
    std::array<bool, kCoursePeriods> flagged{};
    int flaggedCount = 0;
    int periods = 0;  // the last period with a lesson; 0 for a day without any
};
// The walk for the class `clNo` on `date` and the course code `course`, over the work
// table open on `ws`; nothing when the class has no row (or the date is blank).
text::Result<std::optional<CourseWalk>> courseWalk(engine::Workspace& ws, QByteArrayView clNo,
                                                   const QDate& date, QByteArrayView course);

struct CheckCounts {
    bool ran = false;            // false when the question was not answered Yes
    std::size_t keyless = 0;     // records deleted for a blank seat or date
    std::size_t cleared = 0;     // periods cleared: the count shown
    std::size_t passedOver = 0;  // records of classes without any lesson, left alone
};

// "殺" on the whole attendance table for the term, over periods 1 to `periods` (1 .. 9).
// Errors are shown in a stop box and returned; what was written before stays.
text::Result<CheckCounts> periodCheck(engine::Workspace& ws, lib::Ui& ui, const data::Term& term,
                                      int periods = 8);

// Holds the work table open exclusively on a workspace for as long as it lives. Holds
// on one workspace nest (the roster grid and the personal editor it opens share one):
// the table is opened by the first and closed with the last.
class WorkTableHold {
  public:
    // Opens (or joins) the hold. Busy after the stop box workTableBusy() when another
    // workstation has the table open; other open errors are shown and returned too.
    static text::Result<std::unique_ptr<WorkTableHold>> take(engine::Workspace& ws, lib::Ui& ui);
    ~WorkTableHold();
    WorkTableHold(const WorkTableHold&) = delete;
    WorkTableHold& operator=(const WorkTableHold&) = delete;

  private:
    explicit WorkTableHold(engine::Workspace& ws) : ws_(ws) {}
    engine::Workspace& ws_;
};

}  // namespace lumhold::attendance
