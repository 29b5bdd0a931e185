#include "conduct/dscoxlst.h"

#include "data/absence.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "data/awrec.h"
#include "data/cursor_state.h"
#include "lib/utility.h"
#include "text/big5.h"

namespace lumhold::conduct {

using basedata::lists::CellWriter;
using text::Result;
using text::Status;

QString slipTemplate(bool withCounts) {
    return withCounts ? QStringLiteral("dscoxlsA.xltx") : QStringLiteral("dscoxlst.xltx");
}

QString slipTitle(const lib::TermKeys& term, const QString& className) {
    return lib::NTCONVERT1(term.year) + QStringLiteral("學年度第") + lib::NTCONVERT1(term.semester) +
           QStringLiteral("學期導師加減分、評語回條(班級：<") + className + QStringLiteral(">)");
}

Result<SlipCounts> slipCounts(engine::Workspace& ws, QByteArrayView studentNumber,
                              const QDate& end, QByteArrayView yrul) {
    SlipCounts out;
    const QByteArray st = text::fitBytes(studentNumber, data::kStudentNumberWidth);
    {
        LUMHOLD_TRY_ASSIGN(engine::Cursor * ab, data::use(ws, data::absence::kTable));
        data::KeepCursorState keep(*ab);
        ab->clearFilter();
        LUMHOLD_TRY(ab->setOrder(QString::fromLatin1(data::absence::kTagStudentDate)));
        const int date = ab->fieldIndex(u"ab_date");
        std::array<int, 9> periods{};
        for (int p = 1; p <= 9; ++p) {
            periods[p - 1] = ab->fieldIndex(data::absence::periodField(p));
        }
        std::array<int, 4> extras{ab->fieldIndex(u"ab_sega"), ab->fieldIndex(u"ab_segb"),
                                 ab->fieldIndex(u"ab_segc"), ab->fieldIndex(u"ab_segd")};
        LUMHOLD_TRY_ASSIGN(bool found, ab->seek(st));
        while (found && !ab->eof() && ab->current().field(u"ab_stno") == st) {
            const engine::RecordView r = ab->current();
            Result<QDate> d = r.date(date);
            if (d && d->isValid() && *d <= end) {
                for (int i : extras) {
                    if (i >= 0 && r.field(i) == QByteArrayView("A ")) {
                        ++out.extraSlots;
                    }
                }
                for (int i : periods) {
                    if (i < 0) {
                        continue;
                    }
                    const QByteArrayView code = r.field(i);
                    if (code == QByteArrayView("A ")) {
                        ++out.absent;
                    } else if (code == QByteArrayView("B ")) {
                        ++out.late;
                    }
                    if (code.size() == 2 && code[1] == 'C') {
                        ++out.sick;
                    } else if (code.size() == 2 && code[1] == 'D') {
                        ++out.personal;
                    }
                }
            }
            LUMHOLD_TRY(ab->next());
        }
    }
    LUMHOLD_TRY_ASSIGN(engine::Cursor * aw, data::use(ws, data::awrec::kTable));
    data::KeepCursorState keep(*aw);
    aw->clearFilter();
    LUMHOLD_TRY(aw->setOrder(QString::fromLatin1(data::awrec::kTagStudentSheet)));
    LUMHOLD_TRY_ASSIGN(bool found, aw->seek(st));
    while (found && !aw->eof() && aw->current().field(u"a_stno") == st) {
        const engine::RecordView r = aw->current();
        if (data::awrec::isOfTerm(r.field(u"a_no"), yrul)) {
            const data::awrec::Counts c = data::awrec::counts(r);
            for (int i = 0; i < 3; ++i) {
                out.rewards[i] += data::awrec::countValue(c.rewards[i]);
                out.punishments[i] += data::awrec::countValue(c.punishments[i]);
            }
            const QByteArrayView lsch = r.field(u"a_lsch");
            if (!lsch.isEmpty() && lsch[0] == data::awrec::kProbation) {
                ++out.probation;
            }
        }
        LUMHOLD_TRY(aw->next());
    }
    return out;
}

Status fillReturnSlips(engine::Workspace& ws, output::Spreadsheet& xl,
                       const std::vector<RunClass>& classes, const SlipOptions& options,
                       const lib::TermKeys& term) {
    constexpr int kFirstRow = 4;
    constexpr int kHeadCountRow = 60;
    const QByteArray yrul = (term.gvaryear + term.gvarul).toLatin1();
    CellWriter out(xl);
    SheetWalk sheets(out);
    for (const RunClass& c : classes) {
        Result<QString> name = text::decodeBig5(c.name);
        if (!name) {
            return Status::invalidArgument(QStringLiteral("cl_name：") + name.status().message());
        }
        const QString title = slipTitle(term, *name);
        sheets.next(*name);
        out.put(1, 1, title);
        int line = 0;
        int page = 1;
        int boys = 0;
        int girls = 0;
        Status walked = basedata::lists::forEachSeat(
            ws, c.clNo, [&](const basedata::lists::SeatStudent& s) -> Status {
                if (line == kSlipStudents) {
                    ++page;
                    sheets.next(*name + QStringLiteral("(續") + QString::number(page) +
                                QStringLiteral(")"));
                    out.put(1, 1, title);
                    line = 0;
                }
                const int row = kFirstRow + line++;
                const QByteArray st = s.seat.field(u"sc_stno").toByteArray();
                // Text cells: the workbook keeps the leading zeros as typed.
                out.put(row, 1, QString::fromLatin1(st));
                out.put(row, 2, QString::fromLatin1(s.seat.field(u"sc_clno")));
                int sex = 0;
                if (s.person) {
                    sex = basedata::lists::sexOf(*s.person);
                    Result<QString> pname = basedata::lists::trimmed(*s.person, "p_name");
                    out.put(row, 3,
                            pname ? Result<QString>((sex == 2 ? options.girlMark : QStringLiteral(" ")) +
                                                    *pname)
                                  : pname);
                } else {
                    out.put(row, 3, basedata::lists::kNoPersonalData);
                }
                if (s.withdrawn) {
                    out.put(row, 4, dscoxlstText::kLeft);
                } else if (s.person) {
                    boys += sex == 1 ? 1 : 0;
                    girls += sex == 2 ? 1 : 0;
                }
                if (options.countsUpTo) {
                    LUMHOLD_TRY_ASSIGN(const SlipCounts n,
                                       slipCounts(ws, st, *options.countsUpTo, yrul));
                    const int values[] = {n.extraSlots,     n.absent,         n.late,
                                          n.sick,           n.personal,       n.rewards[0],
                                          n.rewards[1],     n.rewards[2],     n.punishments[0],
                                          n.punishments[1], n.punishments[2], n.probation};
                    for (int i = 0; i < 12; ++i) {
                        out.put(row, 6 + i, static_cast<double>(values[i]));
                    }
                }
                return out.status();
            });
        LUMHOLD_TRY(walked);
        out.put(kHeadCountRow, 1,
                QStringLiteral("合計人數：") + basedata::lists::rightAligned(boys + girls, 2) +
                    QStringLiteral(" 男：") + basedata::lists::rightAligned(boys, 2) +
                    QStringLiteral(" 女：") + basedata::lists::rightAligned(girls, 2));
        if (!out.ok()) {
            return out.status();
        }
    }
    return out.status();
}

lib::PrintEnd printReturnSlips(engine::Workspace& ws, const SlipOptions& options) {
    const lib::Session& session = lib::session();
    const lib::TermKeys term = session.term;
    return basedata::lists::printAndLeave(
        ws, {session.rootFolder, slipTemplate(options.countsUpTo.has_value()),
             lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            LUMHOLD_TRY_ASSIGN(auto classes, markedClasses(ws, options.markBox));
            return fillReturnSlips(ws, xl, classes, options, term);
        });
}

}  // namespace lumhold::conduct
