#include "tools/demo_awards.h"

#include "data/award.h"
#include "data/classcode.h"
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

using engine::Table;
using text::Status;

text::Result<std::unique_ptr<Table>> openTable(const QString& folder, const char* name) {
    const QString file = QString::fromLatin1(name) + QStringLiteral(".dbf");
    const QString path = text::findNoCase(folder, file).value_or(QDir(folder).filePath(file));
    engine::OpenOptions open;
    open.share = engine::Share::Exclusive;
    return Table::open(path, open);
}

std::map<QByteArray, QByteArray> column(const Table& t, const char16_t* key, const char16_t* value) {
    std::map<QByteArray, QByteArray> out;
    for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (!r.isDeleted()) {
            out.emplace(r.field(key).toByteArray(), r.field(value).toByteArray());
        }
    }
    return out;
}

struct Seated {
    QByteArray number;
    QByteArray name;
    QByteArray clNo;
    QByteArray className;
    QByteArray seat;
};

// The students of the term who have not left, class by class in stored order.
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
        s.seat = r.field(u"sc_clno").toByteArray().left(2);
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

QByteArray big5(const char* utf8) {
    return text::encodeBig5(QString::fromUtf8(utf8)).valueOr({});
}

struct Sheet {
    const char* item;
    const char* organiser;
    const char* place;
    int dayOffset;  // after the term's first day of sheets
    int days;       // how long the activity ran
    int classPlace;
    struct Winner {
        int seatPlace;
        const char* prize;
    };
    std::vector<Winner> winners;
};

const std::vector<Sheet>& currentSheets() {
    static const std::vector<Sheet> sheets = {
        {"校內英語演講比賽", "英文科教學研究會", "學校演藝廳", 10, 0, 0,
         {{0, "第一名"}, {3, "第二名"}, {5, "佳作"}}},
        {"全國技能競賽北區分區賽", "勞動部勞動力發展署", "北區職訓中心", 24, 2, 1,
         {{1, "第三名"}, {2, "優勝"}}},
        {"校慶運動會大隊接力", "體育組", "學校操場", 40, 0, 0,
         {{0, "第一名"}, {1, "第一名"}, {2, "第一名"}, {4, "第一名"}}},
    };
    return sheets;
}

QDate firstSheetDay(int rocYear, int semester) {
    const int year = text::gregorianYear(rocYear);
    return semester == 1 ? QDate(year, 10, 1) : QDate(year + 1, 3, 10);
}

}  // namespace

Status makeDemoAwards(const QString& dataFolder, int rocYear, int semester) {
    if (Status made = data::award::createIfMissing(dataFolder); !made.ok()) {
        return made;
    }
    std::map<QString, std::unique_ptr<Table>> t;
    for (const char* name : {"award", "class", "perdata", "scou", "scol"}) {
        text::Result<std::unique_ptr<Table>> opened = openTable(dataFolder, name);
        if (!opened) {
            return opened.status();
        }
        t[QString::fromLatin1(name)] = std::move(*opened);
    }
    Table& award = *t[QStringLiteral("award")];
    if (award.recordCount() > 0) {
        return Status::exists(QStringLiteral("%1 已有資料，示範學校不再寫入").arg(award.path()));
    }
    const auto names = column(*t[QStringLiteral("perdata")], u"p_no", u"p_name");
    const auto classNames = column(*t[QStringLiteral("class")], u"cl_no", u"cl_name");
    const data::Term term = data::Term::of(rocYear, semester);
    const int pastYear = semester == 1 ? rocYear - 1 : rocYear;
    const int pastSemester = semester == 1 ? 2 : 1;
    const data::Term earlier = data::Term::of(pastYear, pastSemester);
    const auto now = seatedByClass(*t[data::seatTableFor(term.semester)], term, names, classNames);
    const auto before =
        seatedByClass(*t[data::seatTableFor(earlier.semester)], earlier, names, classNames);

    Status status;
    const auto write = [&](const QByteArray& sheet, const Sheet& s, const Seated& who,
                           const char* prize, const QDate& from) {
        if (!status.ok()) {
            return;
        }
        engine::Record r = award.blankRecord();
        const auto set = [&](const char16_t* f, const QByteArray& v) {
            if (status.ok()) {
                status = r.setText(f, text::fitBytes(v, r.layout().field(r.layout().indexOf(f)).def.width));
            }
        };
        set(u"aw_no", sheet);
        set(u"aw_item", big5(s.item));
        set(u"aw_mast", big5(s.organiser));
        set(u"aw_order", big5(prize));
        set(u"aw_place", big5(s.place));
        set(u"aw_clno", who.seat);
        set(u"aw_stno", who.number);
        set(u"aw_name", who.name);
        set(u"aw_cl_no", who.clNo.mid(2, data::kClass5Width));
        set(u"aw_cl_na", who.className);
        if (status.ok()) {
            status = r.setDate(u"aw_sdate", from);
        }
        if (status.ok()) {
            status = r.setDate(u"aw_edate", from.addDays(s.days));
        }
        if (status.ok()) {
            status = award.append(r).status();
        }
    };
    if (!now.empty()) {
        const QDate first = firstSheetDay(rocYear, semester);
        int sequence = 0;
        for (const Sheet& s : currentSheets()) {
            const QByteArray sheet = term.yrul().toLatin1() + QByteArray::number(++sequence).rightJustified(3, '0');
            const auto& klass = now[static_cast<std::size_t>(s.classPlace) % now.size()];
            for (const Sheet::Winner& w : s.winners) {
                write(sheet, s, klass[static_cast<std::size_t>(w.seatPlace) % klass.size()], w.prize,
                      first.addDays(s.dayOffset));
            }
        }
    }
    if (!before.empty() && !now.empty()) {
        // The term before: two students of a class now who sat in a class then (the
        // first grade came in this year, so an upper class).
        std::map<QByteArray, const Seated*> then;
        for (const auto& klass : before) {
            for (const Seated& s : klass) {
                then.emplace(s.number, &s);
            }
        }
        static const Sheet past = {"校際書法比賽", "教務處", "圖書館", 5, 0, 0, {}};
        const QByteArray sheet = earlier.yrul().toLatin1() + "001";
        static const Sheet later = {"全國學生美術比賽書法類", "教育部", "國立美術館", 30, 0, 0, {}};
        const QByteArray laterSheet = term.yrul().toLatin1() + "004";
        std::vector<const Seated*> winners;
        int written = 0;
        for (const auto& klass : now) {
            for (const Seated& s : klass) {
                const auto found = then.find(s.number);
                if (found != then.end() && written < 2) {
                    write(sheet, past, *found->second, written == 0 ? "第二名" : "佳作",
                          firstSheetDay(pastYear, pastSemester).addDays(past.dayOffset));
                    winners.push_back(&s);
                    ++written;
                }
            }
            if (written > 0) {
                break;
            }
        }
        // The same students again this term, so their record spans two terms.
        for (const Seated* s : winners) {
            write(laterSheet, later, *s, "優等",
                  firstSheetDay(rocYear, semester).addDays(later.dayOffset));
        }
    }
    if (!status.ok()) {
        return status;
    }
    return award.flush();
}

}  // namespace lumhold::demo
