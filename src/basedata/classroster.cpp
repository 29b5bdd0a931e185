/*
 * Carries out the roster's work on the shared workspace tables, with no widgets involved. Opening
 * prepares the tables and the class selector, and every later operation depends on that selector
 * for the class cursor. The semester's seat table or view is chosen from the term source at the
 * time of the call. Operations that change data flush first and then ask the seat view again, so
 * the seats shown follow both the change and the class now under the cursor. An error ends an
 * operation early and goes back to the caller as a status.
 */
#include "basedata/classroster.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "data/student.h"
#include "text/result.h"

#include <QHash>

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace classText {
// The two-argument form of arg fills both places in one pass, so a "%2" inside the caption would
// stay as text.
QString notBuilt(const QString& caption, const QString& form) {
    return QStringLiteral("「%1」的作業畫面（%2）尚未完成，暫時無法使用。").arg(caption, form);
}
}  // namespace classText

namespace {

// Trimming makes a field of any number of spaces count as blank, including the single space
// toggleWithdrawn writes.
bool isBlank(QByteArrayView b) {
    return b.trimmed().isEmpty();
}

}  // namespace

Result<std::unique_ptr<ClassRoster>> ClassRoster::open(engine::Workspace& ws, TermSource term) {
    // An empty term source falls back to runningTerm. The constructor is private, so
    // std::make_unique could not call it.
    std::unique_ptr<ClassRoster> r(new ClassRoster(ws, term ? std::move(term) : runningTerm));
    for (const char* seats : {"scou", "scol"}) {
        Result<Cursor*> c = data::use(ws, seats, data::seats::kTagClassStudent);
        if (!c) {
            return c.status();
        }
    }
    if (Result<Cursor*> c = data::use(ws, data::perdata::kTable, data::perdata::kTagNumber); !c) {
        return c.status();
    }
    // The selector gets a copy of the same term source, so its limitation and the seat tables
    // follow one semester.
    Result<std::unique_ptr<ClassMarkSelector>> sel =
        ClassMarkSelector::open(ws, SelectorVariant::Current, r->term_);
    if (!sel) {
        return sel.status();
    }
    r->selector_ = std::move(*sel);
    // Must come after the selector is stored, because showClass reads the class cursor through it.
    LUMHOLD_TRY(r->showClass());
    return r;
}

QString ClassRoster::seatViewAlias() const {
    return data::seatTablesFor(term_().semester).view;
}

// An alias that is open but is no view counts as not open, so callers have a single null case to
// handle.
Cursor* ClassRoster::seatView() const {
    Cursor* v = ws_.cursor(seatViewAlias());
    return v != nullptr && v->view() != nullptr ? v : nullptr;
}

Status ClassRoster::showClass() {
    Result<Cursor*> classes = selector_->classes();
    if (!classes) {
        return classes.status();
    }
    Result<Cursor*> view = data::refreshSeatView(ws_, term_().semester);
    if (!view) {
        return view.status();
    }
    return ws_.select(u"class");
}

Result<bool> ClassRoster::deleteClass(lib::Ui& ui) {
    Result<Cursor*> classes = selector_->classes();
    if (!classes) {
        return classes.status();
    }
    Cursor& c = **classes;
    // An empty list gives false, the same answer as a No in the box, and the question is not
    // asked.
    if (c.eof()) {
        return false;
    }
    if (!ui.askYesNo(lib::kBoxTitle, classText::kDeleteAsk, lib::Icon::Information)) {
        return false;
    }
    LUMHOLD_TRY(c.deleteCurrent());
    // With classes A, B and C, deleting B ends on A, while deleting A finds nothing before it and
    // ends on B.
    LUMHOLD_TRY(c.previous());
    // The first class had none before it: the list starts with the next one.
    if (c.eof() || c.current().isDeleted()) {
        LUMHOLD_TRY(c.first());
    }
    LUMHOLD_TRY(ws_.flush());
    LUMHOLD_TRY(showClass());
    return true;
}

Status ClassRoster::recount() {
    // Read once, so that the seat table counted and the head count field written belong to the
    // same semester.
    const data::Term term = term_();
    Result<Cursor*> classes = selector_->classes();
    if (!classes) {
        return classes.status();
    }
    Result<Cursor*> seats = data::use(ws_, data::seatTableFor(term.semester));
    if (!seats) {
        return seats.status();
    }
    // The record numbers are collected before any row is written, so the updates below cannot
    // disturb the walk.
    Result<std::vector<RecNo>> listed = (*classes)->rows();
    if (!listed) {
        return listed.status();
    }
    // One pass over the seat table's rows, whatever its cursor lets through.
    engine::IndexedTable& seatTable = (*seats)->source();
    LUMHOLD_TRY(seatTable.refresh());
    const engine::Table& st = seatTable.table();
    const int scNo = st.fieldIndex(u"sc_no");
    const int scQuit = st.fieldIndex(u"sc_quit");
    if (scNo < 0 || scQuit < 0) {
        return Status::invalidArgument(
            QStringLiteral("%1: 沒有 sc_no 或 sc_quit 欄位").arg(st.path()));
    }
    // Keyed by the bytes of `sc_no`. Three live rows of one class, one of them flagged "Y", give a
    // count of 2.
    QHash<QByteArray, int> counts;
    for (RecNo n = 1; n <= st.recordCount(); ++n) {
        const RecordView r = st.record(n);
        if (!r.isDeleted() && isBlank(r.field(scQuit))) {
            ++counts[r.field(scNo).toByteArray()];
        }
    }

    engine::IndexedTable& classTable = (*classes)->source();
    const QString headField = data::headCountField(term.semester);
    const int head = classTable.layout().indexOf(headField);
    const int clNo = classTable.layout().indexOf(u"cl_no");
    if (head < 0 || clNo < 0) {
        return Status::invalidArgument(
            QStringLiteral("%1: 沒有 cl_no 或 %2 欄位").arg(classTable.path(), headField));
    }
    for (RecNo n : *listed) {
        engine::Record rec = classTable.table().copyRecord(n);
        // A class without a counted seat gets 0, so an old head count does not survive.
        LUMHOLD_TRY(rec.setNumber(head, counts.value(rec.field(clNo).toByteArray(), 0)));
        LUMHOLD_TRY(classTable.update(n, rec));
    }
    LUMHOLD_TRY((*classes)->first());
    LUMHOLD_TRY(ws_.flush());
    return showClass();
}

Status ClassRoster::toggleWithdrawn(const std::vector<RecNo>& viewRows) {
    Cursor* view = seatView();
    // With no view open or no rows chosen there is nothing to flag, and that is a success.
    if (view == nullptr || viewRows.empty()) {
        return Status();
    }
    Result<Cursor*> seats = data::use(ws_, data::seatTableFor(term_().semester));
    if (!seats) {
        return seats.status();
    }
    Cursor& seat = **seats;
    // Found whatever filter a form left on the seat table; its state is put back.
    const QString order = seat.order();
    engine::RecordPredicate filter = seat.filter();
    const Cursor::Position at = seat.position();
    seat.clearFilter();
    // The keys built below belong to this tag, so the order must be set before the first seek.
    Status result = seat.setOrder(QString::fromLatin1(data::seats::kTagClassStudent));
    const engine::Table& rows = view->table();
    const int vNo = rows.fieldIndex(u"sc_no");
    const int vStno = rows.fieldIndex(u"sc_stno");
    for (RecNo v : viewRows) {
        // Leaves the loop instead of returning, so that the order, filter and position saved above
        // are put back after a failure too.
        if (!result.ok()) {
            break;
        }
        if (v == 0 || v > rows.recordCount() || vNo < 0 || vStno < 0) {
            continue;
        }
        // The view row only supplies the key. The flag is read from and written to the seat table
        // itself, so a row listed twice is toggled twice and ends as it began.
        const QByteArray key =
            data::scoulKey(rows.record(v).field(vNo), rows.record(v).field(vStno));
        Result<bool> found = seat.seek(key);
        if (!found) {
            result = found.status();
            break;
        }
        if (!*found) {
            continue;
        }
        const bool withdrawn = !isBlank(seat.current().field(u"sc_quit"));
        result = seat.replaceText(u"sc_quit", withdrawn ? QByteArray(" ") : QByteArray("Y"));
    }
    (void)seat.setOrder(order);
    seat.setFilter(std::move(filter));
    // The position goes back last, once the order and filter it was taken under are in place
    // again.
    seat.restore(at);
    if (!result.ok()) {
        return result;
    }
    LUMHOLD_TRY(ws_.flush());
    return showClass();
}

Result<bool> ClassRoster::clearStudentMarks(lib::Ui& ui) {
    Result<bool> cleared = students_.clearAll(term_().semester, ui);
    if (!cleared) {
        return cleared;
    }
    // After a No nothing has changed, so the seat view is not asked again.
    if (*cleared) {
        LUMHOLD_TRY(showClass());
    }
    return cleared;
}

Status ClassRoster::close() {
    return selector_->lift();
}

}  // namespace lumhold::basedata
