#include "awards/awpupost.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "text/big5.h"

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

QString awpupostText::noSeat(const QString& studentNumber) {
    return QStringLiteral("找不到學號：") + studentNumber +
           QStringLiteral("的編班資料，系統會忽略列印此筆資料");
}

QString letterLayout(NoticePaper paper, MailClass mail) {
    const bool withClass = mail != MailClass::None;
    if (paper == NoticePaper::Continuous) {
        return withClass ? QStringLiteral("awpost") : QStringLiteral("awpost_n");
    }
    return withClass ? QStringLiteral("awpost_L") : QStringLiteral("awpost_nL");
}

QString mailingListLayout(NoticePaper paper) {
    return paper == NoticePaper::Continuous ? QStringLiteral("awptlst")
                                            : QStringLiteral("awptlst_L");
}

QString mailClassWords(MailClass mail) {
    switch (mail) {
        case MailClass::Registered:
            return awpupostText::kRegistered;
        case MailClass::Printed:
            return awpupostText::kPrinted;
        case MailClass::None:
            break;
    }
    return QString();
}

Result<std::unique_ptr<AwPuPost>> AwPuPost::open(engine::Workspace& ws, lib::Ui& ui,
                                                 const QString& startSheet) {
    std::unique_ptr<AwPuPost> f(new AwPuPost(ws, ui));
    const QString seats = data::seatTableFor(lib::session().gvarul());
    for (const QString& name : {QStringLiteral("class"), seats, QStringLiteral("perdata"),
                                QString::fromLatin1(aw::kTable)}) {
        if (Result<Cursor*> c = data::use(ws, name); !c) {
            return lib::showFailure(ui, c.status());
        }
    }
    f->options.start = text::trimBlanks(startSheet);
    return f;
}

namespace {

// The sheet box's text as the range compares it: without blanks around it.
QByteArray sheetOf(const QString& box) {
    return text::trimBlanks(box).toLatin1();
}

}  // namespace

bool AwPuPost::build() {
    const NoticeOptions& o = options;
    const QByteArray start = sheetOf(o.start);
    if (start.isEmpty()) {
        ui_.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, awpupostText::kNoStart});
        return false;
    }
    Result<output::ReportValues> head = prints::letterheadValues();
    if (!head) {
        (void)lib::showFailure(ui_, head.status());
        return false;
    }
    values_ = *head;
    values_.insert(QStringLiteral("t_office"), text::trimBlanks(o.office));
    values_.insert(QStringLiteral("t_mail"), mailClassWords(o.mail));
    values_.insert(QStringLiteral("t_special"), o.special ? o.specialText : QString());
    work_.reset();

    const QByteArray end = sheetOf(o.end).isEmpty() ? start : sheetOf(o.end);
    const QByteArray mark = text::trimBlanks(o.mark).left(1).toUpper().toLatin1();
    const bool reformed = o.reformed;
    const auto selected = [start, end, mark, reformed](const RecordView& r) {
        const QByteArray sheet = text::trimBlankBytes(r.field(u"a_no"));
        if (sheet < start || sheet > end) {
            return false;
        }
        if (!mark.isEmpty() && text::trimBlankBytes(r.field(u"a_mark")) != mark) {
            return false;
        }
        return reformed || !aw::isReformed(aw::cancelDate(r));
    };
    Result<std::vector<RecNo>> rows =
        prints::selectAwrec(ws_, QString::fromLatin1(aw::kTagSheetClassSeat), selected);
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
            ui_.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok,
                         awpupostText::noSeat(text::decodeBig5(text::trimBlankBytes(stno))
                                                  .valueOr(QString::fromLatin1(stno)))});
            continue;
        }
        if (seat->quit) {
            continue;
        }
        prints::WorkRow w =
            prints::rowOf(r, prints::letterWording(r.field(u"a_lsch"), prints::countsOf(r)));
        w.clNo = seat->clNo;
        w.seat = seat->seat;
        if (std::optional<RecordView> p = students->find(stno)) {
            prints::fillStudent(w, *p);
        }
        out.push_back(std::move(w));
    }
    Result<std::unique_ptr<Cursor>> work = prints::makeCursor(prints::letterFields(80), out);
    if (!work) {
        (void)lib::showFailure(ui_, work.status());
        return false;
    }
    work_ = std::move(*work);
    return lib::showFailure(ui_, prints::copyToDataFolder(*work_, ws_, awpupostText::kMergeTable))
        .ok();
}

bool AwPuPost::print() {
    if (!build()) {
        return false;
    }
    Result<std::shared_ptr<const output::ReportSource>> rows = output::cursorRows(*work_);
    if (!rows) {
        (void)lib::showFailure(ui_, rows.status());
        return false;
    }
    const output::ReportFunctions functions = prints::reportFunctions(names_);
    if (!lib::showReport({letterLayout(options.paper, options.mail), *rows, values_, functions})) {
        return false;
    }
    if (options.mailingList) {
        return lib::showReport({mailingListLayout(options.paper), *rows, values_, functions});
    }
    return true;
}

// --- the filtered window's letters -------------------------------------------------------

Result<FilterNotices> buildFilterNotices(engine::Workspace& ws, const std::vector<RecNo>& awrecRows,
                                         bool registered) {
    FilterNotices out;
    LUMHOLD_TRY_ASSIGN(out.values, prints::letterheadValues());
    out.values.insert(QStringLiteral("t_office"), awpupostText::kOffice);
    out.values.insert(QStringLiteral("t_mail"), registered ? awpupostText::kRegistered : QString());
    out.values.insert(QStringLiteral("t_special"), QString());
    LUMHOLD_TRY_ASSIGN(Cursor * awrec, data::use(ws, QString::fromLatin1(aw::kTable)));
    LUMHOLD_TRY_ASSIGN(const prints::CurrentSeats seats, prints::CurrentSeats::read(ws));
    LUMHOLD_TRY_ASSIGN(const prints::Students students, prints::Students::read(ws));
    LUMHOLD_TRY_ASSIGN(out.names, prints::classNames(ws));
    (void)ws.select(QString::fromLatin1(aw::kTable));
    std::vector<prints::WorkRow> rows;
    for (RecNo n : awrecRows) {
        if (n < 1 || n > awrec->table().recordCount() || awrec->table().isDeleted(n)) {
            continue;
        }
        const RecordView r = awrec->table().record(n);
        const QByteArray stno = r.field(u"a_stno").toByteArray();
        prints::WorkRow w =
            prints::rowOf(r, prints::listWords(prints::ListWords::FilterLetter, r.field(u"a_lsch"),
                                               prints::countsOf(r)));
        if (std::optional<RecordView> p = students.find(stno)) {
            prints::fillStudent(w, *p);
        }
        if (const prints::SeatRow* seat = seats.find(stno)) {
            w.clNo = seat->clNo;
            w.seat = seat->seat;
        }
        rows.push_back(std::move(w));
    }
    LUMHOLD_TRY_ASSIGN(out.work, prints::makeCursor(prints::letterFields(40), rows));
    return out;
}

bool printFilterNotices(engine::Workspace& ws, lib::Ui& ui, const std::vector<RecNo>& awrecRows,
                        bool registered, bool mailingList) {
    Result<FilterNotices> n = buildFilterNotices(ws, awrecRows, registered);
    if (!n) {
        (void)lib::showFailure(ui, n.status());
        return false;
    }
    Result<std::shared_ptr<const output::ReportSource>> rows = output::cursorRows(*n->work);
    if (!rows) {
        (void)lib::showFailure(ui, rows.status());
        return false;
    }
    const output::ReportFunctions functions = prints::reportFunctions(n->names);
    if (!lib::showReport({QStringLiteral("awpost"), *rows, n->values, functions})) {
        return false;
    }
    if (mailingList) {
        return lib::showReport({QStringLiteral("awptlst"), *rows, n->values, functions});
    }
    return true;
}

}  // namespace lumhold::awards
