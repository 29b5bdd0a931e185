#include "tools/demo_attendance.h"

#include "data/absence.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "engine/table.h"
#include "text/clock.h"
#include "text/winpath.h"
#include "tools/demo_timetable.h"

#include <QDir>

#include <algorithm>
#include <random>
#include <vector>

namespace lumhold::demo {

using engine::Record;
using engine::Table;
using text::Status;

namespace ab = data::absence;

namespace {

struct Seat {
    QByteArray class5;
    QByteArray seat;
    QByteArray student;
    int grade = 0;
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

Status makeDemoAttendance(const QString& dataFolder, const AttendanceOptions& options) {
    if (Status made = data::createMissingTables(dataFolder); !made.ok()) {
        return made;
    }
    const data::Term term = data::Term::of(options.rocYear, options.semester);
    const QString seatFile = data::seatTableFor(term.semester) + QStringLiteral(".dbf");
    std::vector<Seat> seats;
    {
        auto list = openTable(dataFolder, seatFile, false);
        if (!list) {
            return list.status();
        }
        const Table& t = **list;
        const int no = t.fieldIndex(u"sc_no");
        const int stno = t.fieldIndex(u"sc_stno");
        const int seat = t.fieldIndex(u"sc_clno");
        const int quit = t.fieldIndex(u"sc_quit");
        for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            const QString clNo = QString::fromLatin1(r.field(no));
            if (r.isDeleted() || !data::isInTerm(clNo, term) || r.field(quit)[0] == 'Y') {
                continue;
            }
            seats.push_back({data::class5Of(clNo).toLatin1(), r.field(seat).toByteArray(),
                             r.field(stno).toByteArray(), data::gradeNumber(clNo)});
        }
    }
    auto opened = openTable(dataFolder, QString::fromLatin1(ab::kTable) + ".dbf", true);
    if (!opened) {
        return opened.status();
    }
    Table& table = **opened;
    if (table.recordCount() > 0) {
        return Status::exists(
            QStringLiteral("%1 已有缺曠記錄，示範學校不再寫入").arg(table.path()));
    }
    const QDate last = options.last.isValid() ? options.last : text::Clock::today().addDays(-1);

    std::mt19937 rng(20260901u);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
    };
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const int date = table.fieldIndex(u"ab_date");
    const int klass = table.fieldIndex(u"ab_clno");
    const int seatField = table.fieldIndex(u"ab_no");
    const int student = table.fieldIndex(u"ab_stno");
    std::vector<int> period(9);
    for (int p = 1; p <= 8; ++p) {
        period[static_cast<std::size_t>(p)] = table.fieldIndex(ab::periodField(p));
    }
    std::vector<int> extra;
    for (ab::ExtraSlot s : ab::kExtraSlots) {
        extra.push_back(table.fieldIndex(ab::extraSlotField(s)));
    }
    static const char kLeave[] = "CCCCCDDDEFFG";  // sick most often, bereavement rarely

    std::vector<std::size_t> order(seats.size());
    for (QDate day = options.first; day <= last; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5) {
            continue;
        }
        // The students marked today, in the order the seat list holds them (a class-day's
        // records are stored in seat order, as the grid writes them).
        std::vector<std::size_t> marked;
        for (std::size_t i = 0; i < seats.size(); ++i) {
            if (chance(options.percent)) {
                marked.push_back(i);
            }
        }
        std::stable_sort(marked.begin(), marked.end(), [&](std::size_t a, std::size_t b) {
            return std::tie(seats[a].class5, seats[a].seat) <
                   std::tie(seats[b].class5, seats[b].seat);
        });
        for (std::size_t i : marked) {
            const Seat& s = seats[i];
            Record r = table.blankRecord();
            Status st = r.setDate(date, day);
            const auto set = [&](int field, QByteArrayView code) {
                if (st.ok()) {
                    st = r.setText(field, code);
                }
            };
            set(klass, s.class5);
            set(seatField, s.seat);
            set(student, s.student);
            // Marks fall in the periods the class has lessons in that day only.
            const int lessons = std::max(1, demoLessonPeriods(s.grade, day.dayOfWeek()));
            const int kind = between(0, 99);
            if (kind < 40) {
                // Absent from one or two periods.
                const int p = between(1, lessons);
                set(period[static_cast<std::size_t>(p)], "A ");
                if (chance(40) && p < lessons) {
                    set(period[static_cast<std::size_t>(p + 1)], "A ");
                }
            } else if (kind < 65) {
                set(period[1], "B ");
            } else if (kind < 90) {
                const char letter = kLeave[between(0, static_cast<int>(sizeof kLeave) - 2)];
                const int from = chance(70) ? 1 : between(std::min(2, lessons), lessons);
                for (int p = from; p <= lessons; ++p) {
                    set(period[static_cast<std::size_t>(p)],
                        ab::withKind(ab::kAbsentLetter, QByteArray(" ") + letter));
                }
            } else {
                // A missed extra slot alone: its linked periods are blank, so it is marked.
                set(extra[static_cast<std::size_t>(between(0, 3))], "A ");
            }
            if (!st.ok()) {
                return st;
            }
            if (auto n = table.append(r); !n) {
                return n.status();
            }
        }
    }
    return table.flush();
}

}  // namespace lumhold::demo
