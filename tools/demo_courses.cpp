#include "tools/demo_courses.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/courses.h"
#include "data/seat.h"
#include "data/term.h"
#include "data/timetable.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QDir>
#include <QHash>

#include <vector>

namespace lumhold::demo {

using engine::Record;
using engine::Table;
using text::Status;

namespace {

text::Result<std::unique_ptr<Table>> openTable(const QString& dataFolder, const QString& file) {
    const QString path =
        text::findNoCase(dataFolder, file).value_or(QDir(dataFolder).filePath(file));
    return Table::open(path);
}

// The names of the demo timetable's course codes.
QString courseName(QByteArrayView code) {
    static const QHash<QByteArray, QString> names = {
        {"CHI01", QStringLiteral("國文")}, {"ENG01", QStringLiteral("英文")},
        {"MAT01", QStringLiteral("數學")}, {"PHY01", QStringLiteral("物理")},
        {"PE001", QStringLiteral("體育")}, {"ART01", QStringLiteral("美術")},
        {"HIS01", QStringLiteral("歷史")}, {"LAB01", QStringLiteral("專業實習")},
    };
    return names.value(code.trimmed().toByteArray(), QStringLiteral("選修課程"));
}

struct Seat {
    QByteArray student;
    QByteArray seat;
};

}  // namespace

Status makeDemoCourses(const QString& dataFolder, int rocYear, int semester) {
    LUMHOLD_TRY(data::createMissingTables(dataFolder));
    const data::Term term = data::Term::of(rocYear, semester);
    auto offerings = openTable(dataFolder, QString::fromLatin1(data::courses::kOfferings) + ".dbf");
    if (!offerings) {
        return offerings.status();
    }
    if ((*offerings)->recordCount() > 0) {
        return Status::exists((*offerings)->path() + QStringLiteral(": 已有開課資料"));
    }
    auto rosters = openTable(dataFolder, QString::fromLatin1(data::courses::kRosters) + ".dbf");
    if (!rosters) {
        return rosters.status();
    }
    QHash<QByteArray, std::vector<Seat>> seats;  // cl_no -> enrolled students by seat order
    {
        auto s = openTable(dataFolder, data::seatTableFor(term.semester) + QStringLiteral(".dbf"));
        if (!s) {
            return s.status();
        }
        for (engine::RecNo n = 1; n <= (*s)->recordCount(); ++n) {
            const engine::RecordView r = (*s)->record(n);
            if (!r.isDeleted() && r.field(u"sc_quit") != "Y") {
                seats[r.field(u"sc_no").toByteArray()].push_back(
                    {r.field(u"sc_stno").toByteArray(), r.field(u"sc_clno").toByteArray()});
            }
        }
    }
    auto lessons = openTable(dataFolder, QString::fromLatin1(data::timetable::kLessonsTable) + ".dbf");
    if (!lessons) {
        return lessons.status();
    }
    for (engine::RecNo n = 1; n <= (*lessons)->recordCount(); ++n) {
        const engine::RecordView lesson = (*lessons)->record(n);
        const QByteArray clNo = lesson.field(u"ta_no").toByteArray();
        if (lesson.isDeleted() || !data::isInTerm(QString::fromLatin1(clNo), term)) {
            continue;
        }
        int weekly = 0;
        for (int i = 1; i <= data::timetable::kLessonSlots; ++i) {
            weekly += lesson.field(data::timetable::slotField(i)).trimmed().isEmpty() ? 0 : 1;
        }
        const QByteArray course = lesson.field(u"ta_clno").toByteArray();
        Record o = (*offerings)->blankRecord();
        LUMHOLD_TRY(o.setText(u"ta_no", clNo));
        LUMHOLD_TRY(o.setText(u"ta_clno", course));
        LUMHOLD_TRY_ASSIGN(const QByteArray name, text::encodeBig5(courseName(course)));
        LUMHOLD_TRY(o.setText(u"ta_clna", name));
        LUMHOLD_TRY(o.setText(u"ta_wt", QByteArray::number(weekly)));
        LUMHOLD_TRY((*offerings)->append(o).status());
        for (const Seat& s : seats.value(clNo)) {
            Record r = (*rosters)->blankRecord();
            LUMHOLD_TRY(r.setText(u"cl_no", clNo));
            LUMHOLD_TRY(r.setText(u"cr_no", course));
            LUMHOLD_TRY(r.setText(u"ocl_no", clNo));
            LUMHOLD_TRY(r.setText(u"sc_stno", s.student));
            LUMHOLD_TRY(r.setText(u"sc_clno", s.seat));
            LUMHOLD_TRY((*rosters)->append(r).status());
        }
    }
    LUMHOLD_TRY((*offerings)->flush());
    return (*rosters)->flush();
}

}  // namespace lumhold::demo
