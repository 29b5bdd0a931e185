// Writing one student's day of typed cells into the attendance table: the save step the
// roster grid and the personal attendance editor share.
//
//   - the record is looked up by date + class5 + seat (`dateclnono`), the first of the
//     key, or the first of the key that belongs to a given student; or by date + class5
//     + student (`dateclnost`);
//   - the cells are those of a DayLayout (the eight-period forms' twelve unless told);
//   - a day without any code deletes the record found; a record holding a code in a
//     field the layout does not show (period 9 for the eight-period forms) keeps it and
//     has only the shown cells emptied;
//   - otherwise the record is created when there is none, then the shown periods are
//     written where the code passes isSavablePeriodCode() (a refused one keeps the stored
//     code and is reported back), then the four slots: a blank cell clears the slot; with
//     早升午降 a linked period holding anything but blank or a plain "B " clears it and
//     otherwise it becomes "A" with the stored leave letter; without 早升午降 it becomes
//     "A" with the cell's own leave letter (a second character that is no leave letter is
//     refused like a period's code and the slot keeps what it held).
//
// Each record is written at once; the caller flushes at the end of the action, or lets
// writeDays() do the whole save of a grid form.
#pragma once

#include "attendance/entrycodes.h"
#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace lumhold::attendance {

struct DayCells {
    QDate date;
    QByteArray class5;   // five bytes
    QByteArray seat;     // three bytes, as stored
    QByteArray student;  // eight bytes
    std::vector<QString> cells;  // one for each cell of `layout`
    const DayLayout* layout = &eightPeriodDay();
};

enum class RecordMatch {
    FirstOfKey,     // the roster grid: the class-day's record of the seat
    StudentsOfKey,  // the personal editor: only a record of the day's student
    StudentOfDay,   // the by-course entry: the student's record of the date under the
                    // class5, by `dateclnost`, whatever seat it was stored with
};

struct DayWritten {
    // The cells refused, in cell order, with the text they held.
    std::vector<std::pair<int, QString>> refused;
    bool created = false;
    bool deleted = false;
    bool emptied = false;  // kept for its period 9, the shown cells emptied
};

// True when none of the twelve cells holds anything.
bool dayIsEmpty(std::span<const QString> cells);

// Writes the day into `absence` (a cursor over it on any order; it is left on the record
// written, or where it was when nothing was written). Engine errors as they are.
text::Result<DayWritten> writeDay(engine::Cursor& absence, const DayCells& day, RecordMatch match,
                                  bool autoAbcd);

// A grid form's save: each day written through writeDay() under one lock for the action
// (let go while a refusal is shown, taken again for the next day), each refused code shown
// in the form's stop box naming the row's seat and `names[i]` (the ten bytes held), then
// one flush of the workspace. A failure is shown and returned; what was written stays.
text::Status writeDays(engine::Workspace& ws, lib::Ui& ui, engine::Cursor& absence,
                       const std::vector<DayCells>& days, const std::vector<QByteArray>& names,
                       RecordMatch match, bool autoAbcd);

// The record of a day as writeDay() finds it; nothing when there is none.
text::Result<std::optional<engine::RecNo>> findDayRecord(engine::Cursor& absence,
                                                         const DayCells& day, RecordMatch match);

// Deletes a found record, or, when it holds a code in a field `layout` does not show,
// empties its shown cells.
text::Status deleteDayRecord(engine::Cursor& absence, engine::RecNo record,
                             bool* emptied = nullptr, const DayLayout& layout = eightPeriodDay());

}  // namespace lumhold::attendance
