#include "attendreports/absstat1.h"

#include "clubs/clubmarks.h"
#include "clubs/grpbase.h"
#include "data/absreport.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/grpbase.h"
#include "data/seat.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/utility_tables.h"
#include "output/report_source.h"
#include "text/big5.h"

namespace lumhold::attendreports {

namespace ab = data::absreport;
using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

QString clubListLayout(int periodsADay, const ClubDetailOptions& o) {
    if (o.byClub) {
        return QStringLiteral("absstatg");
    }
    return studentListLayout(periodsADay, true, o.detail.byClass, DetailPaper::Continuous9x11);
}

namespace {

struct Member {
    QByteArray clNo, number, seat;
};

// The club's members of the term in class and seat order, withdrawn ones included.
Result<std::vector<Member>> membersOf(engine::Workspace& ws, const lib::TermKeys& term,
                                      const QByteArray& club) {
    LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws, data::seatTableFor(term.gvarul)));
    data::KeepCursorState keep(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassSeat)));
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, seats->rows());
    std::vector<Member> out;
    for (RecNo n : rows) {
        const engine::RecordView r = seats->table().record(n);
        if (r.field(u"sc_grpno") == club && clubs::ofTerm(r.field(u"sc_no"), term)) {
            out.push_back({r.field(u"sc_no").toByteArray(), r.field(u"sc_stno").toByteArray(),
                           r.field(u"sc_clno").toByteArray()});
        }
    }
    return out;
}

bool allBlank(const DayWords& w) {
    for (const QByteArray& p : w.periods) {
        if (!p.trimmed().isEmpty()) {
            return false;
        }
    }
    for (const QByteArray& s : w.extraSlots) {
        if (!s.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

Result<DetailRun> Absstat1::print(const ClubDetailOptions& o) {
    const std::optional<DateWindow> range = detailWindow(o.detail, ui_);
    if (!range) {
        return DetailRun{};
    }
    const lib::TermKeys term = lib::session().term;
    const int periodsADay = periodsADaySetting();
    const DetailOptions& d = o.detail;
    const CountRule rule = detailListRule(periodsADay, d.periodsOn, d.firstPeriod, d.lastPeriod);
    const DateWindow days = d.weekdayOn ? range->onWeekday(d.weekday) : *range;

    // The clubs of the mark; a blank box takes none.
    std::vector<RecNo> clubRows;
    if (!o.clubMark.trimmed().isEmpty()) {
        LUMHOLD_TRY_ASSIGN(clubRows, clubs::clubsMarked(ws_, term, o.clubMark));
    }
    LUMHOLD_TRY_ASSIGN(Cursor * clubTable, data::use(ws_, data::grpbase::table()));
    struct Club {
        QByteArray number;
        QByteArray name;
    };
    std::vector<Club> chosen;
    for (RecNo n : clubRows) {
        const engine::RecordView r = clubTable->table().record(n);
        chosen.push_back({r.field(u"gp_no").toByteArray(), r.field(u"gp_name").toByteArray()});
    }
    LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws_));
    engine::TagDef byNumber =
        engine::TagDef::on(QStringLiteral("sc_stno"), {QStringLiteral("sc_stno")});
    LUMHOLD_TRY_ASSIGN(Cursor * tmp, ws_.createCursor(QStringLiteral("tmp"),
                                                      ab::detailTotalsFields(true), {byNumber}));
    LUMHOLD_TRY_ASSIGN(Cursor * detail,
                       ws_.createCursor(QStringLiteral("detail"), ab::detailDayFields(true)));

    DetailRun run;
    QHash<QByteArray, Counts> totals;
    const int kind = o.late ? kLate : kAbsent;
    for (const Club& c : chosen) {
        if (progress_) {
            progress_(text::decodeBig5(text::trimBlankBytes(c.name, text::TrimSide::Right))
                          .valueOr(QString()) +
                      absstatText::kProcessing);
        }
        LUMHOLD_TRY_ASSIGN(QByteArray found, lib::FdGrp(ws_, c.number));
        // Number and name cut to twenty bytes, never in the middle of a character.
        const QByteArray clubName = text::fitBytes(found, 20);
        LUMHOLD_TRY_ASSIGN(std::vector<Member> members, membersOf(ws_, term, c.number));
        for (const Member& m : members) {
            const auto taken = book.select(StudentMatch::byNumber(m.number), days);
            if (taken.empty()) {
                continue;
            }
            const Counts counts = countDays(rule, taken);
            if (chosenCount(counts, kind) < d.limit) {
                continue;
            }
            LUMHOLD_TRY_ASSIGN(QByteArray className, lib::Fdcl_name(ws_, m.clNo));
            const auto fill = [&](engine::Record& rec) -> Status {
                LUMHOLD_TRY(rec.setText(u"cl_no", m.clNo));
                LUMHOLD_TRY(rec.setText(u"cl_name", text::fitBytes(className, 8)));
                LUMHOLD_TRY(rec.setText(u"sc_stno", m.number));
                LUMHOLD_TRY(rec.setText(u"sc_clno", m.seat));
                LUMHOLD_TRY(rec.setText(u"gp_no", c.number));
                LUMHOLD_TRY(rec.setText(u"gp_name", clubName));
                return rec.setNumber(u"a_lsch", 0);
            };
            engine::Record rec = tmp->blankRecord();
            LUMHOLD_TRY(fill(rec));
            LUMHOLD_TRY(setCounts(rec, counts));
            LUMHOLD_TRY(tmp->append(rec));
            totals.insert(text::fitBytes(m.number, 8), counts);
            ++run.students;
            for (const AbsenceDay* day : taken) {
                const DayWords w = dayWords(rule, *day);
                if (o.byClub && allBlank(w)) {
                    continue;
                }
                engine::Record row = detail->blankRecord();
                LUMHOLD_TRY(fill(row));
                LUMHOLD_TRY(row.setDate(u"ab_date", day->date));
                for (int p = 1; p <= kPeriods; ++p) {
                    LUMHOLD_TRY(row.setText(QStringLiteral("ab_seg%1").arg(p),
                                            w.periods[static_cast<std::size_t>(p - 1)]));
                }
                const char* slotFields[] = {"ab_sega", "ab_segb", "ab_segc", "ab_segd"};
                for (std::size_t i = 0; i < kExtraSlots; ++i) {
                    LUMHOLD_TRY(row.setText(QString::fromLatin1(slotFields[i]), w.extraSlots[i]));
                }
                LUMHOLD_TRY(detail->append(row));
                ++run.days;
            }
        }
    }
    LUMHOLD_TRY(detail->first());
    LUMHOLD_TRY_ASSIGN(auto rows, output::cursorRows(*detail));
    run.layout = clubListLayout(periodsADay, o);
    DetailOptions shown = d;
    shown.kind = kind;
    output::ReportValues values = detailListValues(shown, periodsADay);
    output::ReportFunctions functions = totalLineFunctions(std::move(totals));
    addDetailListFunctions(ws_, functions);
    lib::showReport({run.layout, rows, values, functions});

    // What the run leaves: absence without a condition at its first row, the clubs of
    // the term at the first of them.
    if (Cursor* a = ws_.cursor(u"absence")) {
        a->clearFilter();
        (void)a->first();
    }
    LUMHOLD_TRY(clubs::openTermClubs(ws_, term).status());
    if (progress_) {
        progress_(absstatText::kDone);
    }
    return run;
}

}  // namespace lumhold::attendreports
