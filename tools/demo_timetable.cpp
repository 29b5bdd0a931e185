#include "tools/demo_timetable.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/term.h"
#include "data/timetable.h"
#include "engine/table.h"
#include "text/result.h"
#include "text/winpath.h"

#include <QDir>

#include <vector>

namespace lumhold::demo {

using engine::Record;
using engine::Table;
using text::Status;

namespace tt = data::timetable;

namespace {

text::Result<std::unique_ptr<Table>> openTable(const QString& dataFolder, const QString& file) {
    const QString path =
        text::findNoCase(dataFolder, file).value_or(QDir(dataFolder).filePath(file));
    return Table::open(path);
}

const char* const kCourses[] = {"CHI01", "ENG01", "MAT01", "PHY01",
                                "PE001", "ART01", "HIS01", "LAB01"};

}  // namespace

Status makeDemoTimetable(const QString& dataFolder, int rocYear, int semester) {
    if (Status made = data::createMissingTables(dataFolder); !made.ok()) {
        return made;
    }
    const data::Term term = data::Term::of(rocYear, semester);
    std::vector<QByteArray> classes;
    std::vector<QByteArray> teachers;
    {
        auto t = openTable(dataFolder, QStringLiteral("class.dbf"));
        if (!t) {
            return t.status();
        }
        for (engine::RecNo n = 1; n <= (*t)->recordCount(); ++n) {
            const engine::RecordView r = (*t)->record(n);
            if (!r.isDeleted() && data::classInTerm(r, term)) {
                classes.push_back(r.field(u"cl_no").toByteArray());
            }
        }
        auto s = openTable(dataFolder, QStringLiteral("sir.dbf"));
        if (!s) {
            return s.status();
        }
        for (engine::RecNo n = 1; n <= (*s)->recordCount(); ++n) {
            if (!(*s)->isDeleted(n)) {
                teachers.push_back((*s)->record(n).field(u"sr_no").toByteArray());
            }
        }
    }
    auto lessons = openTable(dataFolder, QString::fromLatin1(tt::kLessonsTable) + ".dbf");
    if (!lessons) {
        return lessons.status();
    }
    Table& t = **lessons;
    if (t.recordCount() > 0) {
        return Status::exists(t.path() + QStringLiteral(": 已有課表"));
    }
    std::size_t nextTeacher = 0;
    for (const QByteArray& clNo : classes) {
        const int grade = data::gradeNumber(QString::fromLatin1(clNo));
        const int courses = grade == 3 ? 8 : 7;
        for (int period = 1; period <= courses; ++period) {
            Record r = t.blankRecord();
            LUMHOLD_TRY(r.setText(u"ta_no", clNo));
            LUMHOLD_TRY(r.setText(u"ta_clno", kCourses[period - 1]));
            if (!teachers.empty()) {
                LUMHOLD_TRY(r.setText(u"ta_sr_no", teachers[nextTeacher++ % teachers.size()]));
            }
            int slot = 1;
            for (int day = 1; day <= 5; ++day) {
                if (period > demoLessonPeriods(grade, day)) {
                    continue;
                }
                const QByteArray text = QByteArray::number(day) + QByteArray::number(period);
                LUMHOLD_TRY(r.setText(tt::slotField(slot++), text));
            }
            if (text::Result<engine::RecNo> added = t.append(r); !added) {
                return added.status();
            }
        }
    }
    return t.flush();
}

}  // namespace lumhold::demo
