// The class attendance-rate table on the small school: what each kind of code adds to a
// class row in the week, the students with absences, the rows of the marked classes in
// the list's order, and a week the calendar lacks, refused before any workbook.
#include "absover_school.h"

#include "attendreports/wkstat1.h"
#include "basedata/clmarksel.h"
#include "engine/support/engine_fixtures.h"
#include "lib/templates.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::attendreports;
using namespace lumhold::attendreports::testing;

namespace {

class Wkstat1Test : public AbsOverSchool {
  protected:
    void SetUp() override {
        AbsOverSchool::SetUp();
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/wkstat.xltx"),
                                QDir(root_).filePath(QStringLiteral("wkstat.xltx"))));
        addWeek(5, kMonday);
        setClass("15301111", '1', 3, QStringLiteral(" 王老師 "));
        setClass("15301121", '1', 8, QStringLiteral("李老師"));
        setClass("15301211", '2', 1, QStringLiteral("陳老師"));
        auto sel = basedata::ClassMarkSelector::open(*ws_);
        ASSERT_TRUE(sel.ok());
        selector_ = std::move(*sel);
    }

    void addWeek(int week, const QDate& monday) {
        auto t = table("weekday");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"w_year", "15").ok());
        ASSERT_TRUE(r.setNumber(u"w_ul", 1).ok());
        ASSERT_TRUE(r.setText(u"w_order", QByteArray::number(week).rightJustified(2, '0')).ok());
        for (int d = 1; d <= 6; ++d) {
            ASSERT_TRUE(r.setDate(QStringLiteral("w_date%1").arg(d), monday.addDays(d - 1)).ok());
        }
        ASSERT_TRUE(t->append(r).ok());
    }

    void setClass(const QByteArray& clNo, char mark, int kind, const QString& teacher) {
        auto t = table("class");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == clNo) {
                ASSERT_TRUE(r.setText(u"cl_mark2", QByteArray(1, mark)).ok());
                ASSERT_TRUE(r.setNumber(u"cl_kind", kind).ok());
                ASSERT_TRUE(r.setText(u"cl_sir", big5(teacher)).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }

    void withdraw(const QByteArray& class5, int seat) {
        auto t = table("scou");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"sc_stno") == student(class5, seat)) {
                ASSERT_TRUE(r.setText(u"sc_quit", "Y").ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }

    lib::PrintEnd print(const QString& mark, const QString& week) {
        recorder_ = std::make_unique<lib::ScopedSpreadsheetRecorder>();
        return printAttendanceRates(*ws_, *selector_, mark, week);
    }
    QString cell(const char* name) const {
        const output::RecordingSpreadsheet* xl = recorder_->last();
        return xl == nullptr ? QString() : xl->text(xl->activeSheet()->name, QString::fromLatin1(name));
    }

    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    std::unique_ptr<lib::ScopedSpreadsheetRecorder> recorder_;
};

TEST_F(Wkstat1Test, EachKindOfCodeAddsToItsColumnOverTheWeek) {
    // Counted: 曠 exactly "A ", the leave kinds by their second character, "DF" too.
    absent(day(0), kClassA, 1, {"A ", "A ", "AC", "BC", "AD", "AE", "AF", "DF"});
    absent(day(5), kClassA, 1, {"AG"});             // Saturday is in the week
    absent(day(6), kClassA, 2, {"A "});             // Sunday is not
    absent(day(1), kClassA, 3, {"B ", "BB", "D "}); // lateness and other codes: nothing
    testsupport::AttendanceRow inSlots{day(2), kClassA, seatOf(5), student(kClassA, 5),
                                     {{"ab_sega", "A "}, {"ab_segb", "AC"}}};
    addAbsence(inSlots);                              // extra slots: nothing
    ASSERT_EQ(print(QStringLiteral("1"), QStringLiteral("5")), lib::PrintEnd::Shown);
    EXPECT_EQ(cell("A1"), QStringLiteral("115學年度第1學期班級出席率一覽表"));
    EXPECT_EQ(cell("A2"), QStringLiteral("統計週別(05) 日期：115/10/05~115/10/10"));
    EXPECT_EQ(cell("A4"), QStringLiteral("職校<日間部>"));
    EXPECT_EQ(cell("B4"), QStringLiteral("機一甲"));
    EXPECT_EQ(cell("C4"), QStringLiteral("50"));
    EXPECT_EQ(cell("D4"), QStringLiteral("王老師"));
    const QStringList counts = {cell("E4"), cell("F4"), cell("G4"), cell("H4"), cell("I4"), cell("J4")};
    EXPECT_EQ(counts, (QStringList{"2", "2", "1", "1", "2", "1"}));
    EXPECT_EQ(cell("L4"), QStringLiteral("1"));  // one student, however many periods
    EXPECT_EQ(cell("N4"), QStringLiteral("1"));
    EXPECT_EQ(cell("K4"), QString());
    EXPECT_EQ(cell("M4"), QString());
}

TEST_F(Wkstat1Test, RowsFollowTheListForTheMarkOnlyWithZerosForQuietClasses) {
    absent(day(0), kClassB, 1, {"A "});
    ASSERT_EQ(print(QStringLiteral("1"), QStringLiteral("05")), lib::PrintEnd::Shown);
    // 機一甲 before 機一乙 (gradept); 機二甲 carries mark 2.
    EXPECT_EQ(cell("B4"), QStringLiteral("機一甲"));
    EXPECT_EQ(cell("E4"), QStringLiteral("0"));
    EXPECT_EQ(cell("L4"), QStringLiteral("0"));
    EXPECT_EQ(cell("B5"), QStringLiteral("機一乙"));
    EXPECT_EQ(cell("A5"), QStringLiteral("????"));  // kind 8
    EXPECT_EQ(cell("E5"), QStringLiteral("1"));
    EXPECT_EQ(cell("B6"), QString());
}

TEST_F(Wkstat1Test, ADropOutAddsNothingWhileTheHeadCountIsTheStoredFigure) {
    withdraw(kClassA, 1);
    absent(day(0), kClassA, 1, {"A ", "A "});
    ASSERT_EQ(print(QStringLiteral("1"), QStringLiteral("5")), lib::PrintEnd::Shown);
    EXPECT_EQ(cell("E4"), QStringLiteral("0"));
    EXPECT_EQ(cell("C4"), QStringLiteral("50"));
}

TEST_F(Wkstat1Test, RecordsCountByStudentNumberWhateverClassCodeTheyCarry) {
    absent(day(0), kClassC, 1, {"A "}, student(kClassA, 2));
    ASSERT_EQ(print(QStringLiteral("1"), QStringLiteral("5")), lib::PrintEnd::Shown);
    EXPECT_EQ(cell("E4"), QStringLiteral("1"));
}

// A week missing from the calendar left a workbook holding only its title.
TEST_F(Wkstat1Test, AWeekTheCalendarLacksIsRefusedBeforeAnyWorkbookIsMade) {
    EXPECT_EQ(print(QStringLiteral("1"), QStringLiteral("7")), lib::PrintEnd::Failed);
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{QStringLiteral("查無指定起始週<07>"), QStringLiteral("查無指定終止週<07>")}));
    EXPECT_TRUE(recorder_->made.empty());
    ui_.calls.clear();
    EXPECT_EQ(print(QStringLiteral("1"), QString()), lib::PrintEnd::Failed);
    EXPECT_EQ(ui_.messageTexts().value(0), QStringLiteral("查無指定起始週<00>"));
}

TEST_F(Wkstat1Test, AMissingTemplateWithTheDialogCancelledEndsSilently) {
    ASSERT_TRUE(QFile::remove(QDir(root_).filePath(QStringLiteral("wkstat.xltx"))));
    EXPECT_EQ(print(QStringLiteral("1"), QStringLiteral("5")), lib::PrintEnd::Cancelled);
    EXPECT_TRUE(ui_.messages().empty());
    ASSERT_EQ(ui_.callsOf<lib::FileRequest>().size(), 1u);
    EXPECT_EQ(ui_.callsOf<lib::FileRequest>()[0].prompt, QStringLiteral("wkstat.xltx"));
    EXPECT_TRUE(recorder_->made.empty());
}

TEST_F(Wkstat1Test, TheTemplateTakesTheRowsAndKeepsItsRateFormulas) {
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    absent(day(0), kClassA, 1, {"A ", "AC"});
    const QString book = realWorkbook([&] {
        return printAttendanceRates(*ws_, *selector_, QStringLiteral("1"), QStringLiteral("5"));
    });
    ASSERT_FALSE(book.isEmpty());
    const char* const reader = R"PY(
import sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1]).active
for r in (1, 2, 3, 4, 5):
    print('|'.join('' if v is None else str(v) for v in next(ws.iter_rows(min_row=r, max_row=r, max_col=14, values_only=True))))
)PY";
    const QStringList lines =
        QString::fromUtf8(engine::testing::runPython(QString::fromUtf8(reader), {book}))
            .split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("115學年度第1學期班級出席率一覽表|||||||||||||"));
    EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("類別|班級|人數|導師|曠課|病假"))) << lines.value(2).toStdString();
    EXPECT_EQ(lines.value(3), QStringLiteral("職校<日間部>|機一甲|50|王老師|1|1|0|0|0|0|"
                                             "=IF(B4=\"\",\"\",SUM(E4:J4))|1|"
                                             "=IF(OR(B4=\"\",N(C4)=0,N($M$2)=0),\"\",1-K4/(C4*$M$2))|1"));
}

TEST(Wkstat1Words, ClassKinds) {
    const std::pair<int, const char*> cases[] = {
        {1, "綜高<日間部>"}, {2, "綜高<進校>"}, {3, "職校<日間部>"}, {4, "職校<進校>"},
        {5, "實技<秋>"},     {6, "實技<春>"},   {7, "國中技藝"},     {0, "????"},
        {8, "????"},
    };
    for (const auto& [kind, word] : cases) {
        EXPECT_EQ(classKindWord(kind), QString::fromUtf8(word)) << kind;
    }
}

}  // namespace
