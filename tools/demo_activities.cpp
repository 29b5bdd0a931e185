#include "tools/demo_activities.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/grpbase.h"
#include "data/grpslt10.h"
#include "data/seat.h"
#include "data/term.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/rocdate.h"
#include "text/winpath.h"

#include <QDate>
#include <QDir>

#include <map>
#include <memory>
#include <vector>

namespace lumhold::demo {

namespace {

using engine::Record;
using engine::Table;
using text::Status;

// A seated student of the term, with the bytes the roster stored.
struct Seated {
    QByteArray number;
    QByteArray name;
    QByteArray clNo;
    QByteArray className;
    QByteArray seat;  // as sc_clno, "05 "
};

// The students of a seat list who sit in classes of `term` and have not left, class by
// class in the list's stored order.
std::vector<std::vector<Seated>> seatedByClass(const Table& seats, const data::Term& term,
                                               const std::map<QByteArray, QByteArray>& names,
                                               const std::map<QByteArray, QByteArray>& classes) {
    std::vector<std::vector<Seated>> out;
    std::map<QByteArray, std::size_t> where;
    for (engine::RecNo n = 1; n <= seats.recordCount(); ++n) {
        const engine::RecordView r = seats.record(n);
        if (r.isDeleted() || r.field(u"sc_quit") == "Y") {
            continue;
        }
        Seated s;
        s.clNo = r.field(u"sc_no").toByteArray();
        if (!data::isInTerm(QString::fromLatin1(s.clNo), term)) {
            continue;
        }
        s.number = r.field(u"sc_stno").toByteArray();
        s.seat = r.field(u"sc_clno").toByteArray();
        const auto name = names.find(s.number);
        const auto klass = classes.find(s.clNo);
        if (name == names.end() || klass == classes.end()) {
            continue;
        }
        s.name = name->second;
        s.className = klass->second;
        const auto [at, added] = where.try_emplace(s.clNo, out.size());
        if (added) {
            out.emplace_back();
        }
        out[at->second].push_back(std::move(s));
    }
    return out;
}

// One row of a demo sheet: the class (by its place among the term's classes) and the
// seat (by place in the class), both taken modulo what the school has.
struct SheetRow {
    int sheet;            // sequence within the term, 1 upward
    int dayOffset;        // fact date, days after the term's first sheet
    int classPlace;       // of the term's classes, or one of the two places below
    int seatPlace;        // of the class's students
    const char* counts;   // 大功 小功 嘉獎 大過 小過 警告, one character each
    char lsch;            // special status, ' ' for none
    const char* reason;   // UTF-8
    int reformAfterDays;  // 0: not reformed
};

// The class a third and two thirds into the seat list: the roster seats its classes
// grade by grade, so these are the first classes of the second and third grades.
constexpr int kSecondGrade = -1;
constexpr int kThirdGrade = -2;

constexpr SheetRow kSheets[] = {
    {1, 0, 0, 0, "  2   ", ' ', "擔任班級幹部認真負責", 0},
    {1, 0, 0, 1, "  2   ", ' ', "擔任班級幹部認真負責", 0},
    {1, 0, 0, 2, "  2   ", ' ', "擔任班級幹部認真負責", 0},
    {1, 0, 0, 3, "  1   ", ' ', "協助班務熱心服務", 0},
    {1, 0, 0, 4, "  1   ", ' ', "協助班務熱心服務", 0},
    {2, 13, 1, 0, " 1    ", ' ', "參加校際技藝競賽獲佳績", 0},
    {2, 13, 2, 3, " 1    ", ' ', "參加校際技藝競賽獲佳績", 0},
    {3, 26, 0, 9, "     1", ' ', "上課秩序不佳", 0},
    {3, 26, 0, 10, "     1", ' ', "上課秩序不佳", 0},
    {4, 40, kSecondGrade, 5, "    12", ' ', "攜帶違禁品到校", 36},
    {5, 54, kThirdGrade, 7, "   1  ", '1', "打架滋事，情節重大", 0},
    {6, 68, 1, 4, "1 2  1", ' ', "拾金不昧，惟上課遲到", 0},
};

// Clubs of a term: number, name, room, remark (its leading number the capacity).
struct Club {
    const char* no;
    const char* name;
    const char* room;
    const char* memo;
};

constexpr Club kClubs[] = {
    {"001", "吉他社", "音樂教室", "40人"},       {"002", "熱舞社", "舞蹈教室", "35人"},
    {"003", "籃球社", "體育館", "30人"},         {"004", "棋藝社", "R201", "  25"},
    {"005", "攝影社", "R305", "20人，自備相機"}, {"006", "國樂社", "國樂教室", "30人"},
    {"007", "童軍團", "童軍教室", "45人"},       {"008", "電腦研究社", "電腦教室一", "另行公告"},
};
// The previous term had the first six, two of them under other names.
constexpr Club kEarlierClubs[] = {
    {"001", "吉他社", "音樂教室", "40人"}, {"002", "街舞社", "舞蹈教室", "35人"},
    {"003", "籃球社", "體育館", "30人"},   {"004", "圍棋社", "R201", "25"},
    {"005", "攝影社", "R305", "20人"},     {"006", "國樂社", "國樂教室", "30人"},
};

// Collects the first failure of a run of writes.
class Rows {
  public:
    explicit Rows(Table& t) : t_(t) {}
    const Status& status() const { return status_; }
    Record blank() const { return t_.blankRecord(); }
    void bytes(Record& r, const char* field, QByteArrayView value) {
        check(r.setText(QString::fromLatin1(field), value));
    }
    void text(Record& r, const char* field, const QString& value) {
        text::Result<QByteArray> b = text::encodeBig5(value);
        if (!b) {
            check(b.status());
            return;
        }
        bytes(r, field, *b);
    }
    void date(Record& r, const char* field, const QDate& value) {
        check(r.setDate(QString::fromLatin1(field), value));
    }
    void append(Record& r) {
        if (status_.ok()) {
            check(t_.append(r).status());
        }
    }

  private:
    void check(const Status& s) {
        if (status_.ok() && !s.ok()) {
            status_ = s;
        }
    }
    Table& t_;
    Status status_;
};

text::Result<std::unique_ptr<Table>> openTable(const QString& folder, const char* name) {
    const QString file = QString::fromLatin1(name) + QStringLiteral(".dbf");
    const QString path = text::findNoCase(folder, file).value_or(QDir(folder).filePath(file));
    engine::OpenOptions open;
    open.share = engine::Share::Exclusive;
    return Table::open(path, open);
}

std::map<QByteArray, QByteArray> column(const Table& t, const char16_t* key,
                                        const char16_t* value) {
    std::map<QByteArray, QByteArray> out;
    for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (!r.isDeleted()) {
            out.try_emplace(r.field(key).toByteArray(), r.field(value).toByteArray());
        }
    }
    return out;
}

// The term before: the second semester of the year before, or the first of the same
// year.
struct FullTerm {
    int rocYear;
    int semester;
};
FullTerm previousTerm(int rocYear, int semester) {
    return semester == 1 ? FullTerm{rocYear - 1, 2} : FullTerm{rocYear, 1};
}

// The first day of sheets of a term: late September, or early March of the next
// calendar year in the second semester.
QDate firstSheetDay(int rocYear, int semester) {
    const int year = text::gregorianYear(rocYear);
    return semester == 1 ? QDate(year, 9, 25) : QDate(year + 1, 3, 5);
}

void writeRow(Rows& aw, const QByteArray& sheet, const Seated& s, const char* counts, char lsch,
              const QString& reason, const QDate& fact, const QDate& reformed) {
    Record r = aw.blank();
    aw.bytes(r, "a_no", sheet);
    aw.bytes(r, "a_stno", s.number);
    aw.bytes(r, "a_name", s.name);
    aw.text(r, "a_clnano", data::class5Of(QString::fromLatin1(s.clNo)));
    aw.bytes(r, "a_clna", s.className);
    aw.bytes(r, "a_clno", text::trimBlankBytes(s.seat).left(2));
    aw.date(r, "a_date", fact);
    aw.date(r, "a_ddate", fact.addDays(3));
    const auto& items = data::awrec::items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        aw.bytes(r, items[i].field, QByteArrayView(counts + i, 1));
    }
    if (lsch != ' ') {
        aw.bytes(r, "a_lsch", QByteArrayView(&lsch, 1));
        aw.text(r, "a_memo", data::awrec::entryWords(QByteArrayView(&lsch, 1)));
    }
    aw.text(r, "a_beca", reason);
    if (reformed.isValid()) {
        aw.date(r, "a_cancel", reformed);
    }
    aw.append(r);
}

QByteArray sheetNumber(const data::Term& term, int sequence) {
    return term.yrul().toLatin1() + QByteArray::number(sequence).rightJustified(3, '0');
}

}  // namespace

namespace {

// The first grade's club wishes: every student of the term's first-grade classes who has
// not left names eight clubs in an order that turns with the seat, so the popular first
// wishes overfill some clubs and the lottery has work; the seat row gets "***".
Status writeWishes(Table& wishes, Table& seats, const data::Term& term) {
    const int no = seats.layout().indexOf(u"sc_no");
    const QByteArray year = term.year.toLatin1();
    const QByteArray semester = term.semester.toLatin1();
    Rows w(wishes);
    int student = 0;
    for (engine::RecNo n = 1; n <= seats.recordCount(); ++n) {
        const engine::RecordView row = seats.record(n);
        const QByteArray clNo = row.field(no).toByteArray();
        if (row.isDeleted() || clNo.size() < 8 || !clNo.startsWith(year) || clNo[7] != semester[0] ||
            clNo[5] != '1' || row.field(u"sc_quit") == QByteArrayView("Y")) {
            continue;
        }
        Record r = w.blank();
        w.bytes(r, "cl_no", clNo);
        w.bytes(r, "sc_stno", row.field(u"sc_stno"));
        w.bytes(r, "sc_clno", row.field(u"sc_clno").first(2));
        // Clubs 001 to 008; the first wish leans to the first three.
        for (int k = 0; k < 8; ++k) {
            const int club = k == 0 ? student % 3 : (student + k * 3) % 8;
            w.bytes(r, data::grpslt10::wishField(k + 1).toLatin1().constData(),
                    QByteArray::number(club + 1).rightJustified(3, '0'));
        }
        w.append(r);
        Record seat = seats.copyRecord(n);
        if (Status s = seat.setText(u"sc_grpno", QByteArray("***")); !s.ok()) {
            return s;
        }
        if (Status s = seats.update(n, seat); !s.ok()) {
            return s;
        }
        ++student;
    }
    return w.status();
}

}  // namespace

Status makeDemoActivities(const QString& dataFolder, int rocYear, int semester) {
    if (!QDir().mkpath(dataFolder)) {
        return Status::ioError(QStringLiteral("無法建立資料夾 %1").arg(dataFolder));
    }
    if (Status made = data::createMissingTables(dataFolder); !made.ok()) {
        return made;
    }
    std::map<QString, std::unique_ptr<Table>> t;
    for (const char* name :
         {"awrec", "grpbase", "grpslt10", "class", "perdata", "sir", "scou", "scol"}) {
        text::Result<std::unique_ptr<Table>> opened = openTable(dataFolder, name);
        if (!opened) {
            return opened.status();
        }
        t[QString::fromLatin1(name)] = std::move(*opened);
    }
    for (const char* name : {"awrec", "grpbase"}) {
        const Table& filled = *t[QString::fromLatin1(name)];
        if (filled.recordCount() > 0) {
            return Status::exists(
                QStringLiteral("%1 已有資料，示範學校不再寫入").arg(filled.path()));
        }
    }

    const data::Term term = data::Term::of(rocYear, semester);
    const FullTerm past = previousTerm(rocYear, semester);
    const data::Term earlier = data::Term::of(past.rocYear, past.semester);
    const auto names = column(*t[QStringLiteral("perdata")], u"p_no", u"p_name");
    const auto classNames = column(*t[QStringLiteral("class")], u"cl_no", u"cl_name");
    const auto seatsOf = [&](const data::Term& of) {
        return seatedByClass(*t[data::seatTableFor(of.semester)], of, names, classNames);
    };
    const std::vector<std::vector<Seated>> now = seatsOf(term);
    const std::vector<std::vector<Seated>> before = seatsOf(earlier);

    // --- reward and punishment sheets ---
    Rows aw(*t[QStringLiteral("awrec")]);
    const QDate first = firstSheetDay(rocYear, semester);
    if (!now.empty()) {
        const int classes = static_cast<int>(now.size());
        for (const SheetRow& row : kSheets) {
            const int place = row.classPlace == kSecondGrade  ? classes / 3
                              : row.classPlace == kThirdGrade ? 2 * classes / 3
                                                              : row.classPlace;
            const std::vector<Seated>& klass = now[static_cast<std::size_t>(place % classes)];
            const Seated& s = klass[static_cast<std::size_t>(row.seatPlace) % klass.size()];
            const QDate fact = first.addDays(row.dayOffset);
            writeRow(aw, sheetNumber(term, row.sheet), s, row.counts, row.lsch,
                     QString::fromUtf8(row.reason), fact,
                     row.reformAfterDays > 0 ? fact.addDays(row.reformAfterDays) : QDate());
        }
    }
    if (!before.empty()) {
        const QDate fact = firstSheetDay(past.rocYear, past.semester);
        for (std::size_t i = 0; i < std::min<std::size_t>(2, before.front().size()); ++i) {
            writeRow(aw, sheetNumber(earlier, 1), before.front()[i], "  1   ", ' ',
                     QStringLiteral("協助校園環境整理"), fact, QDate());
        }
    }
    if (!aw.status().ok()) {
        return aw.status();
    }

    // --- clubs of the previous and of the current term ---
    std::vector<QByteArray> teachers;
    const Table& sir = *t[QStringLiteral("sir")];
    for (engine::RecNo n = sir.recordCount(); n >= 1 && teachers.size() < 8; --n) {
        if (!sir.isDeleted(n)) {
            teachers.push_back(sir.record(n).field(u"sr_name").toByteArray());
        }
    }
    std::vector<QByteArray> leaders;
    for (const std::vector<Seated>& klass : now) {
        if (klass.size() > 1) {
            leaders.push_back(klass[1].name);
        }
    }
    Rows gp(*t[QStringLiteral("grpbase")]);
    const auto writeClubs = [&](const data::Term& of, const auto& clubs) {
        std::size_t i = 0;
        for (const Club& club : clubs) {
            Record r = gp.blank();
            gp.text(r, "gp_yrul", of.yrul());
            gp.bytes(r, "gp_no", club.no);
            gp.text(r, "gp_name", QString::fromUtf8(club.name));
            gp.text(r, "gp_room", QString::fromUtf8(club.room));
            if (!teachers.empty()) {
                gp.bytes(r, "gp_sir", teachers[i % teachers.size()]);
            }
            if (!leaders.empty()) {
                gp.bytes(r, "gp_lead", leaders[(i * 7) % leaders.size()]);
            }
            gp.bytes(r, "gp_num", data::grpbase::memberCountText(0));
            gp.text(r, "gp_memo", QString::fromUtf8(club.memo));
            gp.append(r);
            ++i;
        }
    };
    writeClubs(earlier, kEarlierClubs);
    writeClubs(term, kClubs);
    if (!gp.status().ok()) {
        return gp.status();
    }
    if (Status s = writeWishes(*t[QStringLiteral("grpslt10")], *t[data::seatTableFor(term.semester)],
                               term);
        !s.ok()) {
        return s;
    }
    for (auto& [name, table] : t) {
        if (Status flushed = table->flush(); !flushed.ok()) {
            return flushed;
        }
    }
    return {};
}

}  // namespace lumhold::demo
