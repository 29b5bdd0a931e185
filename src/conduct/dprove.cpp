#include "conduct/dprove.h"

#include "conduct/sheetparts.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/dprvtmp.h"
#include "data/deptno.h"
#include "data/dscou.h"
#include "lib/reports.h"
#include "lib/ui.h"
#include "data/register.h"
#include "data/student.h"
#include "lib/utility.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <array>
#include <cmath>
#include <map>

namespace lumhold::conduct {

using engine::Cursor;
using engine::Record;
using engine::RecordView;
using text::Result;
using text::Status;

QString dproveText::workTableUnavailable(const QString& reason) {
    return QStringLiteral("無法獨佔開啟暫存檔dprvtmp：") + reason;
}

Result<std::unique_ptr<SummaryWorkTable>> SummaryWorkTable::hold(engine::Workspace& ws) {
    const QString alias = QString::fromLatin1(data::dprvtmp::kTable);
    if (Cursor* open = ws.cursor(alias); open != nullptr) {
        return Status::busy(open->table().path() + QStringLiteral(": 已在使用中"));
    }
    engine::UseOptions o;
    o.share = engine::Share::Exclusive;
    LUMHOLD_TRY_ASSIGN(Cursor * c, ws.use(data::dprvtmp::table(), {}, o));
    return std::unique_ptr<SummaryWorkTable>(new SummaryWorkTable(ws, c));
}

SummaryWorkTable::~SummaryWorkTable() {
    ws_.close(QString::fromLatin1(data::dprvtmp::kTable));
}

int SummaryWorkTable::rowCount() const {
    int n = 0;
    for (engine::RecNo r = 1; r <= cursor_->table().recordCount(); ++r) {
        n += cursor_->table().isDeleted(r) ? 0 : 1;
    }
    return n;
}

namespace {

// The typed value of a box as the register's bytes compare with it; nothing for an
// empty box (no condition).
Result<std::optional<QByteArray>> condition(const QString& typed) {
    const QString t = text::trimBlanks(typed);
    if (t.isEmpty()) {
        return std::optional<QByteArray>();
    }
    LUMHOLD_TRY_ASSIGN(QByteArray b, text::encodeBig5(t));
    return std::optional<QByteArray>(b);
}

// The count right-aligned in two characters, or empty for 0.
QByteArray countText(int n) {
    if (n == 0) {
        return {};
    }
    return text::fitBytes(basedata::lists::rightAligned(n, 2).right(2).toLatin1(), 2);
}

// The field's text set from stored bytes, cut at a character boundary to the width.
Status setCut(Record& rec, const QString& field, QByteArrayView bytes) {
    const int i = rec.layout().indexOf(field);
    if (i < 0) {
        return Status::invalidArgument(QStringLiteral("dprvtmp：沒有欄位 ") + field);
    }
    return rec.setText(i, text::fitBytes(bytes, rec.layout().field(i).def.width));
}

struct Block {
    std::array<int, 3> rewards{};
    std::array<int, 3> punishments{};
};

}  // namespace

Result<int> gatherSummary(engine::Workspace& ws, Cursor& work, const SummarySelection& selection,
                          const lib::Settings& settings) {
    LUMHOLD_TRY(work.source().zap());
    LUMHOLD_TRY_ASSIGN(const auto year, condition(selection.entryYear));
    LUMHOLD_TRY_ASSIGN(const auto dept, condition(selection.dept.toUpper()));
    LUMHOLD_TRY_ASSIGN(const auto cls, condition(selection.classDigit));
    LUMHOLD_TRY_ASSIGN(const auto mark, condition(selection.mark.toUpper()));
    LUMHOLD_TRY_ASSIGN(const auto number, condition(selection.studentNumber));
    LUMHOLD_TRY_ASSIGN(const QByteArray eOut,
                       text::encodeBig5(settings.textOrDefault(QStringLiteral("s_e_out"))
                                            .value_or(QString())));
    const bool exceptLeft = selection.exceptLeft;

    // The students, read first: the look-ups below move other cursors.
    std::vector<QByteArray> students;
    {
        LUMHOLD_TRY_ASSIGN(Cursor * reg, data::use(ws, data::studata::kTable));
        data::KeepCursorState keep(*reg);
        LUMHOLD_TRY(reg->setOrder(QString::fromLatin1(data::studata::kTag)));
        auto same = [](const RecordView& r, const char16_t* field,
                       const std::optional<QByteArray>& want) {
            return !want || text::trimBlankBytes(r.field(field)) == *want;
        };
        reg->setFilter([=](const RecordView& r) {
            return same(r, u"st_year", year) && same(r, u"st_dept", dept) &&
                   same(r, u"st_class", cls) && same(r, u"st_mark", mark) &&
                   same(r, u"st_no", number) &&
                   !(exceptLeft && data::hasLeftSchool(r.field(u"st_neano"), eOut));
        });
        LUMHOLD_TRY_ASSIGN(auto rows, reg->rows());
        for (engine::RecNo n : rows) {
            students.push_back(reg->table().record(n).field(u"st_no").toByteArray());
        }
    }

    LUMHOLD_TRY_ASSIGN(Cursor * classes, data::use(ws, data::classes::kTable));
    data::KeepCursorState keepClasses(*classes);
    classes->clearFilter();
    LUMHOLD_TRY(classes->setOrder(QString::fromLatin1(data::classes::kTagClNo)));
    LUMHOLD_TRY_ASSIGN(Cursor * aw, data::use(ws, data::awrec::kTable));
    data::KeepCursorState keepAwards(*aw);
    aw->clearFilter();
    LUMHOLD_TRY(aw->setOrder(QString::fromLatin1(data::awrec::kTagStudentDate)));

    int written = 0;
    for (const QByteArray& st : students) {
        LUMHOLD_TRY_ASSIGN(const Person person, personOf(ws, st));
        LUMHOLD_TRY_ASSIGN(auto firstRows,
                           studentRows(ws, QString::fromLatin1(data::dscou::kFirstTable), st));
        LUMHOLD_TRY_ASSIGN(auto secondRows,
                           studentRows(ws, QString::fromLatin1(data::dscou::kSecondTable), st));

        // The class to print: the last first-semester row's class, replaced by the last
        // second-semester row's when that is of a higher grade.
        QByteArray className;
        QByteArray seat;
        QByteArray classCode;
        for (const auto* rows : {&firstRows, &secondRows}) {
            if (rows->empty()) {
                continue;
            }
            const RecordView last = rows->back().view();
            LUMHOLD_TRY_ASSIGN(bool found, classes->seek(last.field(u"ds_no")));
            if (!found) {
                continue;
            }
            const QByteArray code = classes->current().field(u"cl_no").toByteArray();
            if (classCode.isEmpty() || (code.size() >= 6 && classCode.size() >= 6 &&
                                        code[5] > classCode[5])) {
                classCode = code;
                className = classes->current().field(u"cl_name").toByteArray();
                seat = last.field(u"ds_clno").toByteArray();
            }
        }

        Record head = work.blankRecord();
        LUMHOLD_TRY(setCut(head, QStringLiteral("cl_name"), className));
        LUMHOLD_TRY(setCut(head, QStringLiteral("sc_clno"), seat));
        LUMHOLD_TRY(setCut(head, QStringLiteral("st_no"), st));
        LUMHOLD_TRY_ASSIGN(const QByteArray name, text::encodeBig5(person.name));
        LUMHOLD_TRY(setCut(head, QStringLiteral("p_name"), name));

        Record first = head;
        double sum = 0;
        int semesters = 0;
        for (int g = 1; g <= 3; ++g) {
            for (int t = 0; t < 2; ++t) {
                const auto& rows = t == 0 ? firstRows : secondRows;
                const QString b = data::dprvtmp::block(g, t == 0);
                for (const Record& r : rows) {
                    const RecordView ds = r.view();
                    const QByteArrayView no = ds.field(u"ds_no");
                    if (no.size() < 6 || no[5] != char('0' + g)) {
                        continue;
                    }
                    for (int k = 1; k <= 6; ++k) {
                        LUMHOLD_TRY(setCut(first, QStringLiteral("abs%1").arg(k) + b,
                                           ds.field(QStringLiteral("ds_abs%1").arg(k))));
                    }
                    LUMHOLD_TRY(setCut(first, QStringLiteral("absAC") + b, ds.field(u"ds_abs7")));
                    LUMHOLD_TRY(setCut(first, QStringLiteral("absBD") + b, ds.field(u"ds_abs8")));
                    LUMHOLD_TRY(setCut(first, QStringLiteral("xabs") + b, ds.field(u"ds_xabs")));
                    LUMHOLD_TRY(setCut(first, QStringLiteral("add") + b, ds.field(u"ds_add")));
                    LUMHOLD_TRY(setCut(first, QStringLiteral("sco") + b, ds.field(u"ds_dsco")));
                    LUMHOLD_TRY(setCut(first, QStringLiteral("cmt") + b,
                                       text::trimBlankBytes(ds.field(u"ds_cmt"))));
                    if (t == 1) {
                        LUMHOLD_TRY(setCut(first, QStringLiteral("scot%1").arg(g),
                                           ds.field(u"ds_dscot")));
                    }
                    sum += data::dscou::value(ds.field(u"ds_dsco"));
                    ++semesters;
                    break;  // the earliest year in that grade
                }
            }
        }
        if (semesters == 6) {
            const long long average = static_cast<long long>(std::floor(sum / 6 + 0.5));
            LUMHOLD_TRY(setCut(first, QStringLiteral("at_tat"),
                               basedata::lists::rightAligned(int(average), 3).toLatin1()));
        }

        // The entries, 40 a work row, each further 40 on a further row of the student.
        std::vector<Record> out{first};
        std::map<QString, Block> counts;
        int entries = 0;
        LUMHOLD_TRY_ASSIGN(bool found, aw->seek(st));
        while (found && !aw->eof() && aw->current().field(u"a_stno") == st) {
            const RecordView r = aw->current();
            const QDate cancel = data::awrec::cancelDate(r);
            if (selection.withoutReformed && data::awrec::isReformed(cancel)) {
                LUMHOLD_TRY(aw->next());
                continue;
            }
            ++entries;
            const int slot = (entries - 1) % data::dprvtmp::kEntries + 1;
            if (entries > 1 && slot == 1) {
                out.push_back(head);
            }
            Result<QDate> fact = r.date(r.layout().indexOf(u"a_date"));
            if (fact && fact->isValid()) {
                Record& rec = out.back();
                LUMHOLD_TRY(setCut(rec, QStringLiteral("a_date%1").arg(slot),
                                   text::dateKeyText(*fact).toLatin1()));
                LUMHOLD_TRY(setCut(rec, QStringLiteral("a_beca%1").arg(slot),
                                   text::trimBlankBytes(r.field(u"a_beca"), text::TrimSide::Right)));
                const data::awrec::Counts c = data::awrec::counts(r);
                lib::AwPuCounts words;
                for (int i = 0; i < 3; ++i) {
                    words.rewards[i] = QString::fromLatin1(c.rewards[i]);
                    words.punishments[i] = QString::fromLatin1(c.punishments[i]);
                }
                LUMHOLD_TRY_ASSIGN(const QByteArray item, text::encodeBig5(lib::AwPuWD1(words)));
                LUMHOLD_TRY(setCut(rec, QStringLiteral("a_item%1").arg(slot), item));
                const QByteArrayView no = r.field(u"a_no");
                const QByteArrayView cl = r.field(u"a_clnano");
                if (cl.size() >= 4 && cl[3] >= '1' && cl[3] <= '3') {
                    const bool firstSemester = no.size() >= 3 && no[2] == '1';
                    Block& b = counts[data::dprvtmp::block(cl[3] - '0', firstSemester)];
                    for (int i = 0; i < 3; ++i) {
                        b.rewards[i] += data::awrec::countValue(c.rewards[i]);
                        b.punishments[i] += data::awrec::countValue(c.punishments[i]);
                    }
                }
            }
            LUMHOLD_TRY(aw->next());
        }
        if (entries > 0) {
            Record& last = out.back();
            std::array<int, 6> totals{};
            for (const QString& b : data::dprvtmp::blocks()) {
                const Block k = counts.count(b) ? counts[b] : Block{};
                for (int i = 0; i < 3; ++i) {
                    LUMHOLD_TRY(setCut(last, QStringLiteral("aw%1").arg(i + 1) + b,
                                       countText(k.rewards[i])));
                    LUMHOLD_TRY(setCut(last, QStringLiteral("pu%1").arg(i + 1) + b,
                                       countText(k.punishments[i])));
                    totals[i] += k.rewards[i];
                    totals[3 + i] += k.punishments[i];
                }
            }
            for (int i = 0; i < 3; ++i) {
                LUMHOLD_TRY(setCut(last, QStringLiteral("at_aw%1").arg(i + 1), countText(totals[i])));
                LUMHOLD_TRY(setCut(last, QStringLiteral("at_pu%1").arg(i + 1),
                                   countText(totals[3 + i])));
            }
        }
        for (Record& rec : out) {
            LUMHOLD_TRY(work.append(rec));
            ++written;
        }
    }
    LUMHOLD_TRY(ws.flush());
    return written;
}

std::vector<engine::RecNo> summaryRows(const Cursor& work, bool all, int from, int to) {
    std::vector<engine::RecNo> out;
    int number = 0;
    for (engine::RecNo r = 1; r <= work.table().recordCount(); ++r) {
        if (work.table().isDeleted(r)) {
            continue;
        }
        ++number;
        if (all || (number >= from && number <= to)) {
            out.push_back(r);
        }
    }
    return out;
}

output::ReportRun summaryRun(const QString& layout, const Cursor& work,
                             std::vector<engine::RecNo> rows, const lib::Settings& settings,
                             bool additions) {
    output::ReportRun run;
    run.layout = layout;
    run.rows = output::tableRows(work.table(), std::move(rows));
    run.values.insert(QStringLiteral("t_ttl"),
                      text::trimBlanks(settings.textOrDefault(QStringLiteral("s_ttle3c"))
                                           .value_or(QString())));
    run.values.insert(QStringLiteral("t_ttlno"),
                      text::trimBlanks(settings.textOrDefault(QStringLiteral("s_ttlno"))
                                           .value_or(QString())));
    run.values.insert(QStringLiteral("t_add"), additions ? QStringLiteral("1") : QString());
    run.functions.insert(QStringLiteral("rocdate"), [](const QStringList& args) -> Result<QString> {
        // A stored yy/mm/dd shown with the full year: 15/03/04 gives 115/03/04.
        const QString t = args.isEmpty() ? QString() : text::trimBlanks(args.front());
        if (t.size() < 3 || t[2] != u'/') {
            return t;
        }
        bool ok = false;
        const int yy = t.left(2).toInt(&ok);
        return ok ? QString::number(text::fullRocYear(yy)) + t.mid(2) : t;
    });
    // The teacher's addition, printed only when asked for.
    run.functions.insert(QStringLiteral("addition"), [additions](const QStringList& args) -> Result<QString> {
        return additions && !args.isEmpty() ? text::trimBlanks(args.front()) : QString();
    });
    return run;
}

Result<std::vector<Department>> departmentChoices(engine::Workspace& ws) {
    LUMHOLD_TRY_ASSIGN(Cursor * d, data::use(ws, data::deptno::kTable, data::deptno::kTag));
    data::KeepCursorState keep(*d);
    d->clearFilter();
    LUMHOLD_TRY_ASSIGN(auto rows, d->rows());
    std::vector<Department> out;
    for (engine::RecNo n : rows) {
        const RecordView r = d->table().record(n);
        LUMHOLD_TRY_ASSIGN(QString code, storedTrimmed(r, u"dp_no"));
        LUMHOLD_TRY_ASSIGN(QString name, storedTrimmed(r, u"dp_name"));
        out.push_back({code, name});
    }
    return out;
}

bool printSummary(engine::Workspace& ws, SummaryWorkTable& work, const SummarySelection& selection,
                  const SummaryPrint& how) {
    Result<lib::Settings> settings = lib::readSettings();
    if (!lib::showFailure(settings.status()).ok()) {
        return false;
    }
    if (how.regather) {
        Result<int> n = gatherSummary(ws, work.cursor(), selection, *settings);
        if (!lib::showFailure(n.status()).ok()) {
            return false;
        }
    }
    output::ReportRun run =
        summaryRun(how.continuous ? kContinuousLayout : kB4Layout, work.cursor(),
                   summaryRows(work.cursor(), how.all, how.from, how.to), *settings, how.additions);
    return lib::showReport(run, how.direct ? output::ReportOutput::Printer
                                           : output::ReportOutput::Preview);
}

}  // namespace lumhold::conduct
