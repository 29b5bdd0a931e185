#include "attendance/daywrite.h"

#include "data/absence.h"
#include "text/big5.h"
#include "text/result.h"

#include <optional>

namespace lumhold::attendance {

using engine::RecNo;
using text::Result;
using text::Status;

namespace ab = data::absence;

namespace {

bool isLeaveLetterOrBlank(QChar c) {
    return c == u' ' || (c >= u'C' && c <= u'G');
}

// The tag a match looks records up by, and the key of the day in it.
const char* tagOf(RecordMatch match) {
    return match == RecordMatch::StudentOfDay ? ab::kTagDateClassStudent : ab::kTagDateClassSeat;
}

QByteArray keyOf(const DayCells& day, RecordMatch match) {
    return match == RecordMatch::StudentOfDay
               ? ab::dayKey(day.date, day.class5) + text::fitBytes(day.student, 8)
               : ab::recordKey(day.date, day.class5, day.seat);
}

}  // namespace

bool dayIsEmpty(std::span<const QString> cells) {
    for (const QString& c : cells) {
        if (!text::trimBlanks(c).isEmpty()) {
            return false;
        }
    }
    return true;
}

Result<std::optional<RecNo>> findDayRecord(engine::Cursor& absence, const DayCells& day,
                                           RecordMatch match) {
    const QString tagName = QString::fromLatin1(tagOf(match));
    const engine::Tag* tag = absence.source().tag(tagName);
    if (tag == nullptr) {
        return Status::invalidArgument(absence.table().path() + QStringLiteral(": 沒有索引 ") +
                                       tagName);
    }
    LUMHOLD_TRY(absence.setOrder(tagName));
    const QByteArray key = keyOf(day, match);
    const engine::RecordPredicate filter = absence.filter();
    absence.clearFilter();
    Result<bool> found = absence.seek(key);
    std::optional<RecNo> out;
    const int stnoField = absence.fieldIndex(u"ab_stno");
    const QByteArray student = text::fitBytes(day.student, 8);
    while (found && *found && !absence.eof() && tag->keyBeginsWith(absence.recno(), key)) {
        if (match != RecordMatch::StudentsOfKey || absence.current().field(stnoField) == student) {
            out = absence.recno();
            break;
        }
        if (Status s = absence.next(); !s.ok()) {
            found = s;
        }
    }
    absence.setFilter(filter);
    if (!found) {
        return found.status();
    }
    return out;
}

Status deleteDayRecord(engine::Cursor& absence, RecNo record, bool* emptied,
                       const DayLayout& layout) {
    engine::IndexedTable& table = absence.source();
    const engine::RecordView stored = table.table().record(record);
    bool keeps = false;
    auto unshownMark = [&](const QString& field) {
        const int f = absence.fieldIndex(field);
        keeps = keeps || (!layout.shows(field) && f >= 0 && !ab::isBlank(stored.field(f)));
    };
    for (int p = 1; p <= ab::kPeriodCount; ++p) {
        unshownMark(ab::periodField(p));
    }
    for (ab::ExtraSlot s : ab::kExtraSlots) {
        unshownMark(ab::extraSlotField(s));
    }
    if (keeps) {
        engine::Record r = table.table().copyRecord(record);
        for (int c = 0; c < layout.cellCount(); ++c) {
            LUMHOLD_TRY(r.setText(layout.fieldOfCell(c), QByteArray(ab::kCodeWidth, ' ')));
        }
        if (emptied != nullptr) {
            *emptied = true;
        }
        return table.update(record, r);
    }
    return table.setDeleted(record, true);
}

Result<DayWritten> writeDay(engine::Cursor& absence, const DayCells& day, RecordMatch match,
                            bool autoAbcd) {
    DayWritten out;
    Result<std::optional<RecNo>> found = findDayRecord(absence, day, match);
    if (!found) {
        return found.status();
    }
    engine::IndexedTable& table = absence.source();
    if (dayIsEmpty(day.cells)) {
        if (*found) {
            LUMHOLD_TRY(deleteDayRecord(absence, **found, &out.emptied, *day.layout));
            out.deleted = !out.emptied;
        }
        return out;
    }
    auto init = [&](engine::Record& r) -> Status {
        LUMHOLD_TRY(r.setDate(u"ab_date", day.date));
        LUMHOLD_TRY(r.setText(u"ab_clno", text::fitBytes(day.class5, 5)));
        LUMHOLD_TRY(r.setText(u"ab_no", text::fitBytes(day.seat, 3)));
        return r.setText(u"ab_stno", text::fitBytes(day.student, 8));
    };
    RecNo n = 0;
    if (*found) {
        n = **found;
    } else if (match != RecordMatch::StudentsOfKey) {
        // Made under the table's lock, so two workstations storing one class-day at once
        // still make one record of the key.
        Result<engine::IndexedTable::Found> made =
            absence.findOrCreate(QString::fromLatin1(tagOf(match)), keyOf(day, match), init);
        if (!made) {
            return made.status();
        }
        n = made->record;
        out.created = made->created;
    } else {
        // Another student's record of the key is no record of this student's.
        engine::Record r = absence.blankRecord();
        LUMHOLD_TRY(init(r));
        Result<RecNo> added = absence.append(r);
        if (!added) {
            return added.status();
        }
        n = *added;
        out.created = true;
    }

    const DayLayout& layout = *day.layout;
    auto cellText = [&](int cell) -> QString {
        return cell < static_cast<int>(day.cells.size()) ? day.cells[static_cast<std::size_t>(cell)]
                                                         : QString();
    };
    engine::Record rec = table.table().copyRecord(n);
    for (int p = 1; p <= ab::kPeriodCount; ++p) {
        const int cell = layout.cellOfPeriod(p);
        if (cell < 0) {
            continue;
        }
        const QString text = cellText(cell);
        if (!isSavablePeriodCode(text)) {
            out.refused.emplace_back(cell, text);
            continue;
        }
        LUMHOLD_TRY(rec.setText(ab::periodField(p), storedCode(text)));
    }
    const auto linkedMark = [](QByteArrayView code) { return !ab::isBlank(code) && code != "B "; };
    for (ab::ExtraSlot slot : ab::kExtraSlots) {
        const int cell = layout.cellOfSlot(slot);
        if (cell < 0) {
            continue;
        }
        const QString text = cellText(cell);
        const QString field = ab::extraSlotField(slot);
        QByteArray code;
        if (text::trimBlanks(text).isEmpty()) {
            code = QByteArray(ab::kCodeWidth, ' ');
        } else if (autoAbcd) {
            code = ab::extraSlotCode(
                slot, rec.view().field(field),
                [&](int period) { return rec.view().field(ab::periodField(period)).toByteArray(); },
                linkedMark, layout.flagLowering);
        } else {
            const QString padded = text.leftJustified(ab::kCodeWidth, u' ');
            if (!isLeaveLetterOrBlank(padded[1])) {
                out.refused.emplace_back(cell, text);
                continue;
            }
            code = ab::withKind(ab::kAbsentLetter, storedCode(padded));
        }
        LUMHOLD_TRY(rec.setText(field, code));
    }
    LUMHOLD_TRY(table.update(n, rec));
    return out;
}

Status writeDays(engine::Workspace& ws, lib::Ui& ui, engine::Cursor& absence,
                 const std::vector<DayCells>& days, const std::vector<QByteArray>& names,
                 RecordMatch match, bool autoAbcd) {
    const auto shown = [](QByteArrayView bytes) {
        return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
    };
    Status error;
    std::optional<Result<engine::Table::BatchLock>> held;
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (!held) {
            held.emplace(absence.source().lockBatch());
            if (!*held) {
                error = held->status();
                break;
            }
        }
        Result<DayWritten> written = writeDay(absence, days[i], match, autoAbcd);
        if (!written) {
            error = written.status();
            break;
        }
        if (!written->refused.empty()) {
            held.reset();  // never held across a message box
        }
        for (const auto& [cell, code] : written->refused) {
            ui.stop(lib::kBoxTitle,
                    entryText::refusedCode(shown(days[i].seat),
                                           i < names.size() ? shown(names[i]) : QString(),
                                           code.leftJustified(ab::kCodeWidth, u' ')));
        }
    }
    held.reset();
    const Status flushed = ws.flush();
    if (error.ok()) {
        error = flushed;
    }
    return lib::showFailure(ui, error);
}

}  // namespace lumhold::attendance
