// The semester absence totals (see abs_over1.h).
#include "attendreports/abs_over1.h"

#include "data/absover.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "output/report_source.h"
#include "text/big5.h"

#include <algorithm>
#include <map>

namespace lumhold::attendreports {

using text::Result;
using text::Status;

long long TotalsRow::total() const {
    long long t = 0;
    for (long long c : columns) {
        t += c;
    }
    return t;
}

namespace {

// The kinds in the order of the table's columns a, b, ac, ad, ae, af, ag.
std::array<bool, 7> tickedColumns(const CountedKinds& k) {
    return {k.absent, k.late, k.sick, k.personal, k.bereavement, k.official, k.other};
}

const char* const kColumns[7] = {"a", "b", "ac", "ad", "ae", "af", "ag"};

Result<QByteArray> nameOf(engine::Workspace& ws, const QByteArray& student) {
    engine::Cursor* was = ws.current();
    engine::Cursor* c = ws.cursor(u"perdata");
    if (c == nullptr) {
        LUMHOLD_TRY_ASSIGN(c, data::use(ws, QStringLiteral("perdata"), QStringLiteral("p_no")));
    }
    QByteArray name;
    {
        data::KeepCursorState keep(*c);
        c->clearFilter();
        LUMHOLD_TRY(c->setOrder(u"p_no"));
        LUMHOLD_TRY_ASSIGN(const bool found, c->seek(text::fitBytes(student, 8)));
        if (found) {
            name = c->current().field(u"p_name").toByteArray();
        }
    }
    if (was != nullptr) {
        (void)ws.select(was->alias());
    }
    return name;
}

}  // namespace

Result<AbsOver1Result> semesterTotals(engine::Workspace& ws, const data::Term& term,
                                      int periodsADay, const AbsOver1Options& options,
                                      const Progress& progress) {
    (void)progress;
    AbsOver1Result result;
    const QByteArray classCode = text::fitBytes(options.classCode.trimmed().toLatin1(), 8).trimmed();
    const QByteArray class5 =
        classCode.isEmpty() ? QByteArray() : text::fitBytes(classCode.mid(2, 5), 5);
    LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws));
    LUMHOLD_TRY_ASSIGN(RollCheck roll, RollCheck::open(ws, term));
    CountedKinds every;
    every.absent = every.late = every.sick = every.personal = every.bereavement =
        every.official = every.other = true;
    const CountRule rule = tickedKindsRule(every, periodsADay);
    const std::array<bool, 7> ticked = tickedColumns(options.kinds);

    std::map<QByteArray, TotalsRow> rows;  // by the tag's key: cl_no + sc_stno
    const QByteArray year = term.year.toLatin1();
    const QByteArray semester = term.semester.toLatin1();
    for (const AbsenceDay* d :
         recordsInOrder(book, DateWindow::between(options.from, options.to), class5)) {
        LUMHOLD_TRY_ASSIGN(const bool on, roll.onRoll(*d));
        if (!on) {
            result.notOnRoll.push_back(soughtKey(term, *d));
            continue;
        }
        const QByteArray clNo = year + d->class5 + semester;
        const QByteArray key = text::fitBytes(clNo, 8) + text::fitBytes(d->student, 8);
        auto it = rows.find(key);
        if (it == rows.end()) {
            TotalsRow row;
            row.clNo = clNo;
            row.student = d->student;
            row.seat = d->seat;
            LUMHOLD_TRY_ASSIGN(row.name, nameOf(ws, d->student));
            it = rows.emplace(key, std::move(row)).first;
        }
        const Counts counts = countDay(rule, *d);
        for (std::size_t i = 0; i < 7 && i < counts.size(); ++i) {
            if (ticked[i]) {
                it->second.columns[i] += counts[i];
            }
        }
    }
    for (auto& [key, row] : rows) {
        if (row.total() >= options.limit) {
            result.rows.push_back(std::move(row));
        }
    }
    return result;
}

namespace {

Result<engine::Cursor*> writeTotalsTable(engine::Workspace& ws, const std::vector<TotalsRow>& rows) {
    const engine::TableDef def = data::absover::totalsTable();
    Result<engine::Cursor*> made = ws.createWorkTable(def.name, def.fields, def.tags);
    if (!made) {
        if (made.status().kind() == Status::Kind::Busy) {
            return Status::busy(kAbsOver1Busy);
        }
        return made.status();
    }
    engine::Cursor* t = *made;
    for (const TotalsRow& r : rows) {
        engine::Record rec = t->blankRecord();
        LUMHOLD_TRY(rec.setText(u"cl_no", text::fitBytes(r.clNo, 8)));
        LUMHOLD_TRY(rec.setText(u"sc_stno", text::fitBytes(r.student, 8)));
        LUMHOLD_TRY(rec.setText(u"sc_clno", text::fitBytes(r.seat, 3)));
        LUMHOLD_TRY(rec.setText(u"p_name", text::fitBytes(r.name, 10)));
        for (std::size_t i = 0; i < 7; ++i) {
            LUMHOLD_TRY(rec.setNumber(QString::fromLatin1(kColumns[i]),
                                      data::absover::storedFigure(r.columns[i])));
        }
        LUMHOLD_TRY(t->append(rec).status());
    }
    LUMHOLD_TRY(t->setOrder(QString::fromLatin1(data::absover::kTotalsTag)));
    LUMHOLD_TRY(t->first());
    return t;
}

}  // namespace

bool printAbsOver1(engine::Workspace& ws, const AbsOver1Options& options, const Progress& progress) {
    const auto say = [&](const QString& t) {
        if (progress) {
            progress(t);
        }
    };
    lib::Ui& ui = lib::ui();
    const Result<RunSettings> settings = readRunSettings();
    if (!settings) {
        lib::showFailure(ui, settings.status());
        return false;
    }
    say(absOverText::kGathering);
    const lib::Session& session = lib::session();
    const data::Term term{session.gvaryear(), session.gvarul()};
    Result<AbsOver1Result> result =
        semesterTotals(ws, term, settings->periodsADay, options, progress);
    if (!result) {
        lib::showFailure(ui, result.status());
        return false;
    }
    Result<engine::Cursor*> table = writeTotalsTable(ws, result->rows);
    if (!table) {
        lib::showFailure(ui, table.status());
        return false;
    }
    // Held from here until the preview is closed.
    struct Release {
        engine::Workspace& ws;
        ~Release() { ws.close(QString::fromLatin1(data::absover::kTotalsTable)); }
    } release{ws};
    if (!result->notOnRoll.empty()) {
        ui.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok,
                    notOnRollText(result->notOnRoll)});
    }
    auto rows = output::cursorRows(**table);
    if (!rows) {
        lib::showFailure(ui, rows.status());
        return false;
    }
    output::ReportValues values;
    values.insert(QStringLiteral("school"), settings->school);
    values.insert(QStringLiteral("term"), termTitle(session.term.year, session.term.semester));
    values.insert(QStringLiteral("range"), rangeText(options.from, options.to));
    values.insert(QStringLiteral("limit"), QString::number(options.limit));
    values.insert(QStringLiteral("kinds"), kindsText(options.kinds));
    output::ReportFunctions functions;
    functions.insert(QStringLiteral("total"), [](const QStringList& args) -> Result<QString> {
        long long t = 0;
        for (const QString& a : args) {
            t += a.trimmed().toLongLong();
        }
        return QString::number(t);
    });
    const bool shown = lib::showReport({absOver1Text::kLayout, *rows, values, functions});
    say(absOverText::kDone);
    return shown;
}

}  // namespace lumhold::attendreports
