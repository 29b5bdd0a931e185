#include "awards/calaw.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/utility.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

QString calawText::noSex(const QString& studentNumber) {
    return QStringLiteral("學號：") + studentNumber + QStringLiteral("無法判定性別");
}

TermWindow termWindow(int year, int semester) {
    const int g = text::gregorianYear(year);
    if (semester == 2) {
        return {QDate(g + 1, 2, 1), QDate(g + 1, 7, 31)};
    }
    return {QDate(g, 8, 1), QDate(g + 1, 1, 31)};
}

Result<std::unique_ptr<CalAw>> CalAw::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<CalAw> f(new CalAw(ws, ui));
    for (const char* name : {"class", "perdata", "awrec"}) {
        if (Result<Cursor*> c = data::use(ws, QString::fromLatin1(name)); !c) {
            return lib::showFailure(ui, c.status());
        }
    }
    const lib::Session& s = lib::session();
    f->options.year = s.term.year;
    f->options.semester = s.term.semester;
    f->options.reportDate = text::Clock::today();
    if (Result<lib::Settings> settings = lib::readSettings()) {
        f->options.schoolCode =
            text::trimBlanks(settings->text(QStringLiteral("s_ttlno")).value_or(QString()));
        f->options.schoolName =
            text::trimBlanks(settings->text(QStringLiteral("s_ttle3c")).value_or(QString()));
    }
    return f;
}

namespace {

// The rows of the counters.
enum Row {
    kRewarded = 8,
    kPunished = 15,
    kProbationPersons = 22,
    kProbationTimes = 23,
    kExpelled = 24,
    kStatus6 = 25,
};
// Persons and times rows of each item, in the order of data::awrec::items().
constexpr int kItemPersonsRow[6] = {13, 11, 9, 20, 18, 16};

Result<const engine::Table*> refreshed(engine::Workspace& ws, const char* name) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, QString::fromLatin1(name)));
    LUMHOLD_TRY(c->source().refresh());
    return &c->table();
}

}  // namespace

Result<HeadCounts> CalAw::count() {
    const HeadCountOptions& o = options;
    HeadCounts out;
    const QByteArray year = text::yearKey(o.year).toLatin1();
    const char semester = o.semester == 2 ? '2' : '1';
    const QByteArray mark = text::trimBlanks(o.mark).left(1).toUpper().toLatin1();

    // The term's classes, and their head counts.
    LUMHOLD_TRY_ASSIGN(const engine::Table* classes, refreshed(ws_, "class"));
    QSet<QByteArray> termClasses;
    {
        const int no = classes->fieldIndex(u"cl_no");
        const int markField = classes->fieldIndex(u"cl_mark2");
        const int kind = classes->fieldIndex(u"cl_kind");
        const int heads = classes->fieldIndex(semester == '1' ? u"cl_numu" : u"cl_numl");
        for (RecNo n = 1; n <= classes->recordCount(); ++n) {
            const RecordView r = classes->record(n);
            const QByteArrayView code = r.field(no);
            if (r.isDeleted() || !code.startsWith(year) || code.size() < 8 || code[7] != semester) {
                continue;
            }
            if (!mark.isEmpty() && text::trimBlankBytes(r.field(markField)) != mark) {
                continue;
            }
            termClasses.insert(code.toByteArray());
            const int count = int(r.number(heads).valueOr(0));
            const bool comprehensive = int(r.number(kind).valueOr(0)) == 1;
            if (o.kind == SchoolKind::General) {
                out.firstHeadCount += count;
                out.secondHeadCount += count;
            } else if (comprehensive) {
                out.secondHeadCount += count;
            } else {
                out.firstHeadCount += count;
            }
        }
    }

    // The rows of the term, by student number, a student's rows in stored order.
    LUMHOLD_TRY_ASSIGN(const engine::Table* awrec, refreshed(ws_, aw::kTable));
    const TermWindow window = termWindow(o.year, o.semester);
    const int dateField = awrec->fieldIndex(u"a_date");
    std::vector<RecNo> rows;
    for (RecNo n = 1; n <= awrec->recordCount(); ++n) {
        const RecordView r = awrec->record(n);
        if (r.isDeleted()) {
            continue;
        }
        const QDate d = r.date(dateField).valueOr(QDate());
        if (!d.isValid() || d < window.from || d > window.to) {
            continue;
        }
        if (text::trimBlankBytes(r.field(u"a_clnano")).isEmpty() ||
            text::trimBlankBytes(r.field(u"a_stno")).isEmpty() ||
            aw::isReformed(aw::cancelDate(r))) {
            continue;
        }
        rows.push_back(n);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](RecNo a, RecNo b) {
        return awrec->record(a).field(u"a_stno") < awrec->record(b).field(u"a_stno");
    });

    LUMHOLD_TRY_ASSIGN(const engine::Table* perdata, refreshed(ws_, "perdata"));
    QHash<QByteArray, RecNo> people;
    for (RecNo n = 1; n <= perdata->recordCount(); ++n) {
        const RecordView p = perdata->record(n);
        const QByteArray key = text::trimBlankBytes(p.field(u"p_no"));
        if (!p.isDeleted() && !key.isEmpty() && !people.contains(key)) {
            people.insert(key, n);
        }
    }
    (void)ws_.select(QString::fromLatin1(aw::kTable));

    const auto& items = aw::items();
    QByteArray student;
    int column = -1;   // the student's column, -1 when it has none
    QSet<int> firsts;  // the student's counters already counted once
    for (RecNo n : rows) {
        const RecordView r = awrec->record(n);
        const QByteArray stno = text::trimBlankBytes(r.field(u"a_stno"));
        if (stno != student) {
            student = stno;
            firsts.clear();
            const char grade = text::fitBytes(r.field(u"a_clnano"), 5)[3];
            int sex = 0;
            const auto found = people.constFind(stno);
            if (found != people.cend()) {
                sex = int(perdata->record(*found).number(perdata->fieldIndex(u"p_sex")).valueOr(0));
            }
            if (sex == 0) {
                ui_.message(
                    {lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok,
                     calawText::noSex(text::decodeBig5(stno).valueOr(QString::fromLatin1(stno)))});
                const QByteArray id =
                    found == people.cend()
                        ? QByteArray()
                        : text::trimBlankBytes(perdata->record(*found).field(u"p_id"));
                sex = id.size() < 2 ? 2 : id[1] == '1' ? 1 : id[1] == '2' ? 2 : 0;
            }
            column = (grade >= '1' && grade <= '3' && (sex == 1 || sex == 2))
                         ? 10 + (grade - '1') * 2 + (sex - 1)
                         : -1;
        }
        if (column < 0) {
            continue;
        }
        const QByteArray classCode = year + text::fitBytes(r.field(u"a_clnano"), 5) + semester;
        if (!termClasses.contains(classCode)) {
            continue;
        }
        const auto once = [&](int row) {
            if (!firsts.contains(row)) {
                firsts.insert(row);
                ++out.at(row, column);
            }
        };
        for (size_t i = 0; i < items.size(); ++i) {
            const int value = aw::countValue(r.field(QString::fromLatin1(items[i].field)));
            if (value == 0) {
                continue;
            }
            out.at(kItemPersonsRow[i] + 1, column) += value;
            once(kItemPersonsRow[i]);
            once(items[i].kind == aw::Kind::Reward ? kRewarded : kPunished);
        }
        const QByteArray status = text::trimBlankBytes(r.field(u"a_lsch"));
        switch (status.isEmpty() ? ' ' : status.front()) {
            case '1':
                ++out.at(kProbationTimes, column);
                once(kProbationPersons);
                break;
            case '2':
                once(kExpelled);
                break;
            case '6':
                once(kStatus6);
                break;
            default:
                break;
        }
    }
    return out;
}

Status CalAw::fill(output::Spreadsheet& xl, const HeadCounts& c) const {
    const HeadCountOptions& o = options;
    LUMHOLD_TRY(xl.writeCell(1, 15, text::trimBlanks(o.schoolName) + QStringLiteral("(學務處)")));
    // The school code stays text, its leading zeros kept.
    LUMHOLD_TRY(xl.writeCell(5, 1, text::trimBlanks(o.schoolCode)));
    LUMHOLD_TRY(xl.writeCell(5, 4, o.nature));
    LUMHOLD_TRY(xl.writeCell(5, 9,
                             QStringLiteral("中華民國") + lib::NTCONVERT1(o.year) +
                                 QStringLiteral("年第") + lib::NTCONVERT1(o.semester) +
                                 QStringLiteral("學期")));
    const QDate d = o.reportDate;
    LUMHOLD_TRY(xl.writeCell(31, 17,
                             d.isValid() ? QStringLiteral("中華民國%1年%2月%3日編製")
                                               .arg(text::rocYear(d.year()))
                                               .arg(d.month(), 2, 10, QLatin1Char('0'))
                                               .arg(d.day(), 2, 10, QLatin1Char('0'))
                                         : QStringLiteral("中華民國　年　月　日編製")));
    for (int row = 8; row <= 25; ++row) {
        for (int col = 10; col <= 15; ++col) {
            LUMHOLD_TRY(xl.writeCell(row, col, double(c.at(row, col))));
        }
    }
    LUMHOLD_TRY(xl.writeCell(26, 12, double(c.firstHeadCount)));
    if (o.kind == SchoolKind::Vocational) {
        LUMHOLD_TRY(xl.writeCell(26, 15, double(c.secondHeadCount)));
    }
    return Status();
}

lib::PrintEnd CalAw::print() {
    const QString name = options.kind == SchoolKind::Vocational ? calawText::kVocationalTemplate
                                                                : calawText::kGeneralTemplate;
    const std::optional<QString> path =
        lib::locateTemplate(lib::session().rootFolder, name, lib::TemplateLookup::Notice);
    if (!path) {
        return lib::PrintEnd::Cancelled;
    }
    Result<HeadCounts> counts = count();
    if (!counts) {
        (void)lib::showFailure(ui_, counts.status());
        return lib::PrintEnd::Failed;
    }
    return lib::runWorkbookPrint(path, [&](output::Spreadsheet& xl) { return fill(xl, *counts); });
}

}  // namespace lumhold::awards
