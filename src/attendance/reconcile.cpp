#include "attendance/reconcile.h"

#include "attendance/tables.h"
#include "data/absence.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "lib/session.h"
#include "text/big5.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace lumhold::attendance {

namespace ab = data::absence;
using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

QString reconcileText::askDelete(const QString& number, std::size_t count) {
    return QStringLiteral("學號：%1有%2筆學號和班級代碼(座號)不一致!\n是否要將這些錯誤刪除")
        .arg(number)
        .arg(static_cast<qulonglong>(count));
}

QString reconcileText::studentsReport(std::size_t students) {
    return QStringLiteral("共處理%1位有錯誤資料的學生").arg(static_cast<qulonglong>(students), 5);
}

QString reconcileText::fieldsReport(std::size_t fields) {
    return QStringLiteral("共更正%1筆資料").arg(static_cast<qulonglong>(fields), 4);
}

QString reconcileText::twoClassesNote(const QStringList& numbers) {
    return QStringLiteral("下列學生同時編在兩個班級，其出缺勤紀錄未刪除：\n") +
           numbers.join(QStringLiteral("、"));
}

namespace {

// A seat row of a listed class.
struct SeatRow {
    QByteArray number;  // sc_stno, 8
    QByteArray seat;    // sc_clno, 3
    QByteArray class5;  // 5
};

void note(lib::Ui& ui, const QString& text) {
    ui.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, text});
}

// Every seat row of the classes the list shows, class by class in the list's order and
// by student number within a class; the seat list's order, filter and row stay.
Result<std::vector<SeatRow>> listedSeats(engine::Workspace& ws, basedata::ClassMarkSelector& sel) {
    const QString semester = lib::session().term.gvarul;
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> classes, sel.rows());
    LUMHOLD_TRY_ASSIGN(Cursor * classCursor, sel.classes());
    const int clNoField = classCursor->fieldIndex(u"cl_no");
    std::vector<QByteArray> codes;
    for (RecNo n : classes) {
        codes.push_back(classCursor->table().record(n).field(clNoField).toByteArray());
    }
    LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws, seatTableDef(semester)));
    data::KeepCursorState keep(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    const int noField = seats->fieldIndex(u"sc_no");
    const int numberField = seats->fieldIndex(u"sc_stno");
    const int seatField = seats->fieldIndex(u"sc_clno");
    std::vector<SeatRow> out;
    for (const QByteArray& clNo : codes) {
        LUMHOLD_TRY_ASSIGN(bool found, seats->seek(clNo));
        (void)found;
        while (!seats->eof()) {
            const engine::RecordView r = seats->current();
            if (r.field(noField) != clNo) {
                break;
            }
            out.push_back({r.field(numberField).toByteArray(), r.field(seatField).toByteArray(),
                           text::midBytes(clNo, 2, data::kClass5Width)});
            LUMHOLD_TRY(seats->next());
        }
    }
    return out;
}

// The student numbers that stand in the seat lists of two or more classes of the term.
Result<std::set<QByteArray>> inTwoClasses(engine::Workspace& ws) {
    const lib::TermKeys& term = lib::session().term;
    LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws, seatTableDef(term.gvarul)));
    data::KeepCursorState keep(*seats);
    seats->clearFilter();
    const int noField = seats->fieldIndex(u"sc_no");
    const int numberField = seats->fieldIndex(u"sc_stno");
    const QByteArray year = term.gvaryear.toLatin1();
    const QByteArray semester = term.gvarul.toLatin1();
    std::map<QByteArray, std::set<QByteArray>> classesOf;
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, seats->rows());
    for (RecNo n : rows) {
        const engine::RecordView r = seats->table().record(n);
        const QByteArray clNo = r.field(noField).toByteArray();
        if (!clNo.startsWith(year) || !clNo.endsWith(semester)) {
            continue;
        }
        classesOf[r.field(numberField).toByteArray()].insert(clNo);
    }
    std::set<QByteArray> out;
    for (const auto& [number, classes] : classesOf) {
        if (classes.size() > 1) {
            out.insert(number);
        }
    }
    return out;
}

// The attendance records of one student number, in the order of the tag `absence`.
Result<std::vector<RecNo>> recordsOf(Cursor& absence, const QByteArray& number) {
    LUMHOLD_TRY(absence.setOrder(QString::fromLatin1(ab::kTagStudentDate)));
    std::vector<RecNo> out;
    LUMHOLD_TRY_ASSIGN(bool found, absence.seek(number));
    (void)found;
    const int numberField = absence.fieldIndex(u"ab_stno");
    while (!absence.eof() && absence.current().field(numberField) == number) {
        out.push_back(absence.recno());
        LUMHOLD_TRY(absence.next());
    }
    return out;
}

Result<Cursor*> absenceCursor(engine::Workspace& ws) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, ab::table()));
    c->clearFilter();
    return c;
}

// Ends a run that wrote: one flush, the attendance table without selection and back in
// its stored order; the first failure wins.
Status finish(engine::Workspace& ws, Cursor* absence, Status s) {
    const Status flushed = ws.flush();
    if (absence != nullptr) {
        absence->clearFilter();
        (void)absence->setOrder(QString());
        (void)absence->first();
    }
    return s.ok() ? flushed : s;
}

}  // namespace

Result<std::unique_ptr<RosterReconcile>> RosterReconcile::open(engine::Workspace& ws,
                                                               lib::Ui& ui) {
    std::unique_ptr<RosterReconcile> r(new RosterReconcile(ws, ui));
    LUMHOLD_TRY(absenceCursor(ws).status());
    LUMHOLD_TRY(data::use(ws, seatTableDef(lib::session().term.gvarul)).status());
    LUMHOLD_TRY_ASSIGN(r->selector_, basedata::ClassMarkSelector::open(ws));
    return r;
}

Result<std::size_t> RosterReconcile::deleteMismatches(Asking asking) {
    Result<std::vector<SeatRow>> seats = listedSeats(ws_, *selector_);
    if (!seats) {
        return lib::showFailure(ui_, seats.status());
    }
    Result<std::set<QByteArray>> twice = inTwoClasses(ws_);
    if (!twice) {
        return lib::showFailure(ui_, twice.status());
    }
    Result<Cursor*> opened = absenceCursor(ws_);
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const int classField = c.fieldIndex(u"ab_clno");
    const int seatField = c.fieldIndex(u"ab_no");
    std::size_t students = 0;
    QStringList leftAlone;
    Status s;
    for (const SeatRow& row : *seats) {
        if (twice->count(row.number) != 0) {
            const QString n = QString::fromLatin1(row.number);
            if (!leftAlone.contains(n)) {
                leftAlone << n;
            }
            continue;
        }
        Result<std::vector<RecNo>> records = recordsOf(c, row.number);
        if (!records) {
            s = records.status();
            break;
        }
        std::vector<RecNo> wrong;
        for (RecNo n : *records) {
            const engine::RecordView r = c.table().record(n);
            if (r.field(seatField) != row.seat || r.field(classField) != row.class5) {
                wrong.push_back(n);
            }
        }
        if (wrong.empty()) {
            continue;
        }
        if (asking == Asking::PerStudent &&
            !ui_.askYesNo(lib::kBoxTitle,
                          reconcileText::askDelete(QString::fromLatin1(row.number), wrong.size()),
                          lib::Icon::Information)) {
            continue;
        }
        for (RecNo n : wrong) {
            s = c.goTo(n);
            if (s.ok()) {
                s = c.deleteCurrent();
            }
            if (!s.ok()) {
                break;
            }
        }
        if (!s.ok()) {
            break;
        }
        ++students;
    }
    s = finish(ws_, &c, s);
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    if (asking == Asking::Never) {
        note(ui_, reconcileText::studentsReport(students));
    }
    if (!leftAlone.isEmpty()) {
        note(ui_, reconcileText::twoClassesNote(leftAlone));
    }
    return students;
}

Result<std::size_t> RosterReconcile::rekeyByStudent() {
    Result<std::vector<SeatRow>> seats = listedSeats(ws_, *selector_);
    if (!seats) {
        return lib::showFailure(ui_, seats.status());
    }
    Result<Cursor*> opened = absenceCursor(ws_);
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const int classField = c.fieldIndex(u"ab_clno");
    const int seatField = c.fieldIndex(u"ab_no");
    std::size_t fields = 0;
    Status s;
    for (const SeatRow& row : *seats) {
        Result<std::vector<RecNo>> records = recordsOf(c, row.number);
        if (!records) {
            s = records.status();
            break;
        }
        for (RecNo n : *records) {
            const engine::RecordView r = c.table().record(n);
            const bool seatDiffers = r.field(seatField) != row.seat;
            const bool classDiffers = r.field(classField) != row.class5;
            if (!seatDiffers && !classDiffers) {
                continue;
            }
            s = c.goTo(n);
            Result<engine::Record> rec = s.ok() ? c.edit() : Result<engine::Record>(s);
            s = rec.status();
            if (s.ok() && seatDiffers) {
                s = rec->setText(u"ab_no", row.seat);
                fields += s.ok() ? 1 : 0;
            }
            if (s.ok() && classDiffers) {
                s = rec->setText(u"ab_clno", row.class5);
                fields += s.ok() ? 1 : 0;
            }
            if (s.ok()) {
                s = c.replace(*rec);
            }
            if (!s.ok()) {
                break;
            }
        }
        if (!s.ok()) {
            break;
        }
    }
    s = finish(ws_, &c, s);
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    note(ui_, reconcileText::fieldsReport(fields));
    return fields;
}

Result<std::size_t> RosterReconcile::rekeyBySeat() {
    Result<std::vector<SeatRow>> seats = listedSeats(ws_, *selector_);
    if (!seats) {
        return lib::showFailure(ui_, seats.status());
    }
    Result<Cursor*> opened = absenceCursor(ws_);
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const int classField = c.fieldIndex(u"ab_clno");
    const int seatField = c.fieldIndex(u"ab_no");
    const int numberField = c.fieldIndex(u"ab_stno");
    std::size_t fields = 0;
    Status s = c.setOrder(QString());
    // The records by class and seat, read once.
    std::map<std::pair<QByteArray, QByteArray>, std::vector<RecNo>> bySeat;
    if (s.ok()) {
        Result<std::vector<RecNo>> all = c.rows();
        s = all.status();
        if (s.ok()) {
            for (RecNo n : *all) {
                const engine::RecordView r = c.table().record(n);
                bySeat[{r.field(classField).toByteArray(), r.field(seatField).toByteArray()}]
                    .push_back(n);
            }
        }
    }
    for (const SeatRow& row : *seats) {
        if (!s.ok()) {
            break;
        }
        const auto found = bySeat.find({row.class5, row.seat});
        if (found == bySeat.end()) {
            continue;
        }
        for (RecNo n : found->second) {
            if (c.table().record(n).field(numberField) == row.number) {
                continue;
            }
            s = c.goTo(n);
            if (s.ok()) {
                s = c.replaceText(u"ab_stno", row.number);
            }
            if (!s.ok()) {
                break;
            }
            ++fields;
        }
    }
    s = finish(ws_, &c, s);
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    note(ui_, reconcileText::fieldsReport(fields));
    return fields;
}

Status RosterReconcile::close() {
    return selector_->lift();
}

}  // namespace lumhold::attendance
