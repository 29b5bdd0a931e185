#include "tools/demo_gate.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/late.h"
#include "data/seat.h"
#include "engine/table.h"
#include "text/clock.h"
#include "text/winpath.h"

#include <QDir>

#include <algorithm>
#include <random>
#include <vector>

namespace lumhold::demo {

using engine::Record;
using engine::Table;
using text::Status;

namespace {

struct Seat {
    QByteArray clNo;
    QByteArray seat;
    QByteArray student;
};

text::Result<std::unique_ptr<Table>> openTable(const QString& dataFolder, const QString& file,
                                               bool exclusive) {
    const QString path =
        text::findNoCase(dataFolder, file).value_or(QDir(dataFolder).filePath(file));
    engine::OpenOptions o;
    o.share = exclusive ? engine::Share::Exclusive : engine::Share::Shared;
    o.readOnly = !exclusive;
    return Table::open(path, o);
}

}  // namespace

Status makeDemoGate(const QString& dataFolder, const GateOptions& options) {
    if (Status made = data::createMissingTables(dataFolder); !made.ok()) {
        return made;
    }
    const data::Term term = data::Term::of(options.rocYear, options.semester);
    std::vector<Seat> seats;
    {
        auto list = openTable(dataFolder,
                              data::seatTableFor(term.semester) + QStringLiteral(".dbf"), false);
        if (!list) {
            return list.status();
        }
        const Table& t = **list;
        const int no = t.fieldIndex(u"sc_no");
        const int quit = t.fieldIndex(u"sc_quit");
        for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            if (r.isDeleted() || !data::isInTerm(QString::fromLatin1(r.field(no)), term) ||
                r.field(quit)[0] == 'Y') {
                continue;
            }
            seats.push_back({r.field(no).toByteArray(), r.field(u"sc_clno").toByteArray(),
                             r.field(u"sc_stno").toByteArray()});
        }
    }
    if (seats.empty()) {
        return {};
    }
    auto opened = openTable(dataFolder, QString::fromLatin1(data::late::kTable) + ".dbf", true);
    if (!opened) {
        return opened.status();
    }
    Table& table = **opened;
    if (table.recordCount() > 0) {
        return Status::exists(
            QStringLiteral("%1 已有門禁記錄，示範學校不再寫入").arg(table.path()));
    }
    const QDate last = options.last.isValid() ? options.last : text::Clock::today().addDays(-1);
    std::mt19937 rng(20261201u);
    std::uniform_int_distribution<std::size_t> anyone(0, seats.size() - 1);
    std::uniform_int_distribution<int> minute(31, 59);
    for (QDate day = last.addDays(-7 * options.weeks + 1); day <= last; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5) {
            continue;
        }
        std::vector<std::size_t> today;
        while (int(today.size()) < std::min<int>(options.perDay, int(seats.size()))) {
            const std::size_t i = anyone(rng);
            if (std::find(today.begin(), today.end(), i) == today.end()) {
                today.push_back(i);
            }
        }
        std::vector<QByteArray> times;
        for (std::size_t k = 0; k < today.size(); ++k) {
            times.push_back(QStringLiteral("07:%1").arg(minute(rng)).toLatin1());
        }
        // In the order the guard typed them: by time.
        std::vector<std::size_t> order(today.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
        for (std::size_t k : order) {
            const Seat& s = seats[today[k]];
            Record r = table.blankRecord();
            Status st = r.setDate(u"l_date", day);
            for (const auto& [field, value] :
                 {std::pair{u"intime", times[k]}, std::pair{u"sc_no", s.clNo},
                  std::pair{u"sc_clno", s.seat}, std::pair{u"sc_stno", s.student}}) {
                if (st.ok()) {
                    st = r.setText(QStringView(field), value);
                }
            }
            if (!st.ok()) {
                return st;
            }
            if (auto added = table.append(r); !added) {
                return added.status();
            }
        }
    }
    return table.flush();
}

}  // namespace lumhold::demo
