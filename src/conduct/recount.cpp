#include "conduct/recount.h"

#include "basedata/clmarksel.h"
#include "conduct/tally.h"
#include "data/absence.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/dscou.h"
#include "data/weekday.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <cmath>

namespace lumhold::conduct {

namespace {

using engine::Cursor;
using engine::RecNo;
using text::Status;

// The worksheet rows of a class, whatever filter a form left on the table.
text::Result<std::vector<RecNo>> classRows(Cursor& sheet, QByteArrayView clNo) {
    LUMHOLD_TRY(sheet.setOrder(QString::fromLatin1(data::dscou::kTagClassStudent)));
    const QByteArray key = text::fitBytes(clNo, 8);
    std::vector<RecNo> out;
    LUMHOLD_TRY(sheet.seek(key));
    while (!sheet.eof() && sheet.current().field(u"ds_no") == key) {
        out.push_back(sheet.recno());
        LUMHOLD_TRY(sheet.next());
    }
    return out;
}

// Every live row of a student in a table ordered by a tag that begins with the student
// number.
template <typename F>
Status eachRowOfStudent(Cursor& c, QByteArrayView stno, QStringView field, F&& f) {
    LUMHOLD_TRY(c.seek(stno));
    while (!c.eof() && c.current().field(field) == stno) {
        f(c.current());
        LUMHOLD_TRY(c.next());
    }
    return Status();
}

QDate dateOf(const engine::RecordView& row, QStringView field) {
    const int i = row.layout().indexOf(field);
    if (i < 0) {
        return {};
    }
    auto d = row.date(i);
    return d ? *d : QDate();
}

}  // namespace

QString recountText::askMarkedAwards(const QDate& cutoff) {
    return QStringLiteral("您確定要重新統計本學期有作記號的所有班級\n並且以") +
           text::dateKeyText(cutoff) + QStringLiteral("為本學期的(輸入日期)載止日?");
}

QByteArray settingDigits(double value, int width) {
    if (!std::isfinite(value) || value < 0) {
        return QByteArray(width, ' ');
    }
    const QByteArray digits = QByteArray::number(static_cast<long long>(std::round(value)));
    return digits.size() > width ? QByteArray(width, ' ') : digits.rightJustified(width, ' ');
}

text::Result<std::vector<QByteArray>> markedRunningClasses(engine::Workspace& ws,
                                                           const data::Term& term) {
    LUMHOLD_TRY_ASSIGN(Cursor* const classCursor, data::use(ws, data::classes::kTable));
    Cursor& classes = *classCursor;
    data::KeepCursorState keep(classes);
    classes.clearFilter();
    LUMHOLD_TRY(classes.refresh());
    LUMHOLD_TRY(classes.setOrder(QString::fromLatin1(data::classes::kTagGradept)));
    std::vector<QByteArray> out;
    LUMHOLD_TRY(classes.first());
    while (!classes.eof()) {
        const engine::RecordView r = classes.current();
        if (basedata::classShows(r, basedata::ClassLimit::Ticked, term)) {
            out.push_back(r.field(u"cl_no").toByteArray());
        }
        LUMHOLD_TRY(classes.next());
    }
    return out;
}

text::Result<std::optional<QDate>> weekSaturday(engine::Workspace& ws, const data::Term& term,
                                                int week) {
    LUMHOLD_TRY_ASSIGN(Cursor* const calendar, data::use(ws, data::weekday::table()));
    data::KeepCursorState keep(*calendar);
    calendar->clearFilter();
    LUMHOLD_TRY(calendar->refresh());
    LUMHOLD_TRY(calendar->setOrder(QString::fromLatin1(data::weekday::kTag)));
    LUMHOLD_TRY_ASSIGN(const bool found,
                       calendar->seek(data::weekday::weekKey(term.year, term.semester, week)));
    if (!found) {
        return std::optional<QDate>();
    }
    const QDate saturday = dateOf(calendar->current(), data::weekday::dateField(6));
    if (!saturday.isValid()) {
        return std::optional<QDate>();
    }
    return std::optional<QDate>(saturday);
}

text::Result<int> recountAttendance(engine::Workspace& ws, const data::Term& term,
                                    const std::vector<QByteArray>& classes,
                                    const AttendanceRecount& how) {
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor,
                       data::use(ws, data::dscou::tableFor(term.semester)));
    LUMHOLD_TRY_ASSIGN(Cursor* const absenceCursor, data::use(ws, data::absence::table()));
    Cursor& sheet = *sheetCursor;
    Cursor& absence = *absenceCursor;
    data::KeepCursorState keepSheet(sheet);
    data::KeepCursorState keepAbsence(absence);
    sheet.clearFilter();
    absence.clearFilter();
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, sheet.source().lockBatch());
    LUMHOLD_TRY(absence.refresh());
    LUMHOLD_TRY(absence.setOrder(QString::fromLatin1(data::absence::kTagStudentDate)));

    int written = 0;
    for (const QByteArray& clNo : classes) {
        LUMHOLD_TRY_ASSIGN(const std::vector<RecNo> rows, classRows(sheet, clNo));
        for (RecNo n : rows) {
            LUMHOLD_TRY(sheet.goTo(n));
            const QByteArray stno = sheet.current().field(u"ds_stno").toByteArray();
            AttendanceTally tally{};
            LUMHOLD_TRY(eachRowOfStudent(absence, stno, u"ab_stno", [&](const engine::RecordView& r) {
                const QDate d = dateOf(r, u"ab_date");
                if (d.isValid() && d <= how.endDate) {
                    addAttendance(tally, r, how.periods, how.countFlagLowering);
                }
            }));
            LUMHOLD_TRY(sheet.goTo(n));
            LUMHOLD_TRY_ASSIGN(engine::Record rec, sheet.edit());
            const auto& fields = data::dscou::absenceFields();
            for (std::size_t k = 0; k < fields.size(); ++k) {
                LUMHOLD_TRY_ASSIGN(const QByteArray text,
                                   data::dscou::countText(tally[k], data::dscou::kCountWidth));
                LUMHOLD_TRY(rec.setText(fields[k], text));
            }
            LUMHOLD_TRY(rec.setText(u"ds_xabs", fullAttendance(tally) ? how.fullBonus.left(1)
                                                                       : QByteArray()));
            LUMHOLD_TRY(sheet.replace(rec));
            ++written;
        }
    }
    LUMHOLD_TRY(ws.flush());
    return written;
}

text::Result<int> recountAwards(engine::Workspace& ws, const data::Term& term,
                                const std::vector<QByteArray>& classes, const AwardRecount& how) {
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor,
                       data::use(ws, data::dscou::tableFor(term.semester)));
    LUMHOLD_TRY_ASSIGN(Cursor* const awrecCursor, data::use(ws, data::awrec::kTable));
    Cursor& sheet = *sheetCursor;
    Cursor& awrec = *awrecCursor;
    data::KeepCursorState keepSheet(sheet);
    data::KeepCursorState keepAwrec(awrec);
    sheet.clearFilter();
    awrec.clearFilter();
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, sheet.source().lockBatch());
    LUMHOLD_TRY(awrec.refresh());
    LUMHOLD_TRY(awrec.setOrder(QString::fromLatin1(data::awrec::kTagStudentSheet)));
    const QByteArray yrul = term.yrul().toLatin1();
    const QByteArray probationMemo = data::dscou::probationRemarkBytes();

    int written = 0;
    for (const QByteArray& clNo : classes) {
        const QByteArray class5 = clNo.mid(2, data::kClass5Width);
        LUMHOLD_TRY_ASSIGN(const std::vector<RecNo> rows, classRows(sheet, clNo));
        for (RecNo n : rows) {
            LUMHOLD_TRY(sheet.goTo(n));
            const QByteArray stno = sheet.current().field(u"ds_stno").toByteArray();
            const QByteArray memo = sheet.current().field(u"ds_memo").toByteArray();
            int openProbation = 0;
            AwardTally tally;
            LUMHOLD_TRY(eachRowOfStudent(awrec, stno, u"a_stno", [&](const engine::RecordView& r) {
                if (data::awrec::isOpenProbation(r)) {
                    ++openProbation;
                }
                if (!data::awrec::isOfTerm(r.field(u"a_no"), yrul) ||
                    text::trimBlankBytes(r.field(u"a_clnano")) != class5) {
                    return;
                }
                if (how.cutoff.has_value()) {
                    const QDate entered = dateOf(r, u"a_ddate");
                    if (!entered.isValid() || entered > *how.cutoff) {
                        return;
                    }
                }
                if (how.leaveOutReformed &&
                    data::awrec::isReformed(data::awrec::cancelDate(r))) {
                    return;
                }
                addAwards(tally, r);
            }));
            LUMHOLD_TRY(sheet.goTo(n));
            LUMHOLD_TRY_ASSIGN(engine::Record rec, sheet.edit());
            if (openProbation > 0 && !data::dscou::hasLeft(memo)) {
                LUMHOLD_TRY(rec.setText(u"ds_bas", how.probationBase.left(data::dscou::kBaseWidth)));
                LUMHOLD_TRY(rec.setText(u"ds_memo", probationMemo));
            }
            for (std::size_t k = 0; k < 3; ++k) {
                LUMHOLD_TRY_ASSIGN(const QByteArray aw,
                                   data::dscou::countText(tally.rewards[k], data::dscou::kTotalWidth));
                LUMHOLD_TRY_ASSIGN(
                    const QByteArray pu,
                    data::dscou::countText(tally.punishments[k], data::dscou::kTotalWidth));
                LUMHOLD_TRY(rec.setText(data::dscou::rewardFields()[k], aw));
                LUMHOLD_TRY(rec.setText(data::dscou::punishmentFields()[k], pu));
            }
            LUMHOLD_TRY(sheet.replace(rec));
            ++written;
        }
    }
    LUMHOLD_TRY(ws.flush());
    return written;
}

}  // namespace lumhold::conduct
