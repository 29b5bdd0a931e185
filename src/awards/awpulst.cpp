#include "awards/awpulst.h"

#include "awards/awpupost.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "text/big5.h"

#include <QSet>

#include <algorithm>

namespace lumhold::awards {

using engine::Cursor;
using engine::FieldDef;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

QString announcementLayout(AnnouncementPaper paper, bool perClass, bool pagePerClass) {
    const int kind = !perClass ? 2 : pagePerClass ? 0 : 1;
    static const char* const names[3][3] = {
        {"awpulst1", "awpulst2", "awpulst"},
        {"awlst1_L", "awlst2_L", "awlst_L"},
        {"awlst1a4_L", "awlst2a4_L", "awlsta4_L"},
    };
    return QString::fromLatin1(names[int(paper)][kind]);
}

QByteArray mergeSentence(QByteArrayView reason, const QString& words) {
    const QByteArray said =
        text::trimBlankBytes(reason) +
        text::encodeBig5(QStringLiteral("，記") + text::trimBlanks(words) + QStringLiteral("。"))
            .valueOr(QByteArray());
    return text::leftBytes(said, 80);
}

void sortForLayout(std::vector<prints::WorkRow>& rows, bool bySheet) {
    const auto classKey = [](const prints::WorkRow& w) {
        const QByteArray c = text::fitBytes(w.clNo, 8);
        return c.mid(5, 1) + c.mid(2, 3) + c.mid(6, 1) + text::fitBytes(w.seat, 3);
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const prints::WorkRow& a, const prints::WorkRow& b) {
                         if (bySheet && a.sheet != b.sheet) {
                             return a.sheet < b.sheet;
                         }
                         return classKey(a) < classKey(b);
                     });
}

Result<std::unique_ptr<AwPuLst>> AwPuLst::open(engine::Workspace& ws, lib::Ui& ui,
                                               const QString& startSheet) {
    std::unique_ptr<AwPuLst> f(new AwPuLst(ws, ui));
    const QString seats = data::seatTableFor(lib::session().gvarul());
    for (const QString& name :
         {seats, QStringLiteral("perdata"), QString::fromLatin1(aw::kTable)}) {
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
    f->options.start = text::trimBlanks(startSheet);
    return f;
}

bool AwPuLst::build() {
    const AnnouncementOptions& o = options;
    const QByteArray start = text::trimBlanks(o.start).toLatin1();
    if (!o.dateMode && start.isEmpty()) {
        ui_.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, awpupostText::kNoStart});
        return false;
    }
    if (o.dateMode && !o.from.isValid()) {
        ui_.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, awpulstText::kNoStartDate});
        return false;
    }
    rows_.clear();
    work_.reset();
    const QByteArray endBox = text::trimBlanks(o.end).toLatin1();
    const QByteArray end = endBox.isEmpty() ? start : endBox;
    const QByteArray mark = text::trimBlanks(o.mark).left(1).toUpper().toLatin1();
    const QDate from = o.from;
    const QDate to = o.to.isValid() ? o.to : o.from;

    // The classes of a per-class run: every class the list shows, by year and class5.
    QSet<QByteArray> classes;
    if (o.perClass) {
        Result<engine::Cursor*> list = selector_->classes();
        Result<std::vector<RecNo>> shown = selector_->rows();
        if (!list || !shown) {
            (void)lib::showFailure(ui_, list ? shown.status() : list.status());
            return false;
        }
        for (RecNo n : *shown) {
            classes.insert((*list)->table().record(n).field(u"cl_no").toByteArray().left(7));
        }
    }
    const bool dateMode = o.dateMode;
    const bool perClass = o.perClass;
    const bool reformed = o.reformed;
    const auto selected = [=](const RecordView& r) {
        if (dateMode) {
            const QDate d = r.date(r.layout().indexOf(u"a_date")).valueOr(QDate());
            if (!d.isValid() || d < from || d > to) {
                return false;
            }
        } else {
            const QByteArray sheet = text::trimBlankBytes(r.field(u"a_no"));
            if (sheet < start || sheet > end) {
                return false;
            }
            if (!mark.isEmpty() && text::trimBlankBytes(r.field(u"a_mark")) != mark) {
                return false;
            }
        }
        if (perClass) {
            const QByteArray key =
                r.field(u"a_no").toByteArray().left(2) + text::fitBytes(r.field(u"a_clnano"), 5);
            if (!classes.contains(key)) {
                return false;
            }
        }
        return reformed || !aw::isReformed(aw::cancelDate(r));
    };
    const QString tag = QString::fromLatin1(perClass ? aw::kTagClassSheet : aw::kTagSheet);
    Result<std::vector<RecNo>> rows = prints::selectAwrec(ws_, tag, selected);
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
            prints::rowOf(r, prints::listWords(prints::ListWords::Announcement, r.field(u"a_lsch"),
                                               prints::countsOf(r)));
        w.clNo = seat->clNo;
        w.seat = seat->seat;
        if (std::optional<RecordView> p = students->find(stno)) {
            w.studentNumber = p->field(u"p_no").toByteArray();
            w.name = p->field(u"p_name").toByteArray();
        }
        rows_.push_back(std::move(w));
    }
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    return true;
}

bool AwPuLst::writeMerge() {
    Result<std::unique_ptr<Cursor>> list = prints::makeCursor(prints::listFields(), rows_);
    if (!list) {
        (void)lib::showFailure(ui_, list.status());
        return false;
    }
    work_ = std::move(*list);
    Result<std::unique_ptr<Cursor>> merge = Cursor::createInMemory(
        awpulstText::kMergeTable,
        {FieldDef::text(QStringLiteral("cl_name"), 8), FieldDef::text(QStringLiteral("p_name"), 10),
         FieldDef::text(QStringLiteral("a_say"), 80)});
    if (!merge) {
        (void)lib::showFailure(ui_, merge.status());
        return false;
    }
    const engine::Table& t = work_->table();
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView w = t.record(n);
        const QString words = text::decodeBig5(w.field(u"awpu")).valueOr(QString());
        const QByteArray name =
            text::encodeBig5(prints::classNameOf(names_, w.field(u"cl_no"))).valueOr(QByteArray());
        engine::Record r = (*merge)->blankRecord();
        Status s = r.setText(0, text::fitBytes(name, 8));
        if (s.ok()) {
            s = r.setText(1, w.field(u"p_name"));
        }
        if (s.ok()) {
            s = r.setText(2, mergeSentence(w.field(u"a_beca"), words));
        }
        if (s.ok()) {
            s = (*merge)->append(r).status();
        }
        if (!s.ok()) {
            (void)lib::showFailure(ui_, s);
            return false;
        }
    }
    return lib::showFailure(ui_, prints::copyToDataFolder(**merge, ws_, awpulstText::kMergeTable))
        .ok();
}

bool AwPuLst::run() {
    if (!build()) {
        return false;
    }
    if (options.mergeOnly) {
        const bool written = writeMerge();
        (void)selector_->setLimit(basedata::ClassLimit::Opening);
        return written;
    }
    std::vector<prints::WorkRow> ordered = rows_;
    sortForLayout(ordered, !options.perClass);
    Result<std::unique_ptr<Cursor>> work = prints::makeCursor(prints::listFields(), ordered);
    if (!work) {
        (void)lib::showFailure(ui_, work.status());
        return false;
    }
    work_ = std::move(*work);
    Result<output::ReportValues> values = prints::letterheadValues();
    Result<std::shared_ptr<const output::ReportSource>> source = output::cursorRows(*work_);
    if (!values || !source) {
        (void)lib::showFailure(ui_, values ? source.status() : values.status());
        return false;
    }
    const bool shown =
        lib::showReport({announcementLayout(options.paper, options.perClass, options.pagePerClass),
                         *source, *values, prints::reportFunctions(names_)});
    if (!options.perClass) {
        (void)selector_->setLimit(basedata::ClassLimit::Opening);
    }
    return shown;
}

}  // namespace lumhold::awards
