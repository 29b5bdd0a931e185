#include "awards/queries.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "lib/session.h"
#include "text/big5.h"

#include <QStringList>

#include <unordered_map>

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

namespace queryText {
const QStringList& kindCaptions() {
    static const QStringList words = {
        QStringLiteral("累積超過(含)項目以上"), QStringLiteral("懲罰超過(含)項目以上"),
        QStringLiteral("累積三大過(含)以上"),   QStringLiteral("留校察看"),
        QStringLiteral("留校察看後記過"),       QStringLiteral("獎懲事實關鍵字"),
        QStringLiteral("審核不通過"),           QStringLiteral("休學"),
    };
    return words;
}
}  // namespace queryText

namespace {

int digit(const QString& box) {
    const QString t = text::trimBlanks(box);
    return t.size() == 1 && t[0].isDigit() ? t[0].digitValue() : 0;
}

QByteArray bytesOf(const QString& s) {
    return text::encodeBig5(s).valueOr(s.toLatin1());
}

QString shown(QByteArrayView bytes) {
    const QByteArray t = text::trimBlankBytes(bytes);
    return text::decodeBig5(t).valueOr(QString::fromLatin1(t));
}

}  // namespace

int threshold(const QString& major, const QString& minor, const QString& warning) {
    return 9 * digit(major) + 3 * digit(minor) + digit(warning);
}

QueryChoice QueryChoice::opening() {
    QueryChoice d;
    d.termBox = lib::session().yrul();
    return d;
}

std::variant<std::monostate, AwQuery, TotalsRequest> QueryChoice::run() const {
    const QString term = thisTerm ? lib::session().yrul() : text::trimBlanks(termBox).toUpper();
    if (kind == 1 || kind == 5) {
        return TotalsRequest{kind, major, minor, warning, term};
    }
    AwQuery q;
    if (thisTerm) {
        q.thisTerm = true;
    } else {
        q.termText = bytesOf(term);
    }
    switch (kind) {
        case 2:
            q.minWeight = threshold(major, minor, warning);
            break;
        case 4:
            q.status = '1';
            break;
        case 6:
            q.keyword = bytesOf(text::trimBlanks(keyword));
            break;
        case 7:
            q.status = '7';
            break;
        case 8:
            q.status = '6';
            break;
        default:
            return std::monostate{};
    }
    q.unreformedOnly = !includeReformed;
    return q;
}

// --- the totals list ---

namespace {

struct Totals {
    std::array<int, 3> rewards{};
    std::array<int, 3> punishments{};
    void add(const RecordView& r) {
        const aw::Counts c = aw::counts(r);
        for (std::size_t i = 0; i < 3; ++i) {
            rewards[i] += aw::countValue(c.rewards[i]);
            punishments[i] += aw::countValue(c.punishments[i]);
        }
    }
};

QDate dateOf(const RecordView& r, int field) {
    return r.date(field).valueOr(QDate());
}

}  // namespace

Status fillTotals(engine::Workspace& ws, lib::Ui& ui, const TotalsRequest& request) {
    // Another workstation's list holds the work table: said in the system's own words.
    const auto failed = [&](const Status& s) {
        if (s.kind() == Status::Kind::Busy) {
            ui.stop(lib::kBoxTitle, queryText::kBusy);
            return s;
        }
        return lib::showFailure(ui, s);
    };
    Result<Cursor*> work = ws.createWorkTable(QString::fromLatin1(data::awtattmp::kTable),
                                              data::awtattmp::fields());
    if (!work) {
        return failed(work.status());
    }
    Cursor& out = **work;
    const int limit = threshold(request.major, request.minor, request.warning);
    const QByteArray term = bytesOf(request.termText);
    const lib::Session& ss = lib::session();
    const data::Term now{ss.gvaryear(), ss.gvarul()};

    // One pass over awrec: each student's live rows in stored order.
    Result<Cursor*> awc = data::use(ws, QString::fromLatin1(aw::kTable));
    if (!awc) {
        return failed(awc.status());
    }
    if (Status s = (*awc)->refresh(); !s.ok()) {
        return failed(s);
    }
    const engine::Table& awt = (*awc)->table();
    const int factDate = awt.fieldIndex(u"a_date");
    std::unordered_map<QByteArray, std::vector<RecNo>> byStudent;
    for (RecNo n = 1; n <= awt.recordCount(); ++n) {
        const RecordView r = awt.record(n);
        if (!r.isDeleted()) {
            byStudent[r.field(u"a_stno").toByteArray()].push_back(n);
        }
    }

    // The marked classes of the term in gradept order.
    Result<Cursor*> kc = data::use(ws, u"class");
    Result<Cursor*> sc = data::use(ws, data::seatTableFor(ss.gvarul()));
    Result<Cursor*> pc = data::use(ws, u"perdata");
    for (const auto* c : {&kc, &sc, &pc}) {
        if (!*c) {
            return failed(c->status());
        }
    }
    Cursor& classes = **kc;
    Cursor& seats = **sc;
    Cursor& people = **pc;
    Status s = classes.setOrder(u"gradept");
    if (s.ok()) {
        s = seats.setOrder(u"sc_noclno");
    }
    if (s.ok()) {
        s = people.setOrder(u"p_no");
    }
    if (!s.ok()) {
        return failed(s);
    }
    const engine::RecordPredicate classFilter = classes.filter();
    const engine::RecordPredicate seatFilter = seats.filter();
    classes.clearFilter();
    seats.clearFilter();
    Result<std::vector<RecNo>> classRows = classes.rows();
    if (!classRows) {
        return failed(classRows.status());
    }
    for (RecNo k : *classRows) {
        const RecordView cl = classes.table().record(k);
        if (!data::classInTerm(cl, now) || text::trimBlankBytes(cl.field(u"cl_mark2")).isEmpty()) {
            continue;
        }
        const QByteArray clNo = cl.field(u"cl_no").toByteArray();
        const QByteArray className = cl.field(u"cl_name").toByteArray();
        Result<bool> found = seats.seek(clNo);
        if (!found) {
            return failed(found.status());
        }
        std::vector<std::pair<QByteArray, QByteArray>> students;  // number, seat
        for (; !seats.eof() && seats.current().field(u"sc_no") == clNo;) {
            const RecordView r = seats.current();
            if (text::trimBlankBytes(r.field(u"sc_quit")) != "Y") {
                students.emplace_back(r.field(u"sc_stno").toByteArray(),
                                      text::leftBytes(r.field(u"sc_clno"), 2));
            }
            if (Status m = seats.next(); !m.ok()) {
                return failed(m);
            }
        }
        for (const auto& [number, seat] : students) {
            const std::vector<RecNo>& rows = byStudent[number];
            Totals t;
            bool listed = false;
            if (request.kind == 5) {
                QDate latest;
                bool probation = false;
                for (RecNo n : rows) {
                    const RecordView r = awt.record(n);
                    if (aw::isOpenProbation(r)) {
                        const QDate d = dateOf(r, factDate);
                        if (!probation || d > latest) {
                            latest = d;
                        }
                        probation = true;
                    }
                }
                if (probation) {
                    for (RecNo n : rows) {
                        const RecordView r = awt.record(n);
                        const QDate d = dateOf(r, factDate);
                        if (aw::isReformed(aw::cancelDate(r)) || !d.isValid() ||
                            (latest.isValid() && d <= latest)) {
                            continue;
                        }
                        listed = true;
                        if (aw::matchesTermText(r.field(u"a_no"), term)) {
                            t.add(r);
                        }
                    }
                }
            } else {
                Totals unreformed;
                for (RecNo n : rows) {
                    const RecordView r = awt.record(n);
                    if (!aw::matchesTermText(r.field(u"a_no"), term)) {
                        continue;
                    }
                    t.add(r);
                    if (!aw::isReformed(aw::cancelDate(r))) {
                        unreformed.add(r);
                    }
                }
                t.punishments = unreformed.punishments;
                listed = 9 * t.punishments[0] + 3 * t.punishments[1] + t.punishments[2] >= limit;
            }
            if (!listed) {
                continue;
            }
            Result<bool> person = people.seek(text::fitBytes(number, data::kStudentNumberWidth));
            if (!person) {
                return failed(person.status());
            }
            engine::Record rec = out.blankRecord();
            Status w = rec.setText(u"a_clna", text::fitBytes(className, data::kClassNameWidth));
            if (w.ok()) {
                w = rec.setText(u"a_stno", number);
            }
            if (w.ok()) {
                w = rec.setText(u"a_clno", seat);
            }
            if (w.ok() && *person) {
                w = rec.setText(u"p_name", people.current().field(u"p_name"));
            }
            static const char* const kFields[] = {"a_itema1", "a_itema2", "a_itema3",
                                                  "a_itemb1", "a_itemb2", "a_itemb3"};
            for (std::size_t i = 0; i < 6 && w.ok(); ++i) {
                const int v = i < 3 ? t.rewards[i] : t.punishments[i - 3];
                w = rec.setNumber(QString::fromLatin1(kFields[i]), std::min(v, 99));
            }
            if (w.ok()) {
                w = rec.setText(u"a_clnano", clNo);
            }
            if (w.ok()) {
                w = out.append(rec).status();
            }
            if (!w.ok()) {
                return failed(w);
            }
        }
    }
    // The restrictions as other forms left them, and class back in its order `class`.
    classes.setFilter(classFilter);
    seats.setFilter(seatFilter);
    (void)classes.setOrder(u"class");
    (void)ws.select(QString::fromLatin1(data::awtattmp::kTable));
    if (Status f = out.first(); !f.ok()) {
        return failed(f);
    }
    return failed(ws.flush());
}

lib::PrintEnd printTotals(engine::Workspace& ws) {
    std::vector<std::vector<std::pair<int, output::CellValue>>> lines;
    if (Cursor* c = ws.cursor(QString::fromLatin1(data::awtattmp::kTable))) {
        const Result<std::vector<RecNo>> rows = c->rows();
        for (RecNo n : rows.valueOr({})) {
            const RecordView r = c->table().record(n);
            std::vector<std::pair<int, output::CellValue>> line = {
                {1, shown(r.field(u"a_clna"))},
                {2, shown(r.field(u"a_stno"))},
                {3, shown(r.field(u"a_clno"))},
                {4, shown(r.field(u"p_name"))},
            };
            static const char* const kFields[] = {"a_itema1", "a_itema2", "a_itema3",
                                                  "a_itemb1", "a_itemb2", "a_itemb3"};
            for (int i = 0; i < 6; ++i) {
                const int f = r.layout().indexOf(QString::fromLatin1(kFields[i]));
                line.push_back({6 + i, r.number(f).valueOr(0)});
            }
            lines.push_back(std::move(line));
        }
    }
    return lib::runTemplatePrint(
        {lib::session().rootFolder, QStringLiteral("awlst.xltx"), lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            int row = 2;
            for (const auto& line : lines) {
                for (const auto& [col, value] : line) {
                    LUMHOLD_TRY(xl.writeCell(row, col, value));
                }
                ++row;
            }
            return Status();
        });
}

std::optional<AwQuery> totalsStudent(engine::Workspace& ws) {
    Cursor* c = ws.cursor(QString::fromLatin1(data::awtattmp::kTable));
    if (c == nullptr || c->eof()) {
        return std::nullopt;
    }
    return AwQuery::student(c->current().field(u"a_stno"));
}

void closeTotals(engine::Workspace& ws) {
    ws.close(QString::fromLatin1(data::awtattmp::kTable));
}

// --- the student query dialog ---

std::optional<QString> studentByNumber(const QString& typed) {
    const QString t = text::trimBlanks(typed);
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

Result<std::optional<QString>> studentBySeat(engine::Workspace& ws, const QString& class5,
                                             const QString& seat) {
    const QString cls = text::trimBlanks(class5);
    if (cls.isEmpty() || text::trimBlanks(seat).isEmpty()) {
        return std::optional<QString>();
    }
    const lib::Session& ss = lib::session();
    Result<Cursor*> sc = data::use(ws, data::seatTableFor(ss.gvarul()));
    if (!sc) {
        return sc.status();
    }
    LUMHOLD_TRY((*sc)->setOrder(u"sc_noclno"));
    const QByteArray key = bytesOf(ss.gvaryear() + cls.toUpper() + ss.gvarul() + data::seatKey(seat));
    Result<bool> found = (*sc)->seek(key);
    if (!found) {
        return found.status();
    }
    if (!*found) {
        return std::optional<QString>();
    }
    return std::optional<QString>(shown((*sc)->current().field(u"sc_stno")));
}

}  // namespace lumhold::awards
