#include "attendance/cleanup.h"

#include "data/absence.h"
#include "data/catalog.h"
#include "data/cursor_state.h"

#include <QByteArray>

#include <algorithm>

namespace lumhold::attendance {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace cleanupText {
QString countReport(std::size_t count) {
    return QStringLiteral("共清除") + QStringLiteral("%1").arg(count, 6) +
           QStringLiteral("筆多餘記錄");
}
}  // namespace cleanupText

namespace {

namespace ab = data::absence;

struct Columns {
    int date = -1, klass = -1, seat = -1;
    std::vector<int> codes;  // the thirteen codes
    std::vector<int> extra;  // the four extra slots
    // The codes' byte offsets in the record, for the walk over every record.
    std::vector<int> codeAt;
    std::vector<int> extraAt;
};

// Two blanks at p.
inline bool blankCode(const char* p) {
    return p[0] == ' ' && p[1] == ' ';
}

Result<Columns> columnsOf(const Cursor& c) {
    Columns k;
    k.date = c.fieldIndex(u"ab_date");
    k.klass = c.fieldIndex(u"ab_clno");
    k.seat = c.fieldIndex(u"ab_no");
    for (int p = 1; p <= ab::kPeriodCount; ++p) {
        k.codes.push_back(c.fieldIndex(ab::periodField(p)));
    }
    for (ab::ExtraSlot s : ab::kExtraSlots) {
        k.extra.push_back(c.fieldIndex(ab::extraSlotField(s)));
        k.codes.push_back(k.extra.back());
    }
    const bool missing = k.date < 0 || k.klass < 0 || k.seat < 0 ||
                         std::find(k.codes.begin(), k.codes.end(), -1) != k.codes.end();
    if (missing) {
        return Status::invalidArgument(
            QStringLiteral("%1: the table lacks a field of the attendance record")
                .arg(c.source().path()));
    }
    for (int i : k.codes) {
        k.codeAt.push_back(c.layout().field(i).offset);
    }
    for (int i : k.extra) {
        k.extraAt.push_back(c.layout().field(i).offset);
    }
    return k;
}

Result<CleanupCounts> run(Cursor& c) {
    const Result<Columns> cols = columnsOf(c);
    if (!cols) {
        return cols.status();
    }
    const Columns& k = *cols;
    data::KeepCursorState keep(c);
    c.clearFilter();
    if (Status s = c.setOrder(QString::fromLatin1(ab::kTagDateClassSeat)); !s.ok()) {
        return s;
    }
    engine::IndexedTable& table = c.source();
    // One lock for the whole clean-up (it catches up with the file too): no other
    // workstation rewrites a record while the walk decides on it.
    Result<engine::Table::BatchLock> held = table.lockBatch();
    if (!held) {
        return held.status();
    }
    // Every record in key order, taken before the walk writes (the deleted ones are
    // skipped as they come).
    const engine::Tag& tag = *c.orderTag();
    std::vector<RecNo> rows;
    rows.reserve(tag.size());
    for (engine::Tag::Iter it = tag.begin(); it != tag.end(); it = tag.next(it)) {
        rows.push_back(tag.at(it));
    }
    CleanupCounts counts;
    counts.ran = true;
    RecNo kept = 0;  // the last record kept
    for (RecNo n : rows) {
        const engine::RecordView r = table.table().record(n);
        if (!r.valid() || r.isDeleted()) {
            continue;
        }
        const char* bytes = r.bytes().data();
        bool allBlank = true;
        for (int at : k.codeAt) {
            allBlank = allBlank && blankCode(bytes + at);
        }
        // A blank date is stored as blanks (or, by some writers, zeros).
        const QByteArrayView date = r.field(k.date);
        const bool blankKey = ab::isBlank(date) || date == QByteArrayView("00000000") ||
                              ab::isBlank(r.field(k.klass)) || ab::isBlank(r.field(k.seat));
        if (allBlank || blankKey) {
            ++(allBlank ? counts.blank : counts.blankKey);
            if (Status s = table.setDeleted(n, true); !s.ok()) {
                return s;
            }
            continue;
        }
        if (kept != 0 && tag.key(n) == tag.key(kept)) {
            ++counts.duplicate;
            if (Status s = table.setDeleted(n, true); !s.ok()) {
                return s;
            }
            continue;
        }
        kept = n;
        bool mend = false;
        for (int at : k.extraAt) {
            mend = mend || bytes[at] == ab::kLateLetter;
        }
        if (mend) {
            engine::Record rec = table.table().copyRecord(n);
            for (int i : k.extra) {
                if (ab::markOf(rec.field(i)) == ab::Mark::Late) {
                    if (Status s = rec.setText(i, ab::withKind(ab::kAbsentLetter, rec.field(i)));
                        !s.ok()) {
                        return s;
                    }
                }
            }
            if (Status s = table.update(n, rec); !s.ok()) {
                return s;
            }
            ++counts.slotsMended;
        }
    }
    return counts;
}

}  // namespace

Result<CleanupCounts> cleanUpAbsence(engine::Workspace& ws, lib::Ui& ui, const QString& closing) {
    const lib::Message question{lib::kBoxTitle, lib::Icon::Information, lib::Buttons::YesNo,
                                cleanupText::kQuestion};
    if (ui.message(question) != lib::Answer::Yes) {
        return CleanupCounts{};
    }
    Result<CleanupCounts> counts = CleanupCounts{};
    Cursor* c = ws.cursor(QString::fromLatin1(ab::kTable));
    if (c == nullptr) {
        // Opening makes it current; the caller's current table stays current.
        Cursor* before = ws.current();
        Result<Cursor*> opened = data::use(ws, ab::table());
        if (opened) {
            c = *opened;
        } else {
            counts = opened.status();
        }
        if (before != nullptr) {
            (void)ws.select(before->alias());
        }
    }
    if (c != nullptr) {
        counts = run(*c);
    }
    const Status flushed = ws.flush();
    if (counts && !flushed.ok()) {
        counts = flushed;
    }
    if (!counts) {
        lib::showFailure(ui, counts.status());
        return counts;
    }
    ui.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                closing.isEmpty() ? cleanupText::countReport(counts->duplicate) : closing});
    return counts;
}

}  // namespace lumhold::attendance
