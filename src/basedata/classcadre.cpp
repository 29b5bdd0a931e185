/*
 * Gives posts to seat rows or takes them away, rewrites class head counts, and turns the term's
 * cadre list into a printed sheet. The cursors belong to the workspace and are shared with open
 * forms, so order, filter and position are handled with care around the reads and writes. The seat
 * table is reached through one helper that chooses it by semester and then selects the former
 * current table again. Printing runs from the template callback through cadreList, which collects
 * plain text lines, to fillCadreList, which touches only the sheet.
 */
#include "basedata/classcadre.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/student.h"
#include "data/stutask.h"
#include "lib/utility.h"
#include "lib/utility_tables.h"
#include "text/big5.h"

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace {

// Puts a cursor's order, filter and position back when the work on it ends.
Result<Cursor*> seatTable(engine::Workspace& ws, const lib::TermKeys& term) {
    // Opening a table may change which one is current, so the earlier one is remembered and
    // selected again, even when the opening fails. Callers can then take the seat cursor without
    // disturbing code that relies on the current table.
    engine::Cursor* before = ws.current();
    Result<Cursor*> c = data::use(ws, data::seatTableFor(term.gvarul));
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    return c;
}

// Stored bytes as the sheet shows them: Big5 decoded, trailing blanks removed.
QString shown(QByteArrayView bytes) {
    // Bytes that do not decode as Big5 are shown as Latin-1, so a damaged field still appears on
    // the sheet instead of failing the list. Leading blanks are kept.
    Result<QString> t = text::decodeBig5(bytes);
    return text::trimBlanks(t ? *t : QString::fromLatin1(bytes), text::TrimSide::Right);
}

}  // namespace

Status setPost(engine::Workspace& ws, const lib::TermKeys& term, Cursor& seatView,
               const std::vector<RecNo>& viewRows, QByteArrayView post) {
    // An empty selection ends here, before the seat table is opened or anything is flushed.
    if (viewRows.empty()) {
        return {};
    }
    Result<Cursor*> seats = seatTable(ws, term);
    if (!seats) {
        return seats.status();
    }
    Cursor& sc = **seats;
    // Both cursors are moved below: the seat table by seeks, the view by goTo. The two guards put
    // them back on every way out, including the error returns.
    data::KeepCursorState keep(sc);
    data::KeepCursorState keepView(seatView);
    // A filter set by a form could hide the wanted row from the seek, and the seek needs the order
    // whose key is class plus student number.
    sc.clearFilter();
    if (Status s = sc.setOrder(QString::fromLatin1(data::seats::kTagClassStudent)); !s.ok()) {
        return s;
    }
    // Exactly one byte results: an empty post becomes a blank, which clears sc_task, and "AB"
    // becomes "A".
    const QByteArray code = QByteArray(post.data(), post.size()).leftJustified(1, ' ').left(1);
    for (RecNo n : viewRows) {
        if (Status s = seatView.goTo(n); !s.ok()) {
            return s;
        }
        // A record number that leaves the view at its end has no row to read a key from, so it is
        // skipped and the remaining rows still get the post.
        if (seatView.eof()) {
            continue;
        }
        const engine::RecordView row = seatView.current();
        const QByteArray key = data::scoulKey(row.field(u"sc_no"), row.field(u"sc_stno"));
        Result<bool> found = sc.seek(key);
        if (!found) {
            return found.status();
        }
        if (*found) {
            if (Status s = sc.replaceText(u"sc_task", code); !s.ok()) {
                return s;
            }
        }
    }
    // One flush covers all rows replaced in the loop; a failure above returns before reaching it.
    return ws.flush();
}

// Counts in one pass over the seat table and writes in a second pass over the classes, so there is
// no seat search per class. Seat rows with sc_no A, A, B give A 2 and B 1.
Status recountWithWithdrawn(engine::Workspace& ws, const lib::TermKeys& term, Cursor& classes) {
    Result<Cursor*> seats = seatTable(ws, term);
    if (!seats) {
        return seats.status();
    }
    Cursor& sc = **seats;
    // Every seat row counts, whatever filter a form has set on the seat table.
    std::map<QByteArray, int> counts;
    {
        // The inner block ends the guard's life before the class pass, so the seat table has its
        // filter and position back by then.
        data::KeepCursorState keep(sc);
        sc.clearFilter();
        Result<std::vector<RecNo>> rows = sc.rows();
        if (!rows) {
            return rows.status();
        }
        const int no = sc.fieldIndex(u"sc_no");
        for (RecNo n : *rows) {
            // The record is read by number without moving the cursor. The key is the raw field
            // bytes, so sc_no and cl_no have to match byte for byte, blanks included.
            ++counts[sc.table().record(n).field(no).toByteArray()];
        }
    }
    const QString numField =
        data::isFirstSemester(term.gvarul) ? QStringLiteral("cl_numu") : QStringLiteral("cl_numl");
    // The record numbers are collected before the first write, so the walk does not depend on the
    // cursor's movement while counts are replaced.
    Result<std::vector<RecNo>> list = classes.rows();
    if (!list) {
        return list.status();
    }
    for (RecNo n : *list) {
        if (Status s = classes.goTo(n); !s.ok()) {
            return s;
        }
        const QByteArray clNo = classes.current().field(u"cl_no").toByteArray();
        const auto it = counts.find(clNo);
        // A class without seat rows gets 0, which overwrites a count left from earlier.
        if (Status s = classes.replaceNumber(numField, it == counts.end() ? 0 : it->second);
            !s.ok()) {
            return s;
        }
    }
    if (Status s = classes.first(); !s.ok()) {
        return s;
    }
    return ws.flush();
}

Result<std::vector<Post>> postList(engine::Workspace& ws) {
    engine::Cursor* before = ws.current();
    Result<Cursor*> tasks = data::use(ws, data::stutask::kTable, data::stutask::kTag);
    // A failed opening is carried on as the status of rows, so the former table is selected again
    // before either failure is returned.
    Result<std::vector<RecNo>> rows =
        tasks ? (*tasks)->rows() : Result<std::vector<RecNo>>(tasks.status());
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    if (!rows) {
        return rows.status();
    }
    std::vector<Post> posts;
    for (RecNo n : *rows) {
        const engine::RecordView r = (*tasks)->table().record(n);
        // A code or title that cannot be decoded becomes an empty string and the post stays in the
        // list. Only the title is trimmed.
        posts.push_back({text::decodeBig5(r.field(u"tk_no")).valueOr(QString()),
                         text::decodeBig5(r.field(u"tk_name")).valueOr(QString()).trimmed()});
    }
    return posts;
}

Result<std::vector<CadreLine>> cadreList(engine::Workspace& ws, const lib::TermKeys& term,
                                         QByteArrayView post) {
    Result<Cursor*> seats = seatTable(ws, term);
    // Each opening runs only if the one before succeeded and otherwise passes its status along, so
    // the single check on tasks covers all four tables.
    Result<Cursor*> cls = seats ? data::use(ws, u"class") : Result<Cursor*>(seats.status());
    Result<Cursor*> per = cls ? data::use(ws, u"perdata") : Result<Cursor*>(cls.status());
    Result<Cursor*> tasks = per ? data::use(ws, u"stutask") : Result<Cursor*>(per.status());
    if (!tasks) {
        return tasks.status();
    }
    Cursor& sc = **seats;
    // The class names are those of the term's classes.
    const data::Term dataTerm{term.gvaryear, term.gvarul};
    // Term and field index are captured by value because this filter stays on the class table
    // after the function has returned.
    const int clNoField = (*cls)->fieldIndex(u"cl_no");
    (*cls)->setFilter([dataTerm, clNoField](const engine::RecordView& r) {
        return data::isInTerm(QString::fromLatin1(r.field(clNoField)), dataTerm);
    });
    if (Status s = (*cls)->setOrder(QString::fromLatin1(data::classes::kTagGradept)); !s.ok()) {
        return s;
    }
    if (Status s = (*tasks)->setOrder(QString::fromLatin1(data::stutask::kTag)); !s.ok()) {
        return s;
    }

    const QByteArray wanted = QByteArray(post.data(), post.size()).leftJustified(1, ' ').left(1);
    const int no = sc.fieldIndex(u"sc_no");
    const int task = sc.fieldIndex(u"sc_task");
    sc.setFilter([dataTerm, no, task, wanted](const engine::RecordView& r) {
        const QByteArrayView t = r.field(task);
        // For a wanted blank, a row with "3" passes and a row with a blank does not; for a wanted
        // "3", only "3" passes.
        const bool posted = wanted == " " ? t != QByteArrayView(" ") : t == wanted;
        return posted && data::isInTerm(QString::fromLatin1(r.field(no)), dataTerm);
    });
    if (Status s = sc.setOrder(QString::fromLatin1(data::seats::kTagClassStudent)); !s.ok()) {
        return s;
    }
    Result<std::vector<RecNo>> rows = sc.rows();
    // The record numbers are already held, so the filter can go before the result is checked, and
    // a failed read does not leave it behind.
    sc.clearFilter();
    if (!rows) {
        return rows.status();
    }

    Cursor& people = **per;
    // The seeks below need the number order and move the cursor, so the order and position found
    // here are saved for the end.
    const QString peopleOrder = people.order();
    const Cursor::Position peoplePosition = people.position();
    if (Status s = people.setOrder(QString::fromLatin1(data::perdata::kTagNumber)); !s.ok()) {
        return s;
    }
    std::vector<CadreLine> lines;
    // An error inside the loop is kept here and breaks out instead of returning, so that the
    // person table is restored first.
    Status failure;
    for (RecNo n : *rows) {
        const engine::RecordView r = sc.table().record(n);
        CadreLine line;
        const QByteArray clNo = r.field(no).toByteArray();
        const QByteArray stNo = r.field(u"sc_stno").toByteArray();
        const QByteArray code = r.field(task).toByteArray();
        const QByteArray quit = r.field(u"sc_quit").toByteArray();
        line.classCode = shown(clNo);
        line.studentNumber = shown(stNo);
        line.seat = shown(r.field(u"sc_clno"));
        line.withdrawn = quit == "Y";
        Result<QByteArray> name = lib::Fdcl_name(ws, clNo);
        Result<QByteArray> title = name ? lib::FdTask(ws, code) : Result<QByteArray>(name.status());
        // The three look-ups are chained like the openings above: once found holds a value, name
        // and title do too and may be dereferenced.
        Result<bool> found = title ? people.seek(stNo) : Result<bool>(title.status());
        if (!found) {
            failure = found.status();
            break;
        }
        line.className = shown(*name);
        line.post = shown(*title);
        // A student number missing from the person table still gets a line, with the placeholder
        // name; a name that exists but cannot be decoded is left empty.
        if (*found) {
            Result<QString> p = text::decodeBig5(people.current().field(u"p_name"));
            line.name = text::trimBlanks(p ? *p : QString());
        } else {
            line.name = cadreText::kUnknownName;
        }
        lines.push_back(std::move(line));
    }
    (void)people.setOrder(peopleOrder);
    people.restore(peoplePosition);
    if (!failure.ok()) {
        return failure;
    }
    return lines;
}

QString cadreListTitle(const lib::TermKeys& term) {
    return lib::NTCONVERT1(term.year) + QStringLiteral("學年度第") +
           text::trimBlanks(lib::NTCONVERT1(term.semester), text::TrimSide::Both,
                            text::Blanks::AsciiAndIdeographic) +
           cadreText::kTitleEnd;
}

Status fillCadreList(output::Spreadsheet& xl, const lib::TermKeys& term,
                     const std::vector<CadreLine>& lines) {
    if (lines.empty()) {
        return {};
    }
    if (Status s = xl.writeCell(1, 1, cadreListTitle(term)); !s.ok()) {
        return s;
    }
    int row = 3;
    for (const CadreLine& l : lines) {
        const QString cells[] = {l.classCode,
                                 l.className,
                                 l.studentNumber,
                                 l.seat,
                                 l.name,
                                 l.post,
                                 l.withdrawn ? cadreText::kWithdrawn : QString()};
        for (int c = 0; c < 7; ++c) {
            // Empty values are not written, so whatever the template holds in those cells stays.
            if (cells[c].isEmpty()) {
                continue;
            }
            if (Status s = xl.writeCell(row, c + 1, cells[c]); !s.ok()) {
                return s;
            }
        }
        ++row;
    }
    // The columns are fitted before the total is written, so the long total label has no part in
    // the width of column A.
    if (Status s = xl.fitColumns(QStringLiteral("a:g")); !s.ok()) {
        return s;
    }
    // After the loop row is the first free one: three students fill rows 3 to 5 and the total goes
    // to A6, with the count padded to "   3".
    return xl.writeCell(row, 1, cadreText::kTotal + QStringLiteral("%1").arg(int(lines.size()), 4));
}

lib::PrintEnd printCadreList(engine::Workspace& ws, const lib::TermKeys& term,
                             QByteArrayView post) {
    const QByteArray code(post.data(), post.size());
    return lib::runTemplatePrint(
        {lib::session().rootFolder, cadreText::kTemplate, lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            // The list is built inside the callback, not before the template look-up, because
            // ClassCadreWindow::print takes Cancelled to mean that no table was touched.
            Result<std::vector<CadreLine>> lines = cadreList(ws, term, code);
            if (!lines) {
                return lines.status();
            }
            return fillCadreList(xl, term, *lines);
        });
}

}  // namespace lumhold::basedata
