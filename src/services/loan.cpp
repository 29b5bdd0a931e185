/*
 * Opens the loan tables in the shared workspace, keeps `minbank` filtered to the session's term,
 * and fills, copies and rewrites its rows. The methods reach their tables through named cursors of
 * that workspace, so open() has to succeed before anything else is called, and the row the
 * applications cursor stands on is the one lookUp() fills. copyPreviousTerm() takes the filter off
 * to read an earlier term and sets it again through restrictToTerm() when the copy is done.
 * Refusals meant for the user go to a box and come back as ordinary results, while engine errors
 * come back as a Status.
 */
#include "services/loan.h"

#include "data/catalog.h"
#include "data/minbank.h"
#include "data/seat.h"
#include "data/student.h"
#include "engine/errors.h"
#include "engine/table.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "lib/utility_tables.h"
#include "text/big5.h"
#include "text/rocdate.h"
#include "text/winpath.h"

#include <QDir>

#include <set>

namespace lumhold::services {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace mb = data::minbank;

namespace {

const QString kApplications = QString::fromLatin1(mb::kTable);
const QString kWork = QString::fromLatin1(mb::kWorkTable);
const QString kSummary = QString::fromLatin1(mb::kSummaryTable);

// The name is compared without regard to case, since a file system that tells case apart may hold
// the table under another spelling and would take a second file beside it.
Status createWhenMissing(const QString& dataFolder, const engine::TableDef& def) {
    if (text::findNoCase(dataFolder, def.fileName())) {
        return {};
    }
    Result<std::unique_ptr<engine::Table>> made =
        engine::Table::create(QDir(dataFolder).filePath(def.fileName()), def.fields);
    // Another workstation can create the table between the look above and this call. Exists then
    // means that the table is there, which is all that is needed.
    if (!made && made.status().kind() != Status::Kind::Exists) {
        return made.status();
    }
    return {};
}

// Null settings and a missing key both give an empty text, so callers can go on without settings.
QString settingText(const lib::Settings* s, const char* name) {
    return s ? s->text(QString::fromLatin1(name)).value_or(QString()) : QString();
}

// Text that Big5 cannot hold gives an empty array, not an error.
QByteArray big5(const QString& s) {
    return text::encodeBig5(s).valueOr(QByteArray());
}

// Bytes that are no Big5 come back as Latin-1, one character a byte, so a box still has something
// to show.
QString decoded(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

}  // namespace

QString fullWidth(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            // The full-width digits run on from U+FF10 in the same order: "5" lies 5 past "0" and
            // becomes U+FF15.
            out += QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
        } else if (c == u'-') {
            out += QChar(char16_t(0xFF0D));
        } else if (c == u',') {
            out += QChar(char16_t(0xFF0C));
        } else {
            out += c;
        }
    }
    return out;
}

Result<std::unique_ptr<Loan>> Loan::open(engine::Workspace& ws, lib::Ui& ui) {
    for (const engine::TableDef& def : {mb::table(), mb::workTable(), mb::summaryTable()}) {
        LUMHOLD_TRY(createWhenMissing(ws.folder(), def));
    }
    // Made before the tables are open: its cursors must not be asked for until the opens below
    // have run, and its destructor runs on an early return too.
    std::unique_ptr<Loan> loan(new Loan(ws, ui));
    const QString seatsU = data::seatTableFor(u"1");
    const QString seatsL = data::seatTableFor(u"2");
    const std::pair<QString, QString> opens[] = {
        {QStringLiteral("perdata"), QStringLiteral("p_no")},
        {QStringLiteral("studata"), QStringLiteral("studata")},
        {QStringLiteral("deptno"), QStringLiteral("deptno")},
        {QStringLiteral("class"), QStringLiteral("gradept")},
        {seatsU, QStringLiteral("scoul")},
        {seatsL, QStringLiteral("scoul")},
        {kSummary, QString()},
        {kApplications, QString::fromLatin1(mb::kTagStudent)}};
    for (const auto& [table, tag] : opens) {
        Result<Cursor*> c = data::use(ws, table);
        if (!c) {
            return c.status();
        }
        // `sumbank` comes with an empty tag: it is used as a single record and needs no order.
        if (!tag.isEmpty()) {
            LUMHOLD_TRY((*c)->setOrder(tag));
        }
    }
    engine::UseOptions exclusive;
    exclusive.share = engine::Share::Exclusive;
    // copyPreviousTerm() empties this table and fills it again, so two workstations sharing it
    // would mix their copies.
    Result<Cursor*> work = ws.use(mb::workTable(), QString(), exclusive);
    if (!work) {
        return work.status();
    }
    Cursor& sum = loan->summary();
    Result<std::size_t> records = sum.count();
    if (!records) {
        return records.status();
    }
    // The summary figures are replaced in a current record, so there has to be one; a table just
    // created has none.
    if (*records == 0) {
        Result<RecNo> added = sum.appendBlank();
        if (!added) {
            return added.status();
        }
    }
    LUMHOLD_TRY(sum.first());
    // The filter has to be on before last(), or the cursor would land on the last application of
    // any term.
    LUMHOLD_TRY(loan->restrictToTerm());
    LUMHOLD_TRY(loan->applications().last());
    LUMHOLD_TRY(ws.select(kApplications));
    LUMHOLD_TRY(ws.flush());
    return loan;
}

// Closing the work table gives up its exclusive hold; the other tables stay open in the workspace.
Loan::~Loan() {
    ws_.close(kWork);
}

// Looked up by name on each call, so `minbank` has to stay open in the workspace as long as the
// Loan is in use.
Cursor& Loan::applications() const {
    return *ws_.cursor(kApplications);
}

Cursor& Loan::summary() const {
    return *ws_.cursor(kSummary);
}

QString Loan::loanYear() const {
    return mb::loanYear(lib::session().term.year);
}

// Makes the same test as the filter in restrictToTerm(); a change to one has to be made in the
// other.
bool Loan::inTerm(const engine::RecordView& r) const {
    return r.field(u"a33") == QByteArrayView(loanYear().toLatin1()) &&
           r.field(u"a34") == QByteArrayView(lib::session().gvarul().toLatin1());
}

// The filter carries copies of the field positions and of the term's keys taken now. After a
// change of the session's term it still judges rows by the old one until this runs again.
Status Loan::restrictToTerm() {
    Cursor& c = applications();
    const int year = c.fieldIndex(u"a33");
    const int semester = c.fieldIndex(u"a34");
    const QByteArray y = loanYear().toLatin1();
    const QByteArray s = lib::session().gvarul().toLatin1();
    c.setFilter([year, semester, y, s](const engine::RecordView& r) {
        return r.field(year) == y && r.field(semester) == s;
    });
    return c.setOrder(QString::fromLatin1(mb::kTagStudent));
}

// The term's keys go in before the append: without them the new row would fall outside the filter
// and could not be shown with the term's applications.
Status Loan::addApplication() {
    Cursor& c = applications();
    engine::Record r = c.blankRecord();
    LUMHOLD_TRY(r.setText(u"a33", loanYear().toLatin1()));
    LUMHOLD_TRY(r.setText(u"a34", lib::session().gvarul().toLatin1()));
    Result<RecNo> n = c.append(r);
    if (!n) {
        return n.status();
    }
    LUMHOLD_TRY(ws_.select(kApplications));
    return ws_.flush();
}

// Finds the person by number, checks that the term has no application for them yet, then fills a
// record and stores it with one replace() at the end, so a return before that leaves the stored
// row as it was. Nothing covers three cases: an empty number, no current application, and a
// current application that holds this student already.
Result<Loan::Filled> Loan::lookUp(const QString& typed) {
    const QString number = text::trimBlanks(typed);
    if (number.isEmpty()) {
        return Filled::Nothing;
    }
    Cursor& c = applications();
    if (c.eof()) {
        return Filled::Nothing;
    }
    Result<lib::Settings> settings = lib::readSettings();
    const lib::Settings* s = settings ? &*settings : nullptr;
    // A number of six characters and its two blanks make the eight bytes of the seek key. Fitted
    // to ten further down, the same key is what `a31` is compared with and set to.
    const QByteArray key = big5(number + QStringLiteral("  "));

    Cursor& people = *ws_.cursor(u"perdata");
    LUMHOLD_TRY(people.setOrder(u"p_no"));
    // The student number has eight characters: a typed number of eight keeps none of
    // the two blanks (a longer key would find no student at all).
    Result<bool> found = people.seek(text::fitBytes(key, data::kStudentNumberWidth));
    if (!found) {
        return found.status();
    }
    if (!*found) {
        ui_.stop(lib::kBoxTitle, loanText::kNoStudent + decoded(key));
        return Filled::NotFound;
    }
    const engine::Record person = people.table().copyRecord(people.recno());
    const QByteArray pid = person.view().field(u"p_id").toByteArray();
    const QByteArray studentNumber = person.view().field(u"p_no").toByteArray();
    // The row to fill. It is gone back to by number before the edit and again before the write,
    // wherever the steps between leave the cursor.
    const RecNo current = c.recno();

    // An empty identity number is no identity: such a student is not filled in.
    if (pid.trimmed().isEmpty()) {
        ui_.stop(lib::kBoxTitle, loanText::kNoId + decoded(key).trimmed());
        return Filled::NoId;
    }
    // One application a student and term: the current one filled already, or another.
    Result<std::vector<RecNo>> rows = c.rows();
    if (!rows) {
        return rows.status();
    }
    const QByteArray wanted = text::fitBytes(key, 10);
    for (RecNo n : *rows) {
        const engine::RecordView r = c.table().record(n);
        // Both the student number and the identity number have to match, each fitted to ten bytes.
        // A match on the current row means that it was filled before, so it is left alone and
        // later corrections by hand are not overwritten.
        if (r.field(u"a31") == wanted &&
            r.field(u"a3") == QByteArrayView(text::fitBytes(pid, 10))) {
            if (n != current) {
                ui_.stop(lib::kBoxTitle, loanText::kHasApplication + decoded(key).trimmed());
                return Filled::AlreadyHas;
            }
            return Filled::Nothing;
        }
    }
    LUMHOLD_TRY(c.goTo(current));
    Result<engine::Record> edited = c.edit();
    if (!edited) {
        return edited.status();
    }
    engine::Record& r = *edited;
    const QString title = settingText(s, "s_ttl");
    const engine::RecordView p = person.view();
    // Cuts or pads the value to the width of the target field, since a column of `perdata` need
    // not be as wide as the one it goes to.
    const auto copy = [&](const char* to, const char* from) -> Status {
        return r.setText(
            QString::fromLatin1(to),
            text::fitBytes(
                p.field(QString::fromLatin1(from)),
                r.layout().field(r.layout().indexOf(QString::fromLatin1(to))).def.width));
    };
    LUMHOLD_TRY(r.setText(u"a31", wanted));
    LUMHOLD_TRY(r.setText(u"a1", big5(text::trimBlanks(settingText(s, "s_ttlno")))));
    LUMHOLD_TRY(copy("a4", "p_name"));
    LUMHOLD_TRY(copy("a3", "p_id"));
    // Both codes hang on one character in the title. Without readable settings the title is empty
    // and they become "11" and "1".
    LUMHOLD_TRY(r.setText(u"a35", title.contains(u'私') ? "21" : "11"));
    LUMHOLD_TRY(r.setText(u"a2", title.contains(u'進') ? "2" : "1"));
    LUMHOLD_TRY(copy("a5", "p_padd"));
    // Set for this county alone; with any other address `a0` keeps what the row had.
    if (decoded(r.view().field(u"a5")).contains(QStringLiteral("台北縣"))) {
        LUMHOLD_TRY(r.setText(u"a0", "F"));
    }
    LUMHOLD_TRY(copy("a6", "p_add"));
    LUMHOLD_TRY(copy("a8", "p_ptel"));
    LUMHOLD_TRY(copy("a11", "p_tel"));
    LUMHOLD_TRY(copy("a18", "p_pname"));
    LUMHOLD_TRY(copy("a20", "p_ptel"));
    LUMHOLD_TRY(copy("a22", "p_rela"));
    LUMHOLD_TRY(r.setNumber(u"case", 1));
    LUMHOLD_TRY(r.setText(u"a39", "0"));

    Cursor& reg = *ws_.cursor(u"studata");
    LUMHOLD_TRY(reg.setOrder(u"studata"));
    Result<bool> registered = reg.seek(studentNumber);
    if (!registered) {
        return registered.status();
    }
    // A student without a register row is still filled in; `a30`, `a3031` and `a13` then keep what
    // they had.
    if (*registered) {
        const engine::Record row = reg.table().copyRecord(reg.recno());
        const QByteArray dept = row.view().field(u"st_dept").toByteArray();
        Result<QByteArray> name = lib::FdDept(ws_, dept);
        if (!name) {
            return name.status();
        }
        LUMHOLD_TRY(r.setText(u"a30", text::fitBytes(*name, 15)));
        LUMHOLD_TRY(r.setText(u"a3031", text::fitBytes(dept, 15)));
        // The registrar's year has two characters: 13 is ROC 113, 90 is ROC 90.
        const int entry = text::fullRocYear(
            int(text::trimBlanks(decoded(row.view().field(u"st_year"))).toDouble()));
        // June of the second year after entry: 13 is read as 113 and gives "11506", 90 gives
        // "09206". The padding to three digits keeps the year at a fixed place for
        // copyPreviousTerm().
        LUMHOLD_TRY(r.setText(
            u"a13",
            (QStringLiteral("%1").arg(entry + 2, 3, 10, QLatin1Char('0')) + QStringLiteral("06"))
                .toLatin1()));
    }
    LUMHOLD_TRY(c.goTo(current));
    LUMHOLD_TRY(c.replace(r));
    LUMHOLD_TRY(ws_.select(kApplications));
    LUMHOLD_TRY(ws_.flush());
    return Filled::Filled;
}

// The length decides: "9206" is refused and "09206" passes. copyPreviousTerm() reads the year by
// position, which a missing leading zero would shift.
bool Loan::checkGraduation(const QString& typed) {
    if (text::trimBlanks(typed).size() < 5) {
        ui_.stop(lib::kBoxTitle, loanText::kGraduationExample);
        return false;
    }
    return true;
}

// Works in two passes. The rows of the earlier term first go into the work table without their
// term, then from there into `minbank` under the present one, so the reading of `minbank` is over
// before rows are added to it.
Result<std::optional<int>> Loan::copyPreviousTerm() {
    Cursor& work = *ws_.cursor(kWork);
    // The second pass takes every row of the work table, so rows left by an earlier copy would be
    // added again.
    LUMHOLD_TRY(work.source().zap());
    const lib::TermKeys& term = lib::session().term;
    const bool first = term.semester == 1;
    const QString question = QStringLiteral("您確定將") +
                             QString::number(first ? term.year - 1 : term.year) +
                             (first ? QStringLiteral("學年度下學期的資料複製一份至本學期")
                                    : QStringLiteral("學年度上學期的資料複製一份至本學期"));
    if (!ui_.askYesNo(lib::kBoxTitle, question)) {
        return std::optional<int>();
    }
    // In the first semester of 113 the source is the second semester of 112; in the second
    // semester of 113 it is the first of the same year. The key is the loan year followed by the
    // semester, as termKey is built below.
    const QByteArray source = (first ? mb::loanYear(term.year - 1) + QStringLiteral("2")
                                     : loanYear() + QStringLiteral("1"))
                                  .toLatin1();

    Cursor& c = applications();
    // The students who have an application this term already.
    std::set<QByteArray> have;
    {
        // Has to be read while the filter is still on, since the filter is what limits these rows
        // to the present term.
        Result<std::vector<RecNo>> rows = c.rows();
        if (!rows) {
            return rows.status();
        }
        for (RecNo n : *rows) {
            have.insert(c.table().record(n).field(u"a31").toByteArray());
        }
    }
    // With the filter on, rows() would give the present term alone and no row would match the
    // source.
    c.clearFilter();
    LUMHOLD_TRY(c.setOrder(QString::fromLatin1(mb::kTagStudent)));
    Result<std::vector<RecNo>> all = c.rows();
    if (!all) {
        (void)restrictToTerm();
        return all.status();
    }
    QStringList skipped;
    const QByteArray year2 = term.gvaryear.toLatin1();
    for (RecNo n : *all) {
        const engine::RecordView r = c.table().record(n);
        const QByteArray termKey =
            r.field(u"a33").toByteArray().trimmed() + r.field(u"a34").toByteArray();
        if (termKey != source) {
            continue;
        }
        const QByteArrayView graduation = r.field(u"a13");
        // A second-semester row with "11306" has "13" as its second and third characters; when
        // `gvaryear` is "13" too, the student left that June and is not copied. Rows of a first
        // semester pass, as the school year is still running.
        if (graduation.size() >= 3 && graduation.sliced(1, 2) == year2 && r.field(u"a34") == "2") {
            continue;  // graduated by now
        }
        const QByteArray student = r.field(u"a31").toByteArray();
        // Blank student numbers cannot tell students apart, so such rows are copied without this
        // check.
        if (!student.trimmed().isEmpty() && have.count(student) != 0) {
            skipped << decoded(student).trimmed();
            continue;
        }
        engine::Record copy = work.blankRecord();
        for (int f = 0; f < c.layout().fieldCount(); ++f) {
            const QString name = c.layout().field(f).def.name.toLower();
            // These stay blank in the work table; the second pass sets `a33` and `a34` to the
            // present term.
            if (name == u"a33" || name == u"a34" || name == u"a15" || name == u"a32") {
                continue;
            }
            // Fields are copied by position in both passes, so `minbank` and the work table need
            // the same fields in the same order.
            LUMHOLD_TRY(copy.setRaw(f, r.field(f)));
        }
        Result<RecNo> added = work.append(copy);
        if (!added) {
            return added.status();
        }
        // A second row of the same student in the source term now counts as a duplicate: it is
        // skipped and named in the box.
        if (!student.trimmed().isEmpty()) {
            have.insert(student);
        }
    }
    int count = 0;
    Result<std::vector<RecNo>> copies = work.rows();
    if (!copies) {
        return copies.status();
    }
    for (RecNo n : *copies) {
        engine::Record r = work.table().copyRecord(n);
        engine::Record row = c.blankRecord();
        for (int f = 0; f < r.layout().fieldCount(); ++f) {
            LUMHOLD_TRY(row.setRaw(f, r.view().field(f)));
        }
        LUMHOLD_TRY(row.setText(u"a33", loanYear().toLatin1()));
        LUMHOLD_TRY(row.setText(u"a34", term.gvarul.toLatin1()));
        Result<RecNo> added = c.append(row);
        if (!added) {
            return added.status();
        }
        ++count;
    }
    ui_.message({lib::kBoxTitle, lib::Icon::Information, lib::Buttons::YesNo,
                 loanText::kCopied.arg(count)});
    if (!skipped.isEmpty()) {
        ui_.info(lib::kBoxTitle, loanText::kCopySkipped + skipped.join(QStringLiteral("、")));
    }
    Cursor& sum = summary();
    LUMHOLD_TRY(sum.first());
    if (!sum.eof()) {
        // The export keeps the number of applications and their total here; both are out of date
        // once rows are added.
        LUMHOLD_TRY(sum.replaceNumber(u"s7", 0));
        LUMHOLD_TRY(sum.replaceNumber(u"s8", 0));
    }
    // The filter goes back on before first(), so the cursor ends on an application of the present
    // term.
    LUMHOLD_TRY(restrictToTerm());
    LUMHOLD_TRY(c.first());
    LUMHOLD_TRY(ws_.select(kApplications));
    LUMHOLD_TRY(ws_.flush());
    return std::optional<int>(count);
}

// Converts each address on its own, so one of a student's two may be changed while the other is
// refused. Characters already in full width stay, so a second run changes nothing more.
Status Loan::fullWidthAddresses() {
    Cursor& c = applications();
    const engine::Cursor::Position at = c.position();
    Result<std::vector<RecNo>> rows = c.rows();
    if (!rows) {
        return rows.status();
    }
    QStringList refused;
    for (RecNo n : *rows) {
        LUMHOLD_TRY(c.goTo(n));
        for (const char16_t* field : {u"a5", u"a6"}) {
            const QString wide = fullWidth(text::trimBlanks(decoded(c.current().field(field))));
            Result<QByteArray> bytes = text::encodeBig5(wide);
            if (!bytes) {
                continue;  // a stored text that is no Big5: left as it is
            }
            // The limit counts Big5 bytes, and a converted digit takes two where it took one:
            // "12-3" grows from 4 bytes to 8.
            if (bytes->size() > data::kAddressWidth) {
                refused << decoded(c.current().field(u"a31")).trimmed() + QLatin1Char(' ') + wide;
                continue;
            }
            LUMHOLD_TRY(c.replaceText(field, *bytes));
        }
    }
    // The loop moved the cursor from row to row; this returns it to the application that was
    // current before.
    c.restore(at);
    LUMHOLD_TRY(ws_.flush());
    if (!refused.isEmpty()) {
        ui_.stop(lib::kBoxTitle,
                 loanText::kAddressTooLong + QLatin1Char('\n') + refused.join(QLatin1Char('\n')));
    }
    return {};
}

}  // namespace lumhold::services
