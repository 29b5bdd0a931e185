#include "attendance/pedit.h"

#include "attendance/seatgrid.h"
#include "attendance/tables.h"
#include "data/absence.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/result.h"

#include <algorithm>

namespace lumhold::attendance {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace ab = data::absence;

namespace {

QString shownText(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

}  // namespace

PersonalEditor::PersonalEditor(engine::Workspace& ws, lib::Ui& ui, const EditorStudent& student)
    : ws_(ws), ui_(ui), student_(student) {}

PersonalEditor::~PersonalEditor() = default;

Result<std::unique_ptr<PersonalEditor>> PersonalEditor::open(engine::Workspace& ws, lib::Ui& ui,
                                                             const EditorStudent& student) {
    std::unique_ptr<PersonalEditor> e(new PersonalEditor(ws, ui, student));
    e->student_.class5 = text::fitBytes(student.class5, data::kClass5Width);
    e->student_.student = text::fitBytes(student.student, data::kStudentNumberWidth);
    e->student_.seat = text::fitBytes(student.seat, data::kSeatWidth);
    Result<std::unique_ptr<WorkTableHold>> hold = WorkTableHold::take(ws, ui);
    if (!hold) {
        return hold.status();
    }
    e->hold_ = std::move(*hold);
    if (Status s = e->openTables(); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    if (Status s = e->readOptions(); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    e->setCaption(true);
    if (Status s = e->load(); !s.ok()) {
        return s;
    }
    return e;
}

Status PersonalEditor::openTables() {
    if (Result<Cursor*> c = absenceCursor(); !c) {
        return c.status();
    }
    if (Result<Cursor*> c = data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber); !c) {
        return c.status();
    }
    if (Result<Cursor*> c = seatCursor(data::seats::kTagStudent); !c) {
        return c.status();
    }
    return {};
}

Status PersonalEditor::readOptions() {
    if (Status s = readSlotOptions(slots_); !s.ok()) {
        return s;
    }
    Result<bool> abcd = lib::readFlag(QStringLiteral("s_auto_abcd"));
    if (!abcd) {
        return abcd.status();
    }
    autoAbcd_ = *abcd;
    // Read as the roster grids read it; the editor has no use for it.
    if (Result<bool> judge = lib::readFlag(QStringLiteral("s_autopind")); !judge) {
        return judge.status();
    }
    return {};
}

Result<Cursor*> PersonalEditor::absenceCursor() {
    return data::use(ws_, ab::table(), ab::kTagDateClassSeat);
}

Result<Cursor*> PersonalEditor::seatCursor(QAnyStringView order) {
    return data::use(ws_, seatTableDef(lib::session().term.gvarul), order);
}

void PersonalEditor::setCaption(bool withNumber) {
    const QString name = text::trimBlanks(student_.name);
    caption_ = peditText::kCaptionStart +
               (withNumber ? QString::fromLatin1(student_.student) : QString()) + name +
               QStringLiteral(")");
}

void PersonalEditor::setCurrentRow(int row) {
    if (row >= -1 && row < static_cast<int>(rows_.size())) {
        current_ = row;
    }
}

// --- load ---

Status PersonalEditor::load() {
    Result<int> n = settingsPeriods()();
    if (!n) {
        return lib::showFailure(ui_, n.status());
    }
    periods_ = *n;
    rows_.clear();
    current_ = -1;
    if (text::trimBlankBytes(student_.student).isEmpty()) {
        return {};
    }
    Result<Cursor*> opened = absenceCursor();
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const engine::RecordPredicate filter = c.filter();
    c.clearFilter();
    std::vector<RecNo> found;
    Status s = c.setOrder(QString::fromLatin1(ab::kTagStudentDate));
    if (s.ok()) {
        Result<bool> at = c.seek(student_.student);
        if (!at) {
            s = at.status();
        }
        while (s.ok() && !c.eof() && c.orderTag()->keyBeginsWith(c.recno(), student_.student)) {
            found.push_back(c.recno());
            s = c.next();
        }
    }
    c.setFilter(filter);
    if (Status back = c.setOrder(QString::fromLatin1(ab::kTagDateClassSeat)); s.ok()) {
        s = back;
    }
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    const engine::Table& t = c.table();
    const int dateField = c.fieldIndex(u"ab_date");
    const int classField = c.fieldIndex(u"ab_clno");
    const int seatField = c.fieldIndex(u"ab_no");
    const int stnoField = c.fieldIndex(u"ab_stno");
    // In the order of `dateclnono`: the date's key text, the class, the seat.
    std::vector<std::pair<QByteArray, RecNo>> ordered;
    for (RecNo r : found) {
        const engine::RecordView v = t.record(r);
        const Result<QDate> d = v.date(dateField);
        if (!d) {
            return lib::showFailure(ui_, d.status());
        }
        ordered.emplace_back(ab::recordKey(*d, v.field(classField), v.field(seatField)), r);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, r] : ordered) {
        const engine::RecordView v = t.record(r);
        EditorRow row;
        row.date = v.date(dateField).valueOr(QDate());
        row.student = v.field(stnoField).toByteArray();
        row.seat = v.field(seatField).toByteArray();
        row.class5 = v.field(classField).toByteArray();
        for (int cell = 0; cell < kDayCells; ++cell) {
            row.cells[static_cast<std::size_t>(cell)] = cellOf(v.field(fieldOfCell(cell)));
        }
        rows_.push_back(std::move(row));
    }
    current_ = rows_.empty() ? -1 : 0;
    return {};
}

// --- editing ---

void PersonalEditor::setCell(int row, int cell, const QString& text) {
    if (QString* c = dayCellAt(rows_, row, cell)) {
        *c = typedCell(text);
    }
}

void PersonalEditor::leaveCell(int row, int cell) {
    if (const QString* c = dayCellAt(rows_, row, cell)) {
        warnUnknownCode(ui_, *c);
    }
}

void PersonalEditor::rightClick(int row, int cell) {
    setCell(row, cell, stamp_);
}

void PersonalEditor::setDate(int row, const QDate& date) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        rows_[static_cast<std::size_t>(row)].date = date;
    }
}

void PersonalEditor::wholeDay(WholeDay action) {
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) {
        return;
    }
    applyWholeDay(rows_[static_cast<std::size_t>(current_)].cells, action, periods_, slots_);
}

void PersonalEditor::addRow() {
    EditorRow row;
    row.student = student_.student;
    row.seat = student_.seat;
    row.class5 = student_.class5;
    rows_.push_back(std::move(row));
    current_ = static_cast<int>(rows_.size()) - 1;
}

Status PersonalEditor::deleteRow() {
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) {
        return {};
    }
    const EditorRow& row = rows_[static_cast<std::size_t>(current_)];
    if (!row.date.isValid()) {
        return {};
    }
    Result<Cursor*> opened = absenceCursor();
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    const DayCells day{row.date, row.class5, row.seat, row.student, {row.cells.begin(), row.cells.end()}};
    Result<std::optional<RecNo>> found = findDayRecord(**opened, day, RecordMatch::StudentsOfKey);
    if (!found) {
        return lib::showFailure(ui_, found.status());
    }
    if (!*found) {
        return {};
    }
    const lib::Message ask{lib::kBoxTitle, lib::Icon::Question, lib::Buttons::YesNo,
                           peditText::kAskDelete};
    if (ui_.message(ask) != lib::Answer::Yes) {
        return {};
    }
    Status s = deleteDayRecord(**opened, **found);
    const Status flushed = ws_.flush();
    if (s.ok()) {
        s = flushed;
    }
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    rows_.erase(rows_.begin() + current_);
    current_ = std::min(current_, static_cast<int>(rows_.size()) - 1);
    return {};
}

Status PersonalEditor::leaveNumberBox() {
    if (Status s = save(); !s.ok()) {
        return s;
    }
    const QString typed = text::trimBlanks(numberBox_);
    if (typed.isEmpty()) {
        return {};
    }
    const Result<QByteArray> number = text::encodeBig5(typed);
    Result<Cursor*> opened = seatCursor(data::seats::kTagStudent);
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& sc = **opened;
    const lib::TermKeys& keys = lib::session().term;
    const QByteArray year = text::fitBytes(text::encodeBig5(keys.gvaryear).valueOr(""), 2);
    const QByteArray semester = text::fitBytes(text::encodeBig5(keys.gvarul).valueOr(""), 1);
    const int noField = sc.fieldIndex(u"sc_no");
    const int stnoField = sc.fieldIndex(u"sc_stno");
    const int seatField = sc.fieldIndex(u"sc_clno");
    std::optional<EditorStudent> found;
    if (number && number->size() <= data::kStudentNumberWidth) {
        const QByteArray key = text::fitBytes(*number, data::kStudentNumberWidth);
        const engine::RecordPredicate filter = sc.filter();
        sc.clearFilter();
        Result<bool> at = sc.seek(key);
        Status s = at.status();
        while (s.ok() && *at && !sc.eof() && sc.orderTag()->keyBeginsWith(sc.recno(), key)) {
            const engine::RecordView r = sc.current();
            const QByteArrayView no = r.field(noField);
            if (no.first(2) == year && no.sliced(7, 1) == semester) {
                found = EditorStudent{text::midBytes(no, 2, data::kClass5Width),
                                      r.field(stnoField).toByteArray(),
                                      r.field(seatField).toByteArray(),
                                      {}};
                break;
            }
            s = sc.next();
        }
        sc.setFilter(filter);
        if (!s.ok()) {
            return lib::showFailure(ui_, s);
        }
    }
    if (!found) {
        ui_.stop(lib::kBoxTitle, peditText::kNotOnList + typed);
        return {};
    }
    Result<Cursor*> people = data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber);
    if (!people) {
        return lib::showFailure(ui_, people.status());
    }
    // "?????" stands for a student `perdata` has no row for; a query or mark filter that
    // the student forms left on the shared table must not hide the name.
    Cursor& pc = **people;
    const engine::RecordPredicate peopleFilter = pc.filter();
    pc.clearFilter();
    Result<bool> person = pc.seek(found->student);
    const QByteArray name =
        person && *person ? pc.current().field(u"p_name").toByteArray() : QByteArray();
    pc.setFilter(peopleFilter);
    if (!person) {
        return lib::showFailure(ui_, person.status());
    }
    found->name = *person ? text::trimBlanks(shownText(name)) : peditText::kNoName;
    student_ = *found;
    setCaption(false);
    return load();
}

// --- save ---

Status PersonalEditor::save() {
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const EditorRow& r) { return !r.date.isValid(); }),
                rows_.end());
    current_ = std::min(current_, static_cast<int>(rows_.size()) - 1);
    if (current_ < 0 && !rows_.empty()) {
        current_ = 0;
    }
    Result<Cursor*> opened = absenceCursor();
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    Status error;
    for (const EditorRow& row : rows_) {
        // A row without a student (the editor opened without one) belongs to nobody.
        if (text::trimBlankBytes(row.student).isEmpty()) {
            continue;
        }
        const DayCells day{row.date, row.class5, row.seat, row.student,
                           {row.cells.begin(), row.cells.end()}};
        Result<DayWritten> written = writeDay(c, day, RecordMatch::StudentsOfKey, autoAbcd_);
        if (!written) {
            error = written.status();
            break;
        }
        for (const auto& [cell, code] : written->refused) {
            ui_.stop(lib::kBoxTitle,
                     entryText::refusedCode(shownText(row.seat), student_.name,
                                            code.leftJustified(ab::kCodeWidth, u' ')));
        }
    }
    c.clearFilter();
    if (Status s = c.first(); error.ok()) {
        error = s;
    }
    const Status flushed = ws_.flush();
    if (error.ok()) {
        error = flushed;
    }
    return lib::showFailure(ui_, error);
}

Status PersonalEditor::exit() {
    Status s = save();
    if (!s.ok()) {
        // Told already; the editor stays open so that nothing typed is lost.
        return s;
    }
    if (Result<Cursor*> sc = seatCursor(data::seats::kTagClassSeat); !sc) {
        s = sc.status();
    }
    if (Result<Cursor*> c = absenceCursor(); c) {
        (*c)->clearFilter();
        if (Status f = (*c)->first(); !f.ok() && s.ok()) {
            s = f;
        }
    }
    hold_.reset();
    return s;
}

}  // namespace lumhold::attendance
