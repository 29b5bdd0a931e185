#include "attendance/chgabs.h"

#include "attendance/classlist.h"
#include "attendance/tables.h"
#include "data/absence.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "lib/session.h"
#include "text/big5.h"

namespace lumhold::attendance {

namespace ab = data::absence;
using engine::Cursor;
using text::Result;
using text::Status;

QString chgabsText::countReport(std::size_t count) {
    return QStringLiteral("共轉帳%1筆資料").arg(static_cast<qulonglong>(count), 4);
}

namespace {

int at(Side side) {
    return side == Side::Source ? 0 : 1;
}

data::Term currentTerm() {
    const lib::TermKeys& k = lib::session().term;
    return {k.gvaryear, k.gvarul};
}

}  // namespace

Result<std::unique_ptr<AbsenceTransfer>> AbsenceTransfer::open(engine::Workspace& ws,
                                                               lib::Ui& ui) {
    std::unique_ptr<AbsenceTransfer> t(new AbsenceTransfer(ws, ui));
    const data::Term term = currentTerm();
    LUMHOLD_TRY(data::use(ws, ab::table()).status());
    LUMHOLD_TRY(data::use(ws, seatTableDef(term.semester)).status());
    LUMHOLD_TRY_ASSIGN(t->classes_, termClasses(ws, term, WhichClasses::All));
    // The student lists show the seat view of the class the class table stands on.
    LUMHOLD_TRY(data::use(ws, classTableDef()).status());
    if (!t->classes_.empty()) {
        LUMHOLD_TRY_ASSIGN(t->students_,
                           studentsOfClass(ws, term.semester, t->classes_.front().clNo));
    }
    return t;
}

Status AbsenceTransfer::chooseClass(Side side, int index) {
    if (index < 0 || index >= static_cast<int>(classes_.size())) {
        return {};
    }
    const GridClass& k = classes_[static_cast<std::size_t>(index)];
    Result<std::vector<ListedStudent>> rows =
        studentsOfClass(ws_, currentTerm().semester, k.clNo);
    if (!rows) {
        return lib::showFailure(ui_, rows.status());
    }
    students_ = std::move(*rows);
    const QString clNo = text::decodeBig5(k.clNo).valueOr(QString::fromLatin1(k.clNo));
    classText_[at(side)] = clNo + QLatin1Char(' ') + k.name;
    return {};
}

void AbsenceTransfer::chooseStudent(Side side, int index) {
    if (index < 0 || index >= static_cast<int>(students_.size())) {
        return;
    }
    studentText_[at(side)] = students_[static_cast<std::size_t>(index)].text();
}

QString AbsenceTransfer::classText(Side side) const {
    return classText_[at(side)];
}

QByteArray AbsenceTransfer::studentText(Side side) const {
    return studentText_[at(side)];
}

Result<std::optional<std::size_t>> AbsenceTransfer::transfer() {
    if (!ui_.askYesNo(lib::kBoxTitle, chgabsText::kAsk, lib::Icon::Information)) {
        return std::optional<std::size_t>{};
    }
    auto refuse = [this](const QString& text) {
        ui_.stop(lib::kBoxTitle, text);
        return std::optional<std::size_t>{};
    };
    const QByteArray fromClass =
        text::trimBlankBytes(*text::encodeBig5(classText_[0].mid(2, data::kClass5Width)));
    if (fromClass.isEmpty()) {
        return refuse(chgabsText::kNoSourceClass);
    }
    const QByteArray fromSeat = text::trimBlankBytes(text::midBytes(studentText_[0], 8, 3));
    if (fromSeat.isEmpty()) {
        return refuse(chgabsText::kNoSourceSeat);
    }
    const QByteArray toClass =
        text::trimBlankBytes(*text::encodeBig5(classText_[1].mid(2, data::kClass5Width)));
    if (toClass.isEmpty()) {
        return refuse(chgabsText::kNoTargetClass);
    }
    const QByteArray toNumber = text::fitBytes(text::leftBytes(studentText_[1], 8), 8);
    const QByteArray toSeat = text::trimBlankBytes(text::midBytes(studentText_[1], 8, 3));
    if (toSeat.isEmpty()) {
        return refuse(chgabsText::kNoTargetSeat);
    }

    Result<Cursor*> opened = data::use(ws_, ab::table());
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const int classField = c.fieldIndex(u"ab_clno");
    const int seatField = c.fieldIndex(u"ab_no");
    const QByteArray sourceClass = text::fitBytes(fromClass, data::kClass5Width);
    const engine::RecordPredicate filter = c.filter();
    c.clearFilter();
    std::size_t moved = 0;
    Status s;
    Result<std::vector<engine::RecNo>> rows =
        c.rows();  // every record; the selection is tested on each
    if (!rows) {
        s = rows.status();
    } else {
        for (engine::RecNo n : *rows) {
            const engine::RecordView r = c.table().record(n);
            if (r.field(classField) != sourceClass ||
                text::trimBlankBytes(r.field(seatField)) != fromSeat) {
                continue;
            }
            s = c.goTo(n);
            if (s.ok()) {
                Result<engine::Record> rec = c.edit();
                s = rec.status();
                if (s.ok()) {
                    s = rec->setText(u"ab_clno", toClass);
                }
                if (s.ok()) {
                    s = rec->setText(u"ab_no", toSeat);
                }
                if (s.ok()) {
                    s = rec->setText(u"ab_stno", toNumber);
                }
                if (s.ok()) {
                    s = c.replace(*rec);
                }
            }
            if (!s.ok()) {
                break;
            }
            ++moved;
        }
    }
    const Status flushed = ws_.flush();
    if (s.ok()) {
        s = flushed;
    }
    c.setFilter(filter);
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                 chgabsText::countReport(moved)});
    return std::optional<std::size_t>(moved);
}

}  // namespace lumhold::attendance
