#include "attendance/dspabs.h"

#include "data/absence.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "lib/utility.h"
#include "text/big5.h"

#include <algorithm>

namespace lumhold::attendance {

namespace ab = data::absence;
using engine::Cursor;
using text::Result;
using text::Status;

std::shared_ptr<const engine::ViewDef> dspabsView() {
    static const std::shared_ptr<const engine::ViewDef> view = [] {
        auto v = std::make_shared<engine::ViewDef>();
        v->name = QString::fromLatin1(kDspabsView);
        v->fields.push_back(engine::FieldDef::date(QStringLiteral("ab_date")));
        for (int i = 5; i <= 17; ++i) {
            v->fields.push_back(engine::FieldDef::text(QStringLiteral("exp_%1").arg(i), 2));
        }
        v->query = [](engine::Workspace& ws, const QVariantMap& parameters,
                      engine::ViewBuilder& rows) -> Status {
            const QByteArray student =
                text::fitBytes(parameters.value(QString::fromLatin1(kDspabsParameter))
                                   .toByteArray(),
                               8);
            LUMHOLD_TRY_ASSIGN(Cursor * absence, data::use(ws, ab::table()));
            data::KeepCursorState keep(*absence);
            absence->clearFilter();
            LUMHOLD_TRY(absence->setOrder(QString::fromLatin1(ab::kTagStudentDate)));
            LUMHOLD_TRY_ASSIGN(bool found, absence->seek(student));
            (void)found;
            const int numberField = absence->fieldIndex(u"ab_stno");
            const int dateField = absence->fieldIndex(u"ab_date");
            struct Row {
                QDate date;
                engine::Record record;
            };
            std::vector<Row> out;
            while (!absence->eof() && absence->current().field(numberField) == student) {
                const engine::RecordView r = absence->current();
                engine::Record row = rows.blankRow();
                const QDate date = r.date(dateField).valueOr(QDate());
                LUMHOLD_TRY(row.setDate(0, date));
                for (int slot = lib::kFirstAbsenceSlot; slot <= lib::kLastAbsenceSlot; ++slot) {
                    const QString word = lib::ABdspWord(slot, r.field(lib::absenceSlotField(slot)));
                    LUMHOLD_TRY(row.setText(slot, text::fitBytes(
                                                      text::encodeBig5(word).valueOr("  "), 2)));
                }
                out.push_back({date, std::move(row)});
                LUMHOLD_TRY(absence->next());
            }
            // The tag orders by the two-digit year's text: sorted by the date itself.
            std::stable_sort(out.begin(), out.end(),
                             [](const Row& a, const Row& b) { return a.date < b.date; });
            for (Row& r : out) {
                LUMHOLD_TRY(rows.add(r.record));
            }
            return Status();
        };
        return v;
    }();
    return view;
}

LeaveTallies tallyRows(const std::vector<DspabsRow>& rows, int periods) {
    LeaveTallies t;
    const int last = std::clamp(periods, 0, 9);
    for (const DspabsRow& r : rows) {
        for (int p = 0; p < last; ++p) {
            const QString& w = r.words[static_cast<std::size_t>(p)];
            if (w == u"曠") {
                ++t.absent;
            } else if (w == u"遲") {
                ++t.late;
            } else if (w == u"病") {
                ++t.sick;
            } else if (w == u"事") {
                ++t.personal;
            } else if (w == u"喪") {
                ++t.bereavement;
            } else if (w == u"公") {
                ++t.official;
            }
        }
        for (std::size_t s = 0; s < 4; ++s) {
            if (r.words[9 + s] == u"×") {
                ++t.slotsAbsent[s];
            }
        }
    }
    return t;
}

Result<std::vector<DspabsRow>> readDspabs(engine::Workspace& ws, const QByteArray& student) {
    const QString name = QString::fromLatin1(kDspabsView);
    const QVariantMap parameters{{QString::fromLatin1(kDspabsParameter), student}};
    Cursor* view = ws.cursor(name);
    if (view != nullptr && view->view() != nullptr) {
        LUMHOLD_TRY(ws.requery(name, parameters));
    } else {
        LUMHOLD_TRY_ASSIGN(view, ws.openView(dspabsView(), parameters));
    }
    std::vector<DspabsRow> out;
    LUMHOLD_TRY_ASSIGN(std::vector<engine::RecNo> rows, view->rows());
    for (engine::RecNo n : rows) {
        const engine::RecordView r = view->table().record(n);
        DspabsRow row;
        row.date = r.date(0).valueOr(QDate());
        for (int i = 0; i < 13; ++i) {
            row.words[static_cast<std::size_t>(i)] =
                text::decodeBig5(r.field(i + 1)).valueOr(QString());
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace lumhold::attendance
