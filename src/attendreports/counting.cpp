#include "attendreports/counting.h"

#include "data/absence.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "text/big5.h"

#include <algorithm>
#include <numeric>

namespace lumhold::attendreports {

namespace ab = data::absence;
using text::Result;
using text::Status;

bool CodeTest::matches(QByteArrayView stored) const {
    // A short or empty field reads as blanks; no copy is made, as this runs for every
    // period of every record.
    const char c0 = stored.size() > 0 ? stored[0] : ' ';
    const char c1 = stored.size() > 1 ? stored[1] : ' ';
    if (match == CodeMatch::SecondChar) {
        // A blank second character is a plain mark, never a leave kind.
        return code.size() == 1 && code[0] != ' ' && c1 == code[0];
    }
    const char k0 = code.size() > 0 ? code[0] : ' ';
    const char k1 = code.size() > 1 ? code[1] : ' ';
    return c0 == k0 && c1 == k1;
}

Kind Kind::periods(QString word, CodeTest test) {
    Kind k;
    k.word = std::move(word);
    k.test = std::move(test);
    k.inPeriods = true;
    return k;
}

Kind Kind::slot(QString word, int slot, CodeTest test) {
    Kind k;
    k.word = std::move(word);
    k.test = std::move(test);
    if (slot >= 0 && slot < kExtraSlots) {
        k.inSlots[static_cast<std::size_t>(slot)] = true;
    }
    return k;
}

Kind Kind::allSlots(QString word, CodeTest test) {
    Kind k;
    k.word = std::move(word);
    k.test = std::move(test);
    k.inSlots = {true, true, true, true};
    return k;
}

namespace {

std::pair<int, int> countedPeriods(const CountRule& rule) {
    return {std::max(rule.firstPeriod, 1), std::min(rule.lastPeriod, kPeriods)};
}

}  // namespace

int periodsMatching(const CountRule& rule, const AbsenceDay& day, const CodeTest& test) {
    const auto [first, last] = countedPeriods(rule);
    int n = 0;
    for (int p = first; p <= last; ++p) {
        if (test.matches(day.periods[static_cast<std::size_t>(p - 1)])) {
            ++n;
        }
    }
    return n;
}

namespace {

// Adds the counts of one record to `into` (sized to the rule's kinds).
void addDay(const CountRule& rule, const AbsenceDay& day, Counts& into) {
    for (std::size_t k = 0; k < rule.kinds.size(); ++k) {
        const Kind& kind = rule.kinds[k];
        int n = kind.inPeriods ? periodsMatching(rule, day, kind.test) : 0;
        if (rule.countSlots) {
            for (std::size_t s = 0; s < kExtraSlots; ++s) {
                if (kind.inSlots[s] && kind.test.matches(day.extraSlots[s])) {
                    ++n;
                }
            }
        }
        into[k] += n;
    }
}

}  // namespace

Counts countDay(const CountRule& rule, const AbsenceDay& day) {
    Counts out(rule.kinds.size(), 0);
    addDay(rule, day, out);
    return out;
}

void addCounts(Counts& into, const Counts& more) {
    if (into.size() < more.size()) {
        into.resize(more.size(), 0);
    }
    for (std::size_t i = 0; i < more.size(); ++i) {
        into[i] += more[i];
    }
}

int sum(const Counts& counts) {
    return std::accumulate(counts.begin(), counts.end(), 0);
}

Counts countDays(const CountRule& rule, std::span<const AbsenceDay* const> days) {
    Counts out(rule.kinds.size(), 0);
    for (const AbsenceDay* d : days) {
        addDay(rule, *d, out);
    }
    return out;
}

Counts countDays(const CountRule& rule, std::span<const AbsenceDay> days) {
    Counts out(rule.kinds.size(), 0);
    for (const AbsenceDay& d : days) {
        addDay(rule, d, out);
    }
    return out;
}

// --- windows and matches ---

DateWindow DateWindow::between(std::optional<QDate> from, std::optional<QDate> to) {
    DateWindow w;
    w.from = from && from->isValid() ? from : std::nullopt;
    w.to = to && to->isValid() ? to : std::nullopt;
    return w;
}

DateWindow DateWindow::none() {
    DateWindow w;
    w.nothing = true;
    return w;
}

DateWindow DateWindow::onWeekday(int day) const {
    DateWindow w = *this;
    w.weekday = day;
    return w;
}

bool DateWindow::contains(const QDate& date) const {
    if (nothing || !date.isValid()) {
        return false;
    }
    if (from && date < *from) {
        return false;
    }
    if (to && date > *to) {
        return false;
    }
    return weekday == 0 || date.dayOfWeek() == weekday;
}

StudentMatch StudentMatch::byNumber(QByteArrayView number) {
    StudentMatch m;
    m.by = By::Number;
    m.number = text::fitBytes(number, 8);
    return m;
}

StudentMatch StudentMatch::byClassAndNumber(QByteArrayView class5, QByteArrayView number) {
    StudentMatch m = byNumber(number);
    m.by = By::ClassAndNumber;
    m.class5 = text::fitBytes(class5, 5);
    return m;
}

StudentMatch StudentMatch::byClassAndSeat(QByteArrayView class5, QByteArrayView seat) {
    StudentMatch m;
    m.by = By::ClassAndSeat;
    m.class5 = text::fitBytes(class5, 5);
    m.seat = text::fitBytes(seat, 3);
    return m;
}

bool StudentMatch::matches(const AbsenceDay& day) const {
    // Both sides are fitted to their widths (the book fits its records), so the bytes
    // compare as they stand.
    switch (by) {
        case By::Number:
            return day.student == number;
        case By::ClassAndNumber:
            return day.student == number && day.class5 == class5;
        case By::ClassAndSeat:
            return day.class5 == class5 && day.seat == seat;
    }
    return false;
}

// --- the book ---

AbsenceBook::AbsenceBook(std::vector<AbsenceDay> days) : days_(std::move(days)) {
    auto fit = [](QByteArray& b, qsizetype width) {
        if (b.size() != width) {
            b = text::fitBytes(b, width);
        }
    };
    for (AbsenceDay& d : days_) {
        fit(d.student, 8);
        fit(d.class5, 5);
        fit(d.seat, 3);
        for (QByteArray& c : d.periods) {
            fit(c, 2);
        }
        for (QByteArray& c : d.extraSlots) {
            fit(c, 2);
        }
    }
    group();
}

void AbsenceBook::group() {
    std::vector<std::size_t> order(days_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Date order; records of one date keep their stored order. A record without a date
    // sorts first and falls in no window.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return days_[a].date < days_[b].date;
    });
    byNumber_.clear();
    byClassSeat_.clear();
    // A term holds a few dozen records a student: room for every student at once.
    byNumber_.reserve(static_cast<qsizetype>(days_.size() / 8 + 16));
    byClassSeat_.reserve(static_cast<qsizetype>(days_.size() / 8 + 16));
    for (std::size_t i : order) {
        const AbsenceDay& d = days_[i];
        byNumber_[d.student].push_back(i);
        byClassSeat_[d.class5 + d.seat].push_back(i);
    }
}

Result<AbsenceBook> AbsenceBook::read(engine::Workspace& ws) {
    LUMHOLD_TRY_ASSIGN(engine::Cursor * c, data::use(ws, ab::table()));
    data::KeepCursorState keep(*c);
    c->clearFilter();
    LUMHOLD_TRY(c->setOrder(QString()));
    LUMHOLD_TRY_ASSIGN(std::vector<engine::RecNo> rows, c->rows());
    const int dateField = c->fieldIndex(u"ab_date");
    const int classField = c->fieldIndex(u"ab_clno");
    const int seatField = c->fieldIndex(u"ab_no");
    const int numberField = c->fieldIndex(u"ab_stno");
    std::array<int, kPeriods> periodFields{};
    for (int p = 1; p <= kPeriods; ++p) {
        periodFields[static_cast<std::size_t>(p - 1)] = c->fieldIndex(ab::periodField(p));
    }
    std::array<int, kExtraSlots> slotFields{};
    for (std::size_t s = 0; s < kExtraSlots; ++s) {
        slotFields[s] = c->fieldIndex(ab::extraSlotField(ab::kExtraSlots[s]));
    }
    std::vector<AbsenceDay> days;
    days.reserve(rows.size());
    for (engine::RecNo n : rows) {
        const engine::RecordView r = c->table().record(n);
        AbsenceDay d;
        d.date = r.date(dateField).valueOr(QDate());
        d.class5 = r.field(classField).toByteArray();
        d.seat = r.field(seatField).toByteArray();
        d.student = r.field(numberField).toByteArray();
        for (std::size_t p = 0; p < kPeriods; ++p) {
            d.periods[p] = r.field(periodFields[p]).toByteArray();
        }
        for (std::size_t s = 0; s < kExtraSlots; ++s) {
            d.extraSlots[s] = r.field(slotFields[s]).toByteArray();
        }
        days.push_back(std::move(d));
    }
    return AbsenceBook(std::move(days));
}

std::vector<const AbsenceDay*> AbsenceBook::select(const StudentMatch& who,
                                                   const DateWindow& window) const {
    std::vector<const AbsenceDay*> out;
    const QByteArray key =
        who.by == StudentMatch::By::ClassAndSeat ? who.class5 + who.seat : who.number;
    const auto& index = who.by == StudentMatch::By::ClassAndSeat ? byClassSeat_ : byNumber_;
    const auto it = index.constFind(key);
    if (it == index.constEnd()) {
        return out;
    }
    for (std::size_t i : *it) {
        const AbsenceDay& d = days_[i];
        if (who.matches(d) && window.contains(d.date)) {
            out.push_back(&d);
        }
    }
    return out;
}

// --- the rules of the reports ---

CountRule detailListRule(int periodsADay, bool limitPeriods, int first, int last) {
    CountRule r;
    r.kinds = {
        Kind::periods(QStringLiteral("曠"), CodeTest::whole("A ")),
        Kind::periods(QStringLiteral("遲"), CodeTest::whole("B ")),
        Kind::periods(QStringLiteral("病"), CodeTest::whole("AC")),
        Kind::periods(QStringLiteral("事"), CodeTest::whole("AD")),
        Kind::periods(QStringLiteral("喪"), CodeTest::whole("AE")),
        Kind::periods(QStringLiteral("公"), CodeTest::whole("AF")),
        Kind::slot(QStringLiteral("早"), 0, CodeTest::whole("A ")),
        Kind::slot(QStringLiteral("升"), 1, CodeTest::whole("A ")),
        Kind::slot(QStringLiteral("午"), 2, CodeTest::whole("A ")),
        Kind::slot(QStringLiteral("降"), 3, CodeTest::whole("A ")),
    };
    if (limitPeriods) {
        r.firstPeriod = first;
        r.lastPeriod = last;
        r.countSlots = false;
    } else {
        r.firstPeriod = 1;
        r.lastPeriod = periodsADay;
    }
    return r;
}

CountRule classTotalsRule(int periodsADay) {
    return detailListRule(periodsADay);
}

CountRule weeklyRule(int periodsADay, bool official) {
    CountRule r;
    r.kinds = {
        Kind::periods(QStringLiteral("曠"), CodeTest::whole("A ")),
        Kind::periods(QStringLiteral("遲"), CodeTest::whole("B ")),
        Kind::periods(QStringLiteral("病"), CodeTest::second('C')),
        Kind::periods(QStringLiteral("事"), CodeTest::second('D')),
        official ? Kind::periods(QStringLiteral("公"), CodeTest::second('F'))
                 : Kind::allSlots(QStringLiteral("早升午降"), CodeTest::whole("A ")),
    };
    r.firstPeriod = 1;
    r.lastPeriod = periodsADay;
    return r;
}

CountRule noticeRule(int periodsADay) {
    CountRule r;
    r.kinds = {
        Kind::periods(QStringLiteral("曠"), CodeTest::whole("A ")),
        Kind::periods(QStringLiteral("遲"), CodeTest::whole("B ")),
        Kind::periods(QStringLiteral("病"), CodeTest::whole("AC")),
        Kind::periods(QStringLiteral("事"), CodeTest::whole("AD")),
        Kind::allSlots(QStringLiteral("早升午降"), CodeTest::whole("A ")),
    };
    r.firstPeriod = 1;
    r.lastPeriod = periodsADay;
    return r;
}

}  // namespace lumhold::attendreports
