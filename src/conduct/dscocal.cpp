#include "conduct/dscocal.h"

#include "conduct/dsco.h"
#include "conduct/tally.h"
#include "data/absence.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/dscou.h"
#include "data/seat.h"
#include "engine/table.h"
#include "text/big5.h"

namespace lumhold::conduct {

const QString dscocalText::kHelp = QStringLiteral(
    "德育成績為【基本分】+【導師加扣分】+【獎懲加扣分】+【全勤加分】+【缺曠扣分(各項依次數乘上預設比重然後各項加總的結果作四捨五入取至整數)】+【其他加項】\n"
    "德行成績計算可採【百分比制】=【德育】%+【群育】% 或者採用[【百分等第制】=【德育】+【群育百分等第】");
const QString dscocalText::kNote = QStringLiteral(
    "德行成績等於德育成績加上群育百分等第，例如德育80分，群育90(+5)則德行成績為85分，系統會根據學生的缺曠獎懲狀況預以上列的參數設定來計算指定的班級的德行成績。");

namespace {

using engine::Cursor;
using engine::RecNo;
using text::Status;
namespace ds = data::dscou;

QDate dateOf(const engine::RecordView& row, QStringView field) {
    const int i = row.layout().indexOf(field);
    if (i < 0) {
        return {};
    }
    auto d = row.date(i);
    return d ? *d : QDate();
}

// What the reward record says of a student's probation.
struct ProbationRecord {
    bool any = false;   // a probation row exists
    bool open = false;  // one of them has no reform date
};

// The tables of one run, with what they hold for one student.
class Sources {
  public:
    Sources(Cursor& awrec, Cursor& absence, Cursor* first, Cursor& score)
        : awrec_(awrec), absence_(absence), first_(first), score_(score) {}

    text::Result<ProbationRecord> probation(QByteArrayView stno) {
        ProbationRecord p;
        LUMHOLD_TRY(eachAwrec(stno, [&](const engine::RecordView& r) {
            if (r.field(u"a_lsch").startsWith(QByteArrayView("1", 1))) {
                p.any = true;
                if (data::awrec::isOpenProbation(r)) {
                    p.open = true;
                }
            }
        }));
        return p;
    }

    // The counts since the student's probation in the term under the class.
    text::Result<Counts> sinceProbation(QByteArrayView stno, QByteArrayView yrul,
                                        QByteArrayView class5, int periods) {
        auto ofClass = [&](const engine::RecordView& r) {
            return data::awrec::isOfTerm(r.field(u"a_no"), yrul) &&
                   text::trimBlankBytes(r.field(u"a_clnano")) == class5;
        };
        QDate since;
        QDate lastEntered;
        bool found = false;
        LUMHOLD_TRY(eachAwrec(stno, [&](const engine::RecordView& r) {
            if (!ofClass(r) || !r.field(u"a_lsch").startsWith(QByteArrayView("1", 1))) {
                return;
            }
            const QDate entered = dateOf(r, u"a_ddate");
            if (!found || entered >= lastEntered) {
                found = true;
                lastEntered = entered;
                since = dateOf(r, u"a_date");
            }
        }));
        AwardTally awards;
        LUMHOLD_TRY(eachAwrec(stno, [&](const engine::RecordView& r) {
            if (ofClass(r) && (!since.isValid() || dateOf(r, u"a_date") > since)) {
                addAwards(awards, r);
            }
        }));
        AttendanceTally attendance{};
        LUMHOLD_TRY(absence_.seek(stno));
        while (!absence_.eof() && absence_.current().field(u"ab_stno") == stno) {
            const engine::RecordView r = absence_.current();
            if (!since.isValid() || dateOf(r, u"ab_date") > since) {
                addAttendance(attendance, r, periods, true);
            }
            LUMHOLD_TRY(absence_.next());
        }
        return countsOf(attendance, awards);
    }

    // The first semester's scores of the student for the school year.
    text::Result<std::optional<FirstSemester>> firstSemester(QByteArrayView stno,
                                                              const data::Term& term, int grade) {
        if (first_ != nullptr) {
            LUMHOLD_TRY(first_->seek(stno));
            while (!first_->eof() && first_->current().field(u"ds_stno") == stno) {
                const engine::RecordView r = first_->current();
                const QByteArray no = r.field(u"ds_no").toByteArray();
                if (no.left(2) == term.year.toLatin1() && no.mid(7, 1) == "1") {
                    return std::optional<FirstSemester>(
                        FirstSemester{ds::scoreValue(r.field(u"ds_sco")),
                                      ds::scoreValue(r.field(u"ds_dsco"))});
                }
                LUMHOLD_TRY(first_->next());
            }
        }
        if (grade >= 1 && grade <= 3) {
            LUMHOLD_TRY_ASSIGN(const bool found,
                               score_.seek(data::stusco::key(stno, data::stusco::kConductSubject)));
            if (found) {
                const double v = ds::scoreValue(score_.current().field(
                    data::stusco::scoreField(data::stusco::Column::FirstSemester, grade)));
                return std::optional<FirstSemester>(FirstSemester{v, v});
            }
        }
        return std::optional<FirstSemester>();
    }

  private:
    template <typename F>
    Status eachAwrec(QByteArrayView stno, F&& f) {
        LUMHOLD_TRY(awrec_.seek(stno));
        while (!awrec_.eof() && awrec_.current().field(u"a_stno") == stno) {
            f(awrec_.current());
            LUMHOLD_TRY(awrec_.next());
        }
        return Status();
    }

    Cursor& awrec_;
    Cursor& absence_;
    Cursor* first_;
    Cursor& score_;
};

}  // namespace

Weights weightsFromSettings() {
    Weights w;
    for (int k = 0; k < 3; ++k) {
        w.awpu[static_cast<std::size_t>(k)] =
            settingNumber(QStringLiteral("s_awpu%1").arg(k + 1), 0);
    }
    for (int k = 0; k < 8; ++k) {
        w.abs[static_cast<std::size_t>(k)] = settingNumber(QStringLiteral("s_abs%1").arg(k + 1), 0);
    }
    w.cap = settingNumber(QStringLiteral("s_dhsco"), 98);
    w.moralPercent = settingNumber(QStringLiteral("s_a2p"), 80);
    w.groupPercent = settingNumber(QStringLiteral("s_a4p"), 20);
    return w;
}

Options optionsFromSettings() {
    Options o;
    o.percent = settingNumber(QStringLiteral("s_pcent"), 0) != 0;
    o.yearPassLimit = settingNumber(QStringLiteral("s_a2u_lim"), 55);
    return o;
}

text::Result<int> computeClasses(engine::Workspace& ws, const data::Term& term,
                                 const std::vector<QByteArray>& classes,
                                 const QString& studentMark, const Options& options,
                                 const Weights& weights,
                                 const std::function<void(const QByteArray&)>& progress) {
    const bool second = !data::isFirstSemester(term.semester);
    const int periods = static_cast<int>(settingNumber(QStringLiteral("s_pind"), 8));
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, data::use(ws, ds::tableFor(term.semester)));
    LUMHOLD_TRY_ASSIGN(Cursor* const awrecCursor, data::use(ws, data::awrec::kTable));
    LUMHOLD_TRY_ASSIGN(Cursor* const absenceCursor, data::use(ws, data::absence::table()));
    LUMHOLD_TRY_ASSIGN(Cursor* const scoreCursor, data::use(ws, data::stusco::table()));
    Cursor* first = nullptr;
    if (second) {
        LUMHOLD_TRY_ASSIGN(first, data::use(ws, QString::fromLatin1(ds::kFirstTable)));
    }
    Cursor& sheet = *sheetCursor;
    data::KeepCursorState keepSheet(sheet);
    data::KeepCursorState keepAwrec(*awrecCursor);
    data::KeepCursorState keepAbsence(*absenceCursor);
    data::KeepCursorState keepScore(*scoreCursor);
    std::optional<data::KeepCursorState> keepFirst;
    if (first != nullptr) {
        keepFirst.emplace(*first);
        first->clearFilter();
        LUMHOLD_TRY(first->refresh());
        LUMHOLD_TRY(first->setOrder(QString::fromLatin1(ds::kTagStudentClass)));
    }
    for (Cursor* c : {sheetCursor, awrecCursor, absenceCursor, scoreCursor}) {
        c->clearFilter();
        LUMHOLD_TRY(c->refresh());
    }
    LUMHOLD_TRY(awrecCursor->setOrder(QString::fromLatin1(data::awrec::kTagStudentSheet)));
    LUMHOLD_TRY(absenceCursor->setOrder(QString::fromLatin1(data::absence::kTagStudentDate)));
    LUMHOLD_TRY(scoreCursor->setOrder(QString::fromLatin1(data::stusco::kTag)));
    LUMHOLD_TRY(sheet.setOrder(QString::fromLatin1(ds::kTagClassStudent)));
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, sheet.source().lockBatch());
    Sources sources(*awrecCursor, *absenceCursor, first, *scoreCursor);

    const QByteArray mark = text::encodeBig5(text::trimBlanks(studentMark)).valueOr(QByteArray());
    const QByteArray yrul = term.yrul().toLatin1();
    int computed = 0;
    for (const QByteArray& clNo : classes) {
        if (progress) {
            progress(clNo);
        }
        const QByteArray key = text::fitBytes(clNo, 8);
        const QByteArray class5 = key.mid(2, data::kClass5Width);
        const int grade = data::gradeNumber(QString::fromLatin1(key));
        std::vector<RecNo> rows;
        LUMHOLD_TRY(sheet.seek(key));
        while (!sheet.eof() && sheet.current().field(u"ds_no") == key) {
            const engine::RecordView r = sheet.current();
            if (text::trimBlankBytes(r.field(u"ds_mark")) == mark && !ds::hasLeft(r.field(u"ds_memo"))) {
                rows.push_back(sheet.recno());
            }
            LUMHOLD_TRY(sheet.next());
        }
        for (RecNo n : rows) {
            LUMHOLD_TRY(sheet.goTo(n));
            const QByteArray stno = sheet.current().field(u"ds_stno").toByteArray();
            const RowValues values = rowValues(sheet.current());
            bool onProbation = ds::onProbation(sheet.current().field(u"ds_memo"));
            if (onProbation) {
                LUMHOLD_TRY_ASSIGN(const ProbationRecord p, sources.probation(stno));
                onProbation = !p.any || p.open;
            }
            std::optional<Counts> after;
            if (onProbation && options.probation == ProbationMode::ConditionalEntry) {
                LUMHOLD_TRY_ASSIGN(after, sources.sinceProbation(stno, yrul, class5, periods));
            }
            std::optional<FirstSemester> firstScores;
            if (second) {
                LUMHOLD_TRY_ASSIGN(firstScores, sources.firstSemester(stno, term, grade));
            }
            const Result result =
                computeRow(values, second, onProbation, after, firstScores, options, weights);
            LUMHOLD_TRY(sheet.goTo(n));
            LUMHOLD_TRY_ASSIGN(engine::Record rec, sheet.edit());
            LUMHOLD_TRY_ASSIGN(const QByteArray moral, ds::scoreText(result.moral));
            LUMHOLD_TRY_ASSIGN(const QByteArray conduct, ds::scoreText(result.conduct));
            LUMHOLD_TRY(rec.setText(u"ds_sco", moral));
            LUMHOLD_TRY(rec.setText(u"ds_dsco", conduct));
            if (second) {
                LUMHOLD_TRY_ASSIGN(const QByteArray yearMoral,
                                   ds::scoreText(result.yearMoral.value_or(0)));
                LUMHOLD_TRY_ASSIGN(const QByteArray yearConduct,
                                   ds::scoreText(result.yearConduct.value_or(0)));
                LUMHOLD_TRY(rec.setText(u"ds_scot", yearMoral));
                LUMHOLD_TRY(rec.setText(u"ds_dscot", yearConduct));
            }
            LUMHOLD_TRY(sheet.replace(rec));
            ++computed;
        }
    }
    LUMHOLD_TRY(ws.flush());
    return computed;
}

}  // namespace lumhold::conduct
