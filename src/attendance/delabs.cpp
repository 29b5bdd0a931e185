#include "attendance/delabs.h"

#include "data/absence.h"
#include "data/catalog.h"
#include "lib/browse.h"
#include "text/rocdate.h"

#include <vector>

namespace lumhold::attendance {

namespace ab = data::absence;
using engine::Cursor;
using text::Result;
using text::Status;

namespace {

Result<DeletionRun> run(engine::Workspace& ws, lib::Ui& ui, const QString& dateText,
                        DateSide side, const BrowseSelection& browse) {
    const Result<QDate> date = text::parseDate(dateText.trimmed());
    if (date && date->isNull()) {
        ui.stop(lib::kBoxTitle, delabsText::kNoDate);
        return DeletionRun{};
    }
    if (!date) {
        ui.stop(lib::kBoxTitle, delabsText::kBadDate);
        return DeletionRun{};
    }
    LUMHOLD_TRY_ASSIGN(Cursor * absence, data::use(ws, ab::table()));
    Cursor& c = *absence;
    const int dateField = c.fieldIndex(u"ab_date");
    const QDate day = *date;
    c.setFilter([dateField, day, side](const engine::RecordView& r) {
        const QDate d = r.date(dateField).valueOr(QDate());
        if (!d.isValid()) {
            return false;
        }
        return side == DateSide::OnOrBefore ? d <= day : d >= day;
    });
    DeletionRun out{.closes = true};
    Status s = c.first();
    if (s.ok()) {
        if (browse) {
            browse(c);
        } else {
            lib::showBrowse(c);
        }
        if (ui.askYesNo(lib::kBoxTitle, delabsText::kAsk, lib::Icon::Information)) {
            // The selection read again: edits in the browse window count.
            Result<std::vector<engine::RecNo>> rows = c.rows();
            if (!rows) {
                s = rows.status();
            } else {
                for (engine::RecNo n : *rows) {
                    s = c.goTo(n);
                    if (s.ok()) {
                        s = c.deleteCurrent();
                    }
                    if (!s.ok()) {
                        break;
                    }
                    ++out.deleted;
                }
            }
            const Status flushed = ws.flush();
            if (s.ok()) {
                s = flushed;
            }
            if (s.ok()) {
                ui.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                            delabsText::kDone});
            }
        }
    }
    c.clearFilter();
    if (!s.ok()) {
        return s;
    }
    (void)c.first();
    return out;
}

}  // namespace

Result<DeletionRun> deleteAbsenceByDate(engine::Workspace& ws, lib::Ui& ui,
                                        const QString& dateText, DateSide side,
                                        const BrowseSelection& browse) {
    Result<DeletionRun> r = run(ws, ui, dateText, side, browse);
    if (!r) {
        lib::showFailure(ui, r.status());
    }
    return r;
}

}  // namespace lumhold::attendance
