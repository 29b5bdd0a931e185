#include "basedata/codetables.h"

#include "data/catalog.h"
#include "data/phrase.h"
#include "data/weekday.h"
#include "lib/ui.h"

#include <array>
#include <map>

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

QString phraseTableName(PhraseKind kind) {
    return QString::fromLatin1(kind == PhraseKind::Reward ? data::phrase::kRewardTable
                                                          : data::phrase::kPunishmentTable);
}

QByteArray currentPhrase(const engine::Workspace& ws, PhraseKind kind) {
    const Cursor* c = ws.cursor(phraseTableName(kind));
    if (c == nullptr || c->eof()) {
        return QByteArray(data::phrase::kPhraseWidth, ' ');
    }
    return c->current().field(u"au_name").toByteArray();
}

// --- the school calendar --------------------------------------------------------------

namespace {

// The stored week number as a number: its text without blanks, 0 when that is empty or
// no number.
int weekNumber(QByteArrayView stored) {
    bool ok = false;
    const int n = QString::fromLatin1(stored).trimmed().toInt(&ok);
    return ok ? n : 0;
}

Status setTermFields(engine::Record& r, const lib::TermKeys& term) {
    if (Status s = r.setText(u"w_year", term.gvaryear.toLatin1()); !s.ok()) {
        return s;
    }
    return r.setNumber(u"w_ul", term.semester);
}

}  // namespace

void setTermFilter(Cursor& calendar, const lib::TermKeys& term) {
    const QByteArray year = term.gvaryear.toLatin1();
    const int ul = calendar.fieldIndex(u"w_ul");
    const int yr = calendar.fieldIndex(u"w_year");
    const int semester = term.semester;
    calendar.setFilter([year, yr, ul, semester](const engine::RecordView& r) {
        if (r.field(yr) != year) {
            return false;
        }
        const Result<double> n = r.number(ul);
        return n && int(*n) == semester;
    });
}

Status addWeek(Cursor& calendar, const lib::TermKeys& term) {
    engine::Record r = calendar.blankRecord();
    if (Status s = setTermFields(r, term); !s.ok()) {
        return s;
    }
    Result<RecNo> n = calendar.append(r);
    return n ? Status() : n.status();
}

Result<Cursor*> openCalendar(engine::Workspace& ws, const lib::TermKeys& term) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, data::weekday::kTable, data::weekday::kTag));
    setTermFilter(*c, term);
    LUMHOLD_TRY(c->first());
    return c;
}

Result<FillEnd> fillCalendar(Cursor& calendar, const lib::TermKeys& term) {
    const QString order = calendar.order();
    if (Status s = calendar.setOrder(QString::fromLatin1(data::weekday::kTag)); !s.ok()) {
        return s;
    }
    // The order the form had is put back however the fill ends.
    struct OrderBack {
        Cursor& c;
        QString order;
        ~OrderBack() { (void)c.setOrder(order); }
    } back{calendar, order};

    Result<std::vector<RecNo>> rows = calendar.rows();
    if (!rows) {
        return rows.status();
    }
    if (rows->empty()) {
        lib::ui().stop(lib::kBoxTitle, codesText::kNoWeek);
        return FillEnd::NoWeek;
    }
    if (Status s = calendar.goTo(rows->front()); !s.ok()) {
        return s;
    }
    // The first week: its number and its six dates.
    std::array<QDate, data::weekday::kDays> first;
    int f = 0;
    {
        const engine::RecordView r = calendar.current();
        f = weekNumber(r.field(u"w_order"));
        for (int d = 1; d <= data::weekday::kDays; ++d) {
            Result<QDate> date = r.date(calendar.fieldIndex(data::weekday::dateField(d)));
            if (!date) {
                return date.status();
            }
            if (date->isNull()) {
                lib::ui().stop(lib::kBoxTitle, codesText::kFirstWeekIncomplete);
                return FillEnd::FirstWeekEmpty;
            }
            first[size_t(d - 1)] = *date;
        }
    }
    // The term's weeks there already, by number: the first row of each.
    std::map<int, RecNo> existing;
    const int orderField = calendar.fieldIndex(u"w_order");
    for (RecNo n : *rows) {
        if (Status s = calendar.goTo(n); !s.ok()) {
            return s;
        }
        const QByteArrayView stored = calendar.current().field(orderField);
        if (QString::fromLatin1(stored).trimmed().isEmpty()) {
            continue;
        }
        existing.emplace(weekNumber(stored), n);
    }
    for (int w = f + 1; w <= data::weekday::kLastWeek; ++w) {
        const auto it = existing.find(w);
        engine::Record r;
        if (it != existing.end()) {
            if (Status s = calendar.goTo(it->second); !s.ok()) {
                return s;
            }
            Result<engine::Record> rec = calendar.edit();
            if (!rec) {
                return rec.status();
            }
            r = std::move(*rec);
        } else {
            r = calendar.blankRecord();
        }
        Status s = setTermFields(r, term);
        if (s.ok()) {
            s = r.setText(u"w_order", data::weekday::padWeek(QString::number(w)).toLatin1());
        }
        for (int d = 1; s.ok() && d <= data::weekday::kDays; ++d) {
            s = r.setDate(data::weekday::dateField(d), first[size_t(d - 1)].addDays(7 * (w - f)));
        }
        if (!s.ok()) {
            return s;
        }
        if (it != existing.end()) {
            s = calendar.replace(r);
        } else {
            Result<RecNo> added = calendar.append(r);
            s = added ? Status() : added.status();
        }
        if (!s.ok()) {
            return s;
        }
    }
    if (Status s = calendar.setOrder(QString::fromLatin1(data::weekday::kTag)); !s.ok()) {
        return s;
    }
    if (Status s = calendar.first(); !s.ok()) {
        return s;
    }
    return FillEnd::Filled;
}

}  // namespace lumhold::basedata
