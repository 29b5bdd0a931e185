#include "awards/awpuwk.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "data/weekday.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QSet>

#include <algorithm>

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

QString awpuwkText::weekMissing(const QString& yrul, const QString& week) {
    return QStringLiteral("找不到指定的啟始週次") + yrul + week;
}

Result<std::unique_ptr<AwPuWk>> AwPuWk::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<AwPuWk> f(new AwPuWk(ws, ui));
    const QString seats = data::seatTableFor(lib::session().gvarul());
    for (const QString& name : {QString::fromLatin1(data::weekday::kTable), seats,
                                QStringLiteral("perdata"), QString::fromLatin1(aw::kTable)}) {
        if (Result<Cursor*> c = data::use(ws, name); !c) {
            return lib::showFailure(ui, c.status());
        }
    }
    Result<std::unique_ptr<basedata::ClassMarkSelector>> sel =
        basedata::ClassMarkSelector::open(ws);
    if (!sel) {
        return lib::showFailure(ui, sel.status());
    }
    f->selector_ = std::move(*sel);
    return f;
}

std::optional<QDate> AwPuWk::lookUpWeek(const QString& typed, bool start) {
    const QString week = text::trimBlanks(typed);
    if (week.isEmpty()) {
        return std::nullopt;
    }
    const QString padded = week.size() == 1 ? QStringLiteral("0") + week : week;
    const lib::Session& s = lib::session();
    Result<Cursor*> c = data::use(ws_, QString::fromLatin1(data::weekday::kTable));
    if (!c || !(*c)->source().refresh().ok()) {
        (void)lib::showFailure(ui_, c ? (*c)->source().refresh() : c.status());
        return std::nullopt;
    }
    const engine::Table& t = (*c)->table();
    const int year = t.fieldIndex(u"w_year");
    const int ul = t.fieldIndex(u"w_ul");
    const int order = t.fieldIndex(u"w_order");
    const int day = t.fieldIndex(start ? data::weekday::dateField(1) : data::weekday::dateField(6));
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        if (r.isDeleted() || r.field(year) != s.gvaryear().toLatin1() ||
            text::trimBlankBytes(r.field(ul)) != s.gvarul().toLatin1() ||
            r.field(order) != padded.toLatin1()) {
            continue;
        }
        const Result<QDate> d = r.date(day);
        if (d && d->isValid()) {
            return *d;
        }
        break;
    }
    ui_.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok,
                 awpuwkText::weekMissing(s.yrul(), padded)});
    return std::nullopt;
}

bool AwPuWk::build() {
    const WeeklyOptions& o = options;
    if (!o.from.isValid()) {
        ui_.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, awpuwkText::kNoStart});
        return false;
    }
    if (!o.to.isValid()) {
        ui_.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, awpuwkText::kNoEnd});
        return false;
    }
    work_.reset();
    Result<engine::Cursor*> list = selector_->classes();
    Result<std::vector<RecNo>> shown = selector_->rows();
    if (!list || !shown) {
        (void)lib::showFailure(ui_, list ? shown.status() : list.status());
        return false;
    }
    QSet<QByteArray> classes;
    for (RecNo n : *shown) {
        classes.insert((*list)->table().record(n).field(u"cl_no").toByteArray().left(7));
    }
    const QDate from = o.from;
    const QDate to = o.to;
    const QString dateField =
        o.basis == DateBasis::Entry ? QStringLiteral("a_ddate") : QStringLiteral("a_date");
    const bool reformed = o.reformed;
    const auto selected = [=](const RecordView& r) {
        const QDate d = r.date(r.layout().indexOf(dateField)).valueOr(QDate());
        if (!d.isValid() || d < from || d > to) {
            return false;
        }
        const QByteArray key =
            r.field(u"a_no").toByteArray().left(2) + text::fitBytes(r.field(u"a_clnano"), 5);
        if (!classes.contains(key)) {
            return false;
        }
        return reformed || !aw::isReformed(aw::cancelDate(r));
    };
    Result<std::vector<RecNo>> rows =
        prints::selectAwrec(ws_, QString::fromLatin1(aw::kTagClassSheet), selected);
    Result<prints::CurrentSeats> seats = prints::CurrentSeats::read(ws_);
    Result<prints::Students> students = prints::Students::read(ws_);
    Result<prints::ClassNames> names = prints::classNames(ws_);
    for (const Status& s : {rows.status(), seats.status(), students.status(), names.status()}) {
        if (!s.ok()) {
            (void)lib::showFailure(ui_, s);
            return false;
        }
    }
    names_ = *names;
    Cursor* awrec = ws_.cursor(QString::fromLatin1(aw::kTable));
    std::vector<prints::WorkRow> out;
    for (RecNo n : *rows) {
        const RecordView r = awrec->table().record(n);
        const QByteArray stno = r.field(u"a_stno").toByteArray();
        const prints::SeatRow* seat = seats->find(stno);
        if (seat == nullptr) {
            continue;
        }
        prints::WorkRow w = prints::rowOf(
            r,
            prints::listWords(prints::ListWords::Weekly, r.field(u"a_lsch"), prints::countsOf(r)));
        w.clNo = seat->clNo;
        w.seat = seat->seat;
        if (std::optional<RecordView> p = students->find(stno)) {
            w.studentNumber = p->field(u"p_no").toByteArray();
            w.name = p->field(u"p_name").toByteArray();
        }
        out.push_back(std::move(w));
    }
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    std::stable_sort(
        out.begin(), out.end(), [](const prints::WorkRow& a, const prints::WorkRow& b) {
            const QByteArray ka = text::fitBytes(a.clNo, 8) + text::fitBytes(a.seat, 3);
            const QByteArray kb = text::fitBytes(b.clNo, 8) + text::fitBytes(b.seat, 3);
            return ka < kb;
        });
    Result<std::unique_ptr<Cursor>> work = prints::makeCursor(prints::listFields(), out);
    if (!work) {
        (void)lib::showFailure(ui_, work.status());
        return false;
    }
    work_ = std::move(*work);
    return true;
}

bool AwPuWk::run() {
    if (!build()) {
        return false;
    }
    Result<output::ReportValues> values = prints::letterheadValues();
    Result<std::shared_ptr<const output::ReportSource>> source = output::cursorRows(*work_);
    if (!values || !source) {
        (void)lib::showFailure(ui_, values ? source.status() : values.status());
        return false;
    }
    values->insert(QStringLiteral("t_office"), text::trimBlanks(options.office));
    values->insert(QStringLiteral("t_from"), text::dateDisplayText(options.from));
    values->insert(QStringLiteral("t_to"), text::dateDisplayText(options.to));
    values->insert(QStringLiteral("t_basis"),
                   options.basis == DateBasis::Entry ? awpuwkText::kByEntry : awpuwkText::kByFact);
    return lib::showReport(
        {options.pagePerClass ? QStringLiteral("awpulst1a") : QStringLiteral("awpulst2a"), *source,
         *values, prints::reportFunctions(names_)});
}

}  // namespace lumhold::awards
