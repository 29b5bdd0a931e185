/*
 * Keeps the records of `late`, one for a student and a day, and fills two spreadsheet prints from
 * them. lookUp() finds a student in the session's term and makes that student the current one,
 * whom record() and deleteStudent() then work on. The cursor on `late` is shared state:
 * showStudentRecords() narrows it to the current student, and the prints lift that filter to read
 * the whole table and put it back afterwards. The cursors belong to the workspace and another form
 * may close them, so lookUp(), record() and the prints call tablesAgain() before they use them.
 */
#include "services/gate.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/late.h"
#include "data/register.h"
#include "data/seat.h"
#include "engine/errors.h"
#include "engine/table.h"
#include "lib/cursor_model.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "lib/utility.h"
#include "lib/utility_tables.h"
#include "text/big5.h"
#include "text/rocdate.h"
#include "text/winpath.h"

#include <QDir>
#include <QRegularExpression>

#include <map>

namespace lumhold::services {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace lt = data::late;

namespace {

const QString kLate = QString::fromLatin1(lt::kTable);

// Stored bytes as a sheet or the status text shows them: Big5 decoded, trailing
// blanks removed.
QString shown(QByteArrayView bytes) {
    // Bytes that are no Big5 text are shown one character a byte, so a damaged name still appears
    // in the line instead of stopping the print.
    Result<QString> t = text::decodeBig5(bytes);
    return text::trimBlanks(t ? *t : QString::fromLatin1(bytes), text::TrimSide::Right);
}

QByteArray trimmedBytes(QByteArrayView bytes) {
    return QByteArray(bytes.data(), bytes.size()).trimmed();
}

// Makes `late` in the data folder when no file of that name is there. A workstation
// that made it a moment earlier is no failure.
Status createLateWhenMissing(const QString& dataFolder) {
    const engine::TableDef* def = data::findTable(kLate);
    if (text::findNoCase(dataFolder, def->fileName())) {
        return {};
    }
    Result<std::unique_ptr<engine::Table>> made =
        engine::Table::create(QDir(dataFolder).filePath(def->fileName()), def->fields);
    if (!made && made.status().kind() != Status::Kind::Exists) {
        return made.status();
    }
    return {};
}

// Wants two digits on both sides of a 24-hour time: "08:05" and "23:59" pass, "8:05" and "24:00"
// do not.
bool isTime(const QString& t) {
    static const QRegularExpression hhmm(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return hhmm.match(t).hasMatch();
}

}  // namespace

QString rangeText(const GateRange& range) {
    const QString begin = QStringLiteral("統計日期：<");
    const bool noStart = !range.start.isValid();
    const bool noEnd = !range.end.isValid();
    // A missing date leaves its side of the range open, and with both missing the text is the same
    // as for `everyDate`. inRange() reads a range by the same rule, so the heading agrees with the
    // rows under it.
    if (range.everyDate || (noStart && noEnd)) {
        return begin + QStringLiteral("全部>");
    }
    if (noStart) {
        return begin + text::dateDisplayText(range.end) + QStringLiteral("   以前>");
    }
    if (noEnd) {
        return begin + text::dateDisplayText(range.start) + QStringLiteral("   以後>");
    }
    return begin + text::dateDisplayText(range.start) + QStringLiteral("  至  ") +
           text::dateDisplayText(range.end) + QStringLiteral(">");
}

bool inRange(const GateRange& range, const QDate& date) {
    if (range.everyDate || (!range.start.isValid() && !range.end.isValid())) {
        return true;
    }
    // A record without a date belongs to no bounded range; it is counted only when the range has
    // no limits.
    if (!date.isValid()) {
        return false;
    }
    // Both limits belong to the range: from 2 to 4 March takes the 2nd and the 4th, and without an
    // end it takes the 2nd and whatever follows.
    return (!range.start.isValid() || date >= range.start) &&
           (!range.end.isValid() || date <= range.end);
}

QString gateTitle(const lib::TermKeys& term, const QString& ending) {
    return lib::NTCONVERT1(term.year) + QStringLiteral("學年度第") +
           lib::NTCONVERT2(term.semester) + ending;
}

// --- the form's state ---

Result<std::unique_ptr<Gate>> Gate::open(engine::Workspace& ws, lib::Ui& ui) {
    // Has to come before the loop below, which opens `late` along with the other tables and
    // returns on the first failure.
    LUMHOLD_TRY(createLateWhenMissing(ws.folder()));
    std::unique_ptr<Gate> g(new Gate(ws, ui));
    const QString seats = data::seatTableFor(lib::session().gvarul());
    for (const QString& t : {seats, QStringLiteral("class"), QStringLiteral("perdata"),
                             QStringLiteral("studata"), kLate}) {
        Result<Cursor*> c = data::use(ws, t);
        if (!c) {
            return c.status();
        }
    }
    LUMHOLD_TRY(ws.cursor(kLate)->setOrder(QString::fromLatin1(lt::kTagStudentDay)));
    LUMHOLD_TRY(g->showStudentRecords());
    return g;
}

Gate::~Gate() = default;

// The pointer is used untested, so `late` must be open. close() can run after the table was closed
// and so asks the workspace itself.
Cursor& Gate::late() const {
    return *ws_.cursor(kLate);
}

Status Gate::tablesAgain() {
    // Another form may have closed a table since the form opened (the reorganisation
    // closes every one): open again what is missing, as the form opened them.
    const QString seats = data::seatTableFor(lib::session().gvarul());
    for (const QString& t : {seats, QStringLiteral("class"), QStringLiteral("perdata"),
                             QStringLiteral("studata"), kLate}) {
        if (!ws_.isOpen(t)) {
            Result<Cursor*> c = data::use(ws_, t);
            if (!c) {
                return c.status();
            }
            // A cursor opened anew has neither the order nor the student's filter, so both are set
            // again. Tables that stayed open are left as they are.
            if (t == kLate) {
                LUMHOLD_TRY((*c)->setOrder(QString::fromLatin1(lt::kTagStudentDay)));
                LUMHOLD_TRY(showStudentRecords());
            }
        }
    }
    return {};
}

Status Gate::showStudentRecords() {
    Cursor& c = late();
    const int stno = c.fieldIndex(u"sc_stno");
    if (!student_) {
        // Without a student the filter refuses every record and the cursor goes to the end, so the
        // list is empty instead of showing everyone.
        c.setFilter([](const engine::RecordView&) { return false; });
        c.toEof();
        return {};
    }
    // The filter stays on the cursor after this call, so it holds its own copy of the number; a
    // reference into `student_` would go bad at the next reset. The comparison is byte for byte,
    // which is why lookUp() fits the number to 8 bytes first.
    const QByteArray number = student_->number;
    c.setFilter([stno, number](const engine::RecordView& r) { return r.field(stno) == number; });
    return c.first();
}

// Blank input returns false and leaves the current student alone. A number that is not found
// clears the student, the status and the list. An error on the way keeps the former student,
// because `student_` is replaced only after the last table was read.
Result<bool> Gate::lookUp(const QString& typed) {
    if (text::trimBlanks(typed).isEmpty()) {
        return false;
    }
    LUMHOLD_TRY(tablesAgain());
    QByteArray sEOut;
    // Settings that cannot be read do not stop the lookup; `sEOut` is then empty.
    if (Result<lib::Settings> s = lib::readSettings()) {
        sEOut = text::encodeBig5(s->text(QStringLiteral("s_e_out")).value_or(QString()))
                    .valueOr(QByteArray());
    }
    Result<QByteArray> bytes = text::encodeBig5(typed);
    // Input that has no Big5 form is taken as Latin-1, so that the search still runs and can
    // answer that there is no such number.
    const QByteArray number = text::fitBytes(bytes ? *bytes : typed.toLatin1(), 8);

    engine::Cursor* before = ws_.current();
    Cursor& seats = *ws_.cursor(data::seatTableFor(lib::session().gvarul()));
    const data::Term term{lib::session().gvaryear(), lib::session().gvarul()};
    const int no = seats.fieldIndex(u"sc_no");
    // Limits the seats to the session's term. The term and the field index are captured by value
    // because the filter stays on the cursor after this function returns.
    seats.setFilter([term, no](const engine::RecordView& r) {
        return data::isInTerm(QString::fromLatin1(r.field(no)), term);
    });
    LUMHOLD_TRY(seats.setOrder(u"sc_stno"));
    Result<bool> found = seats.seek(number);
    if (!found) {
        return found.status();
    }
    if (!*found) {
        // The student goes first, since showStudentRecords() reads `student_` to choose the
        // filter. The list is thus already empty while the box is open.
        student_.reset();
        status_.clear();
        LUMHOLD_TRY(showStudentRecords());
        (void)ws_.select(kLate);
        ui_.stop(lib::kBoxTitle, gateText::kNotFoundBegin + shown(number).leftJustified(8, u' ') +
                                     gateText::kNotFoundEnd);
        return false;
    }
    const engine::RecordView row = seats.current();
    GateStudent st{number, trimmedBytes(row.field(no)), trimmedBytes(row.field(u"sc_clno"))};
    // Kept at the field's full width for the search in `class`; the copy in `st` is trimmed for
    // the status text and for new records.
    const QByteArray clNo = row.field(no).toByteArray();

    QString first;
    Cursor& classes = *ws_.cursor(u"class");
    LUMHOLD_TRY(classes.setOrder(u"class"));
    Result<bool> cls = classes.seek(clNo);
    if (!cls) {
        return cls.status();
    }
    // Builds the first status line from class name, seat and person's name, joined by hyphens:
    // seat 05 gives "class-05-name". A missing class leaves out the first two, and a missing
    // person leaves out the name; neither is an error.
    if (*cls) {
        Result<QString> name = text::decodeBig5(classes.current().field(u"cl_name"));
        first = (name ? *name : QString()) + QLatin1Char('-') + QString::fromLatin1(st.seat) +
                QLatin1Char('-');
    }
    Cursor& people = *ws_.cursor(u"perdata");
    LUMHOLD_TRY(people.setOrder(u"p_no"));
    Result<bool> person = people.seek(number);
    if (!person) {
        return person.status();
    }
    if (*person) {
        Result<QString> name = text::decodeBig5(people.current().field(u"p_name"));
        first += text::trimBlanks(name ? *name : QString());
    }
    Cursor& reg = *ws_.cursor(u"studata");
    LUMHOLD_TRY(reg.setOrder(u"studata"));
    Result<bool> registered = reg.seek(number);
    if (!registered) {
        return registered.status();
    }
    const engine::RecordView regRow = reg.current();
    // A number without a row in `studata` is passed as null, so the record at the cursor after a
    // failed search is not taken for the student's.
    const bool enrolled = data::isEnrolled(*registered ? &regRow : nullptr, sEOut);

    // Set before showStudentRecords(), which would otherwise filter for the former student.
    student_ = st;
    status_ = first + QLatin1Char('\n') + (enrolled ? gateText::kEnrolled : gateText::kNotEnrolled);
    LUMHOLD_TRY(showStudentRecords());
    if (before != nullptr) {
        (void)ws_.select(kLate);
    }
    return true;
}

Result<Gate::Recorded> Gate::record(const QDate& date, const QString& clock) {
    if (!student_) {
        return Recorded::NoStudent;
    }
    if (!date.isValid()) {
        ui_.stop(lib::kBoxTitle, gateText::kBadDate);
        return Recorded::NoStudent;
    }
    LUMHOLD_TRY(tablesAgain());
    const GateStudent st = *student_;
    const QByteArray time = clock.left(lt::kTimeWidth).toLatin1();
    // The key joins number and day, and the function that fills the record runs only when no
    // record has that key. A second call on the same day therefore leaves the first record and its
    // time unchanged.
    Result<engine::IndexedTable::Found> made =
        late().findOrCreate(QString::fromLatin1(lt::kTagStudentDay), lt::dayKey(st.number, date),
                            [&](engine::Record& r) -> Status {
                                LUMHOLD_TRY(r.setDate(u"l_date", date));
                                LUMHOLD_TRY(r.setText(u"intime", time));
                                // Class and seat are stored with the record, and the prints take
                                // the class from here, so a later change of class does not move
                                // old records.
                                LUMHOLD_TRY(r.setText(u"sc_no", st.classCode));
                                LUMHOLD_TRY(r.setText(u"sc_clno", st.seat));
                                return r.setText(u"sc_stno", st.number);
                            });
    if (!made) {
        return made.status();
    }
    if (!made->created) {
        ui_.stop(lib::kBoxTitle, gateText::kTwice);
        return Recorded::AlreadyToday;
    }
    LUMHOLD_TRY(ws_.flush());
    return Recorded::Written;
}

// Only `intime` and `l_date` can be changed. Another field, or record number 0, gives false
// without a box.
Result<bool> Gate::edit(RecNo n, const QString& field, const QString& typed) {
    Cursor& c = late();
    const int index = c.fieldIndex(field);
    if (index < 0 || n == 0) {
        return false;
    }
    if (field.compare(u"intime", Qt::CaseInsensitive) == 0) {
        if (!isTime(text::trimBlanks(typed))) {
            ui_.stop(lib::kBoxTitle, gateText::kBadTime);
            return false;
        }
        // A new time needs no search for a second record, because the time is no part of the
        // student and day key.
        LUMHOLD_TRY(lib::writeField(&ws_, c, n, index, text::trimBlanks(typed)));
        return true;
    }
    if (field.compare(u"l_date", Qt::CaseInsensitive) != 0) {
        return false;
    }
    Result<QDate> date = text::parseDate(typed);
    if (!date || !date->isValid()) {
        ui_.stop(lib::kBoxTitle, gateText::kBadDate);
        return false;
    }
    // The test and the write as one step: no other workstation records the student
    // on that day in between.
    Result<engine::Table::WholeLock> lock = c.source().lockWhole();
    if (!lock) {
        return lock.status();
    }
    // Read again after the lock is held, so the search below sees what other workstations wrote
    // before it. For the same reason the record is tested next: it may have been deleted
    // meanwhile.
    LUMHOLD_TRY(c.source().refresh());
    const engine::Table& t = c.table();
    if (n > t.recordCount() || t.isDeleted(n)) {
        return false;
    }
    // The number comes from the record being changed, not from `student_`, so the test fits
    // whichever record was given.
    const QByteArray number = t.record(n).field(u"sc_stno").toByteArray();
    const engine::Tag* tag = c.source().tag(QString::fromLatin1(lt::kTagStudentDay));
    const QByteArray key = lt::dayKey(number, *date);
    // Equal keys stand side by side in the tag, so the walk starts at the first and stops at the
    // first entry with another key. Deleted records do not count, nor does `n` itself, so typing
    // the same date again is accepted.
    for (engine::Tag::Iter it = tag->seek(key); it != tag->end(); it = tag->next(it)) {
        const RecNo other = tag->at(it);
        if (!tag->keyBeginsWith(other, key)) {
            break;
        }
        if (other != n && !t.isDeleted(other)) {
            ui_.stop(lib::kBoxTitle, gateText::kTwiceOnEdit);
            return false;
        }
    }
    LUMHOLD_TRY(lib::writeField(&ws_, c, n, index, text::dateDisplayText(*date)));
    return true;
}

Result<bool> Gate::deleteRecord(RecNo n) {
    // The filter decides what is visible, so a number belonging to another student is refused
    // before the question is asked.
    if (n == 0 || !late().visible(n)) {
        return false;
    }
    if (!ui_.askYesNo(lib::kBoxTitle, gateText::kAskDeleteOne)) {
        return false;
    }
    Cursor& c = late();
    LUMHOLD_TRY(c.goTo(n));
    LUMHOLD_TRY(c.deleteCurrent());
    LUMHOLD_TRY(ws_.flush());
    LUMHOLD_TRY(c.first());
    return true;
}

Result<int> Gate::deleteStudent() {
    if (!student_) {
        return 0;
    }
    if (!ui_.askYesNo(lib::kBoxTitle, gateText::kAskDeleteAll)) {
        return 0;
    }
    Cursor& c = late();
    // Sets the filter again right before the deletion, because `rows()` goes by it and every
    // record it returns is deleted.
    LUMHOLD_TRY(showStudentRecords());
    // The numbers are gathered before the first deletion, so the loop does not depend on where the
    // cursor stands after one.
    Result<std::vector<RecNo>> rows = c.rows();
    if (!rows) {
        return rows.status();
    }
    for (RecNo n : *rows) {
        LUMHOLD_TRY(c.goTo(n));
        LUMHOLD_TRY(c.deleteCurrent());
    }
    LUMHOLD_TRY(ws_.flush());
    LUMHOLD_TRY(c.first());
    return int(rows->size());
}

// --- the prints ---

Result<std::vector<GateDetailLine>> Gate::detailLines(const GateRange& range) {
    LUMHOLD_TRY(tablesAgain());
    Cursor& c = late();
    // The print covers all students, so the filter for the current one has to go.
    c.clearFilter();
    // The list keeps the print's order until the form closes.
    Status ordered = c.setOrder(QString::fromLatin1(lt::kTagPrint));
    // A failed order is carried on in `rows` and returned further down, so that the student's
    // filter is back before the function leaves.
    Result<std::vector<RecNo>> rows = ordered.ok() ? c.rows() : Result<std::vector<RecNo>>(ordered);
    LUMHOLD_TRY(showStudentRecords());
    if (!rows) {
        return rows.status();
    }
    Cursor& people = *ws_.cursor(u"perdata");
    LUMHOLD_TRY(people.setOrder(u"p_no"));
    const int date = c.fieldIndex(u"l_date");
    std::vector<GateDetailLine> lines;
    for (RecNo n : *rows) {
        // A copy and not a view, because the name lookups below work in the same workspace while
        // the fields are still needed.
        const engine::Record r = c.table().copyRecord(n);
        // A date that cannot be read counts as none, so such a record is listed only when the
        // range has no limits.
        const QDate day = r.view().date(date).valueOr(QDate());
        if (!inRange(range, day)) {
            continue;
        }
        Result<QByteArray> klass = lib::Fdcl_name(ws_, r.view().field(u"sc_no"));
        if (!klass) {
            return klass.status();
        }
        Result<QByteArray> name = lib::Fd_Pname(ws_, r.view().field(u"sc_stno"));
        if (!name) {
            return name.status();
        }
        lines.push_back({shown(*klass), shown(r.view().field(u"sc_stno")), shown(*name),
                         text::dateDisplayText(day), shown(r.view().field(u"intime"))});
    }
    (void)ws_.select(kLate);
    return lines;
}

// Works in two passes: it first counts the records in range by class code, then walks the term's
// classes and takes each one's count. Records whose code matches none of these classes do not
// appear in the result.
Result<std::vector<GateClassCount>> Gate::classCounts(const lib::TermKeys& term,
                                                      const GateRange& range) {
    LUMHOLD_TRY(tablesAgain());
    // The key is the code with its stored blanks, on this side from `sc_no` and on the other from
    // `cl_no`. Trimming one of them alone would make the lookup miss.
    std::map<QByteArray, int> counts;
    {
        Cursor& c = late();
        data::KeepCursorState keep(c);
        c.clearFilter();
        Result<std::vector<RecNo>> rows = c.rows();
        if (!rows) {
            return rows.status();
        }
        const int date = c.fieldIndex(u"l_date");
        const int no = c.fieldIndex(u"sc_no");
        for (RecNo n : *rows) {
            const engine::RecordView r = c.table().record(n);
            if (inRange(range, r.date(date).valueOr(QDate()))) {
                ++counts[r.field(no).toByteArray()];
            }
        }
    }
    // Set after the block, where `keep` has ended and can no longer act on the cursor.
    LUMHOLD_TRY(late().setOrder(QString::fromLatin1(lt::kTagPrint)));

    Cursor& classes = *ws_.cursor(u"class");
    const data::Term dataTerm{term.gvaryear, term.gvarul};
    const int clNo = classes.fieldIndex(u"cl_no");
    classes.setFilter([dataTerm, clNo](const engine::RecordView& r) {
        return data::isInTerm(QString::fromLatin1(r.field(clNo)), dataTerm);
    });
    LUMHOLD_TRY(classes.setOrder(u"gradept"));
    // The rows are taken while `gradept` is the order; the error is looked at only after the class
    // order is set, so a failure does not skip that step.
    Result<std::vector<RecNo>> rows = classes.rows();
    // What the print leaves: the term's classes in the order of their code.
    LUMHOLD_TRY(classes.setOrder(u"class"));
    if (!rows) {
        return rows.status();
    }
    std::vector<GateClassCount> out;
    for (RecNo n : *rows) {
        const engine::RecordView r = classes.table().record(n);
        const QByteArray code = r.field(clNo).toByteArray();
        const int grade = data::gradeNumber(QString::fromLatin1(code));
        // fillCounts() uses the grade as an index into an array of four and for the row, so other
        // values must not get through.
        if (grade < 1 || grade > 3) {
            continue;
        }
        const auto it = counts.find(code);
        // A class without a record in the range is listed with 0, so the sheet shows the whole
        // term.
        out.push_back({grade, shown(r.field(u"cl_name")), it == counts.end() ? 0 : it->second});
    }
    (void)classes.first();
    (void)ws_.select(kLate);
    return out;
}

Status fillDetail(output::Spreadsheet& xl, const lib::TermKeys& term, const GateRange& range,
                  const std::vector<GateDetailLine>& lines) {
    LUMHOLD_TRY(xl.selectSheet(output::unitSheetName(1)));
    LUMHOLD_TRY(xl.writeCell(1, 1, gateTitle(term, gateText::kDetailTitleEnd)));
    LUMHOLD_TRY(xl.writeCell(2, 1, rangeText(range)));
    // The lines start at row 4, below the title in row 1 and the range in row 2, so the third line
    // goes to row 6.
    int row = 4;
    for (const GateDetailLine& l : lines) {
        const QString cells[] = {l.className, l.number, l.name, l.date, l.time};
        for (int c = 0; c < 5; ++c) {
            LUMHOLD_TRY(xl.writeCell(row, c + 1, cells[c]));
        }
        ++row;
    }
    return {};
}

Status fillCounts(output::Spreadsheet& xl, const lib::TermKeys& term, const GateRange& range,
                  const std::vector<GateClassCount>& counts) {
    LUMHOLD_TRY(xl.selectSheet(output::unitSheetName(1)));
    LUMHOLD_TRY(xl.writeCell(1, 1, gateTitle(term, gateText::kCountTitleEnd)));
    LUMHOLD_TRY(xl.writeCell(2, 1, rangeText(range)));
    // Holds the next free column for each grade, starting at column 2; index 0 is there only so
    // that grades 1 to 3 can be used directly.
    int column[4] = {0, 2, 2, 2};
    for (const GateClassCount& c : counts) {
        const int col = column[c.grade]++;
        // Each grade has two rows, names above counts: grade 1 uses rows 3 and 4, grade 2 rows 5
        // and 6, grade 3 rows 7 and 8. The second class of grade 2 thus goes to column 3, rows 5
        // and 6.
        LUMHOLD_TRY(xl.writeCell(2 * c.grade + 1, col, c.name));
        LUMHOLD_TRY(xl.writeCell(2 * c.grade + 2, col, double(c.count)));
    }
    return {};
}

lib::PrintEnd Gate::printDetail(const GateRange& range) {
    const lib::TermKeys term = lib::session().term;
    const lib::PrintEnd end = lib::runTemplatePrint(
        {lib::session().rootFolder, gateText::kDetailTemplate, lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            // The rows are read inside the callback, so a failure there comes back as the result
            // of the print, like a failed cell.
            Result<std::vector<GateDetailLine>> lines = detailLines(range);
            if (!lines) {
                return lines.status();
            }
            return fillDetail(xl, term, range, *lines);
        });
    (void)showStudentRecords();
    return end;
}

lib::PrintEnd Gate::printCounts(const GateRange& range) {
    // Taken once, so the title and the counts are for the same term.
    const lib::TermKeys term = lib::session().term;
    const lib::PrintEnd end = lib::runTemplatePrint(
        {lib::session().rootFolder, gateText::kCountTemplate, lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            Result<std::vector<GateClassCount>> counts = classCounts(term, range);
            if (!counts) {
                return counts.status();
            }
            return fillCounts(xl, term, range, *counts);
        });
    (void)showStudentRecords();
    return end;
}

void Gate::close() {
    // The cursor may be gone already, which is no error. Otherwise only the filter is lifted, so
    // the next user of `late` does not see a single student's records; the table stays open.
    if (Cursor* c = ws_.cursor(kLate)) {
        c->clearFilter();
    }
}

}  // namespace lumhold::services
