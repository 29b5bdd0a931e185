// The perfect-attendance list on the small school: this semester's marks, the since-entry
// rule over both worksheets, the classes the older selector shows, and the template read
// back with openpyxl once.
#include "absover_school.h"

#include "attendreports/xabs.h"
#include "basedata/clmarksel.h"
#include "engine/support/engine_fixtures.h"
#include "lib/templates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::attendreports;
using namespace lumhold::attendreports::testing;

namespace {

class XabsTest : public AbsOverSchool {
  protected:
    void SetUp() override {
        AbsOverSchool::SetUp();
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/xabs.xltx"),
                                QDir(root_).filePath(QStringLiteral("xabs.xltx"))));
        mark("15301111", '1');
        mark("15301121", '2');
    }

    void mark(const QByteArray& clNo, char m) {
        auto t = table("class");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == clNo) {
                ASSERT_TRUE(r.setText(u"cl_mark2", QByteArray(1, m)).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }

    // A worksheet row of `table` ("dscou" or "dscol") for a student in a class of a term.
    void worksheet(const char* name, const QByteArray& clNo, const QByteArray& stno, int seat,
                   const QByteArray& xabs) {
        auto t = table(name);
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"ds_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"ds_stno", stno).ok());
        ASSERT_TRUE(r.setText(u"ds_clno", seatOf(seat)).ok());
        ASSERT_TRUE(r.setText(u"ds_xabs", xabs).ok());
        ASSERT_TRUE(t->append(r).ok());
    }

    std::vector<XabsRow> rows(XabsWay way) {
        auto sel = basedata::ClassMarkSelector::open(*ws_, basedata::SelectorVariant::Older);
        EXPECT_TRUE(sel.ok());
        auto listed = (*sel)->rows();
        EXPECT_TRUE(listed.ok());
        auto r = perfectAttendance(*ws_, data::Term{QStringLiteral("15"), QStringLiteral("1")},
                                   way, *listed);
        EXPECT_TRUE(r.ok()) << r.status().toString().toStdString();
        return r.ok() ? *r : std::vector<XabsRow>{};
    }
    static QStringList students(const std::vector<XabsRow>& rows) {
        QStringList out;
        for (const XabsRow& r : rows) {
            out << r.student;
        }
        return out;
    }
};

TEST_F(XabsTest, ThisSemesterListsEveryMarkButABlankOneInTheListedClasses) {
    worksheet("dscou", "15301111", student(kClassA, 2), 2, "3");
    worksheet("dscou", "15301111", student(kClassA, 1), 1, "0");   // a bonus of 0 still counts
    worksheet("dscou", "15301111", student(kClassA, 3), 3, " ");   // no full attendance
    worksheet("dscou", "15301111", student(kClassA, 4), 4, "3");   // no personal record
    worksheet("dscou", "15301211", student(kClassC, 1), 1, "3");   // a class without a mark
    worksheet("dscol", "15301112", student(kClassA, 5), 5, "3");   // the other semester
    const std::vector<XabsRow> r = rows(XabsWay::ThisSemester);
    EXPECT_EQ(students(r), (QStringList{QString::fromLatin1(student(kClassA, 1)),
                                        QString::fromLatin1(student(kClassA, 2)),
                                        QString::fromLatin1(student(kClassA, 4))}));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].clNo, QStringLiteral("15301111"));
    EXPECT_EQ(r[0].clName, QStringLiteral("機一甲"));
    EXPECT_EQ(r[0].seat, QStringLiteral("01"));
    EXPECT_EQ(r[0].name, nameOf(kClassA, 1));
    EXPECT_EQ(r[2].name, QString());
}

TEST_F(XabsTest, SinceEntryNeedsTheMarkOnEveryWorksheetRowOfTheStudent) {
    const QByteArray a1 = student(kClassA, 1), a2 = student(kClassA, 2), a3 = student(kClassA, 3);
    for (const QByteArray& s : {a1, a2, a3}) {
        worksheet("dscou", "15301111", s, 1, "3");
    }
    worksheet("dscol", "14301112", a1, 1, "3");  // last year, marked: still listed
    worksheet("dscol", "14301112", a2, 2, " ");  // a semester without the mark
    worksheet("dscou", "14301111", a3, 3, "");   // a row the recount never marked
    EXPECT_EQ(students(rows(XabsWay::SinceEntry)), QStringList{QString::fromLatin1(a1)});
    EXPECT_EQ(students(rows(XabsWay::ThisSemester)).size(), 3);
}

TEST_F(XabsTest, TheSelectorsCheckBoxClearedCoversEveryClassOfTheTerm) {
    worksheet("dscou", "15301131", student(kClassA, 1), 1, "5");  // a class that does not run
    auto sel = basedata::ClassMarkSelector::open(*ws_, basedata::SelectorVariant::Older);
    ASSERT_TRUE(sel.ok());
    ASSERT_TRUE((*sel)->setTicked(false).ok());
    auto listed = (*sel)->rows();
    ASSERT_TRUE(listed.ok());
    auto r = perfectAttendance(*ws_, data::Term{QStringLiteral("15"), QStringLiteral("1")},
                               XabsWay::ThisSemester, *listed);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->size(), 1u);
}

TEST_F(XabsTest, ThePrintFillsTheTemplateWhichOpenpyxlReadsBack) {
    worksheet("dscou", "15301111", student(kClassA, 1), 1, "3");
    worksheet("dscou", "15301121", student(kClassB, 2), 2, "3");
    auto sel = basedata::ClassMarkSelector::open(*ws_, basedata::SelectorVariant::Older);
    ASSERT_TRUE(sel.ok());
    {
        lib::ScopedSpreadsheetRecorder recorder;
        ASSERT_EQ(printPerfectAttendance(*ws_, **sel, XabsWay::SinceEntry), lib::PrintEnd::Shown);
        const output::RecordingSpreadsheet& xl = *recorder.last();
        const QString sheet = xl.activeSheet()->name;
        EXPECT_EQ(xl.text(sheet, QStringLiteral("A1")), xabsText::kSinceEntryTitle);
        EXPECT_EQ(xl.text(sheet, QStringLiteral("A3")), QStringLiteral("15301111"));
        EXPECT_EQ(xl.text(sheet, QStringLiteral("C4")), QString::fromLatin1(student(kClassB, 2)));
        EXPECT_EQ(xl.text(sheet, QStringLiteral("E4")), nameOf(kClassB, 2));
        EXPECT_TRUE(xl.calls.contains(QStringLiteral("fitColumns a:e")));
    }
    // The real workbook, read by an independent reader.
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    const QString book =
        realWorkbook([&] { return printPerfectAttendance(*ws_, **sel, XabsWay::ThisSemester); });
    ASSERT_FALSE(book.isEmpty());
    const char* const reader = R"PY(
import sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1]).active
for r in ws.iter_rows(min_row=1, max_row=4, max_col=5, values_only=True):
    print('|'.join('' if v is None else str(v) for v in r))
)PY";
    const QStringList lines = QString::fromUtf8(engine::testing::runPython(
                                                    QString::fromUtf8(reader),
                                                    {book}))
                                  .split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("115學年度第1學期全勤學生一覽表||||"));
    EXPECT_EQ(lines.value(1), QStringLiteral("班級代碼|班級名稱|學號|座號|姓名"));
    EXPECT_EQ(lines.value(2), QStringLiteral("15301111|機一甲|%1|01|%2")
                                  .arg(QString::fromLatin1(student(kClassA, 1)), nameOf(kClassA, 1)));
}

// The committed templates are what their script makes, byte for byte.
TEST(AttendReportTemplates, AreWhatTheScriptMakes) {
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LUMHOLD_SOURCE_DIR "/tools/templates/make_attendreport_templates.py"),
             out.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* name : {"wkstat.xltx", "xabs.xltx"}) {
        QFile made(QDir(out.path()).filePath(QString::fromUtf8(name)));
        QFile committed(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + QString::fromUtf8(name));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(made.readAll() == committed.readAll()) << name;
    }
}

}  // namespace
