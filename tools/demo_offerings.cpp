#include "tools/demo_offerings.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/courses.h"
#include "data/term.h"
#include "data/timetable.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QDir>

#include <map>
#include <set>
#include <vector>

namespace lumhold::demo {

using engine::Record;
using engine::Table;
using text::Status;

namespace {

text::Result<std::unique_ptr<Table>> openTable(const QString& dataFolder, const QString& name) {
    const QString file = name + QStringLiteral(".dbf");
    const QString path =
        text::findNoCase(dataFolder, file).value_or(QDir(dataFolder).filePath(file));
    return Table::open(path);
}

// The names of the demo timetable's courses.
QString courseName(const QByteArray& code) {
    static const std::map<QByteArray, QString> names = {
        {"CHI01", QStringLiteral("國文")}, {"ENG01", QStringLiteral("英文")},
        {"MAT01", QStringLiteral("數學")}, {"PHY01", QStringLiteral("物理")},
        {"PE001", QStringLiteral("體育")}, {"ART01", QStringLiteral("美術")},
        {"HIS01", QStringLiteral("歷史")}, {"LAB01", QStringLiteral("實習")}};
    const auto it = names.find(code.trimmed());
    return it != names.end() ? it->second : QString::fromLatin1(code.trimmed());
}

struct Seat {
    QByteArray student;
    QByteArray seat;
};

}  // namespace

Status makeDemoOfferings(const QString& dataFolder, int rocYear, int semester) {
    LUMHOLD_TRY(data::createMissingTables(dataFolder));
    const data::Term term = data::Term::of(rocYear, semester);
    // The term's classes in code order, with their seats in stored order.
    std::map<QByteArray, std::vector<Seat>> seats;
    {
        LUMHOLD_TRY_ASSIGN(auto classes, openTable(dataFolder, QStringLiteral("class")));
        for (engine::RecNo n = 1; n <= classes->recordCount(); ++n) {
            const engine::RecordView r = classes->record(n);
            if (!r.isDeleted() && data::classInTerm(r, term)) {
                seats[r.field(u"cl_no").toByteArray()];
            }
        }
        LUMHOLD_TRY_ASSIGN(
            auto list,
            openTable(dataFolder, semester == 1 ? QStringLiteral("scou") : QStringLiteral("scol")));
        for (engine::RecNo n = 1; n <= list->recordCount(); ++n) {
            const engine::RecordView r = list->record(n);
            const auto it = seats.find(r.field(u"sc_no").toByteArray());
            if (!r.isDeleted() && it != seats.end()) {
                it->second.push_back(
                    {r.field(u"sc_stno").toByteArray(), r.field(u"sc_clno").toByteArray()});
            }
        }
    }
    // The courses of each class, from its lessons.
    std::map<QByteArray, std::set<QByteArray>> courses;
    {
        LUMHOLD_TRY_ASSIGN(
            auto lessons,
            openTable(dataFolder, QString::fromLatin1(data::timetable::kLessonsTable)));
        for (engine::RecNo n = 1; n <= lessons->recordCount(); ++n) {
            const engine::RecordView r = lessons->record(n);
            const QByteArray clNo = r.field(u"ta_no").toByteArray();
            if (!r.isDeleted() && seats.count(clNo) != 0) {
                courses[clNo].insert(r.field(u"ta_clno").toByteArray());
            }
        }
    }
    LUMHOLD_TRY_ASSIGN(auto offerings,
                       openTable(dataFolder, QString::fromLatin1(data::courses::kOfferings)));
    if (offerings->recordCount() > 0) {
        return Status::exists(offerings->path() + QStringLiteral(": 已有開課資料"));
    }
    LUMHOLD_TRY_ASSIGN(auto rosters,
                       openTable(dataFolder, QString::fromLatin1(data::courses::kRosters)));
    for (auto it = seats.begin(); it != seats.end(); ++it) {
        const QByteArray& clNo = it->first;
        const auto next = std::next(it);
        for (const QByteArray& course : courses[clNo]) {
            Record o = offerings->blankRecord();
            LUMHOLD_TRY(o.setText(u"ta_no", clNo));
            LUMHOLD_TRY(o.setText(u"ta_clno", course));
            LUMHOLD_TRY_ASSIGN(const QByteArray name, text::encodeBig5(courseName(course)));
            LUMHOLD_TRY(o.setText(u"ta_clna", name));
            LUMHOLD_TRY(o.setText(u"ta_wt", "5"));
            LUMHOLD_TRY(offerings->append(o));
            auto enrol = [&](const QByteArray& own, const Seat& s) -> Status {
                Record r = rosters->blankRecord();
                LUMHOLD_TRY(r.setText(u"cl_no", clNo));
                LUMHOLD_TRY(r.setText(u"cr_no", course));
                LUMHOLD_TRY(r.setText(u"ocl_no", own));
                LUMHOLD_TRY(r.setText(u"sc_stno", s.student));
                LUMHOLD_TRY(r.setText(u"sc_clno", s.seat));
                return rosters->append(r).status();
            };
            for (const Seat& s : it->second) {
                LUMHOLD_TRY(enrol(clNo, s));
            }
            if (course.startsWith("PE") && next != seats.end()) {
                for (std::size_t i = 0; i < next->second.size() && i < 5; ++i) {
                    LUMHOLD_TRY(enrol(next->first, next->second[i]));
                }
            }
        }
    }
    LUMHOLD_TRY(offerings->flush());
    return rosters->flush();
}

}  // namespace lumhold::demo
