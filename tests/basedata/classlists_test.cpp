// The class lists on the demo school, through the recording spreadsheet output: which
// sheets each fills and names, which cells, the girls' marks and the withdrawn words, the
// counts and sums; the label and album work tables; what the tables are left as; and one
// real fill of each template, read back by python3-openpyxl.
#include "basedata/classlists.h"
#include "basedata/classlists_forms.h"
#include "basedata/classroster_form.h"
#include "basedata/clmarksel_widgets.h"
#include "lib/workspace.h"
#include "shell/formregistry.h"
#include "shell/suite_tables.h"

#include "data/catalog.h"
#include "data/seat.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "output/cellref.h"
#include "support/demo_school.h"
#include "support/office.h"
#include "text/big5.h"
#include "text/clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using engine::RecNo;
using output::RecordingSpreadsheet;

// Class 30113 of the demo (機械一仁): 50 students, 39 boys and 11 girls of whom the girl
// at seat 04 (劉靜慧) is withdrawn; seats 01 to 03, 05 to 07 and 30 are boys.
constexpr char kRen[] = "15301131";
constexpr char kZhong[] = "15301111";      // 機械一忠, first in `gradept` order
constexpr char kNewClass[] = "15301151";   // 機械一信: of the term, no head count, no students
constexpr char kRenSecond[] = "15301132";  // 機械一仁 of the second semester

QString u(const char* s) {
    return QString::fromUtf8(s);
}
using testsupport::big5;

// The name cell of a student without personal data.
QString lists_noPersonalData() {
    return QStringLiteral("?\?--?\?");
}

QStringList unitSheets(int n) {
    QStringList sheets;
    for (int i = 1; i <= n; ++i) {
        sheets << QStringLiteral("Sheet%1").arg(i);
    }
    return sheets;
}

class ClassListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::copyDemoSchool(data(QString()));
        const QDir install(QStringLiteral(LUMHOLD_SOURCE_DIR "/install"));
        for (const QString& f :
             install.entryList({QStringLiteral("*.xltx"), QStringLiteral("*.docx")}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(install.filePath(f), root_.filePath(f)));
        }
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = lib::makeTermKeys(115, 1, 0).value();
        session_ = std::make_unique<lib::ScopedSession>(s);
        ws_ = std::make_unique<engine::Workspace>(data(QString()));
        lib::setUi(&ui_);
        recorder_ = std::make_unique<lib::ScopedSpreadsheetRecorder>(
            RecordingSpreadsheet::Options{unitSheets(64), 0, false, {}});
        writer_ = fakeProgram(QStringLiteral("writer"));
        savedOutput_ = lib::outputSettings();
        lib::outputSettings().wordProcessor = {writer_, {}};
    }
    void TearDown() override {
        lib::outputSettings() = savedOutput_;
        recorder_.reset();
        lib::setUi(nullptr);
        ws_.reset();
        session_.reset();
    }

    QString data(const QString& file) const {
        return QDir(root_.filePath(QStringLiteral("data"))).filePath(file);
    }
    QString fakeProgram(const QString& name) {
        const QString path = root_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    // A table of the test's workspace, or of the program's once the windows use it.
    Cursor& table(const char* name) {
        auto c = data::use(ws_ ? *ws_ : lib::workspace(), QString::fromLatin1(name));
        EXPECT_TRUE(c.ok()) << c.status().message().toStdString();
        return **c;
    }
    // The first live row of a table whose field holds the bytes, read apart from any
    // filter; 0 when there is none.
    RecNo rowWhere(const char* name, const char* field, QByteArrayView value) {
        const engine::Table& t = table(name).table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            if (!t.isDeleted(n) &&
                text::trimBlankBytes(t.record(n).field(QString::fromLatin1(field))) ==
                    text::trimBlankBytes(value)) {
                return n;
            }
        }
        return 0;
    }
    // Sets a field of that row without moving the alias the forms see.
    void set(const char* name, RecNo n, const char* field, QByteArrayView value) {
        ASSERT_NE(n, 0u);
        Cursor& c = table(name);
        const Cursor::Position at = c.position();
        ASSERT_TRUE(c.goTo(n).ok());
        ASSERT_TRUE(c.replaceText(QString::fromLatin1(field), value).ok());
        c.restore(at);
    }
    void setNumber(const char* name, RecNo n, const char* field, double value) {
        ASSERT_NE(n, 0u);
        Cursor& c = table(name);
        const Cursor::Position at = c.position();
        ASSERT_TRUE(c.goTo(n).ok());
        ASSERT_TRUE(c.replaceNumber(QString::fromLatin1(field), value).ok());
        c.restore(at);
    }
    void mark(const char* clNo, const char* m) {
        set("class", rowWhere("class", "cl_no", clNo), "cl_mark2", m);
    }
    // The seat row of a class's seat ("04").
    RecNo seat(const char* clNo, const char* seatNo) {
        const engine::Table& t = table("scou").table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            if (t.record(n).field(u"sc_no") == QByteArrayView(clNo) &&
                t.record(n).field(u"sc_clno").startsWith(seatNo)) {
                return n;
            }
        }
        return 0;
    }
    QByteArray studentAt(const char* clNo, const char* seatNo) {
        return table("scou").table().record(seat(clNo, seatNo)).field(u"sc_stno").toByteArray();
    }
    void deletePerson(const QByteArray& number) {
        Cursor& c = table("perdata");
        ASSERT_TRUE(c.goTo(rowWhere("perdata", "p_no", number)).ok());
        ASSERT_TRUE(c.deleteCurrent().ok());
        ASSERT_TRUE(c.first().ok());
    }

    RecordingSpreadsheet& xl() {
        EXPECT_NE(recorder_->last(), nullptr);
        return *recorder_->last();
    }
    QString cell(const QString& sheet, const char* at) {
        return xl().text(sheet, QString::fromLatin1(at));
    }

    // The class table as the forms find it after a list: the term's classes with a
    // non-blank mark, on the first of them.
    void expectClassesLeftMarked(const QStringList& expected) {
        Cursor& c = table("class");
        EXPECT_EQ(c.order(), QStringLiteral("gradept"));
        auto rows = c.rows();
        ASSERT_TRUE(rows.ok());
        QStringList listed;
        for (RecNo n : *rows) {
            listed << QString::fromLatin1(c.table().record(n).field(u"cl_no").toByteArray());
        }
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(c.recno(), rows->empty() ? 0u : rows->front());
        Cursor& sc = table("scou");
        EXPECT_FALSE(sc.hasFilter());
        auto seats = sc.rows();
        ASSERT_TRUE(seats.ok());
        EXPECT_EQ(sc.recno(), seats->front());
    }

    QTemporaryDir root_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScriptedUi ui_;
    std::unique_ptr<lib::ScopedSpreadsheetRecorder> recorder_;
    lib::OutputSettings savedOutput_;
    QString writer_;
};

const QString kTitle115 = u("一佰十五學年度第　一學期");

// --- the military-service list ---

TEST(ServiceBirthYear, TypedYearsReadAsFullRocYears) {
    struct Case {
        const char* typed;
        std::optional<int> year;
    } cases[] = {
        {"96", 96},          {" 97 ", 97},       {"15", 115},          {"100", 100},
        {"5", 105},          {"", std::nullopt}, {"9a", std::nullopt}, {"1000", std::nullopt},
        {"-4", std::nullopt}};
    for (const Case& c : cases) {
        auto y = serviceBirthYear(QString::fromLatin1(c.typed));
        EXPECT_EQ(y.ok(), c.year.has_value()) << c.typed;
        if (c.year && y.ok()) {
            EXPECT_EQ(*y, *c.year) << c.typed;
        }
        if (!y.ok()) {
            EXPECT_EQ(y.status().message(), classListsText::kFordelayBadYear);
        }
    }
    // Today's year minus 19, in full: from ROC 119 on the year is past 99.
    EXPECT_EQ(defaultServiceBirthYear(QDate(2026, 12, 26)), 96);
    EXPECT_EQ(defaultServiceBirthYear(QDate(2030, 1, 2)), 100);
}

TEST_F(ClassListsTest, ServiceListTakesTheBoysOfTheYearClassByClass) {
    // A boy of the year withdrawn, a girl of the year, one whose sex is unset, one with
    // no register row: the demo's 2008-born (ROC 97) students are third-graders.
    mark("15301131", "A");
    auto out = printServiceList(*ws_, 97);
    ASSERT_EQ(out, lib::PrintEnd::Shown) << ui_.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kFordelay));
    EXPECT_EQ(xl().sheetNames().front(), u("役男清冊"));
    const QString sheet = u("役男清冊");
    EXPECT_EQ(cell(sheet, "A1"), kTitle115 + u("班級役男緩徵清冊 "));

    // Every row is a boy (or unset) born in 97, not withdrawn, in class order.
    Cursor& per = table("perdata");
    int row = 3;
    QString lastClass;
    for (;; ++row) {
        const QString a = xl().text(sheet, QStringLiteral("A%1").arg(row));
        if (a.startsWith(u("合計人數："))) {
            break;
        }
        ASSERT_FALSE(a.isEmpty()) << row;
        EXPECT_TRUE(xl().text(sheet, QStringLiteral("E%1").arg(row)).startsWith(u"97/")) << row;
        const QByteArray number = big5(xl().text(sheet, QStringLiteral("C%1").arg(row)));
        const RecNo p = rowWhere("perdata", "p_no", number);
        ASSERT_NE(p, 0u);
        EXPECT_NE(*per.table().record(p).number(per.fieldIndex(u"p_sex")), 2.0) << row;
        lastClass = a;
    }
    const int listed = row - 3;
    EXPECT_GT(listed, 100);
    EXPECT_EQ(cell(sheet, "A3").size(), 4);  // the class name as stored, blanks kept
    EXPECT_EQ(xl().text(sheet, QStringLiteral("A%1").arg(row)),
              u("合計人數：") + QStringLiteral("%1").arg(listed, 3));
    // The register's admission document in column G.
    EXPECT_TRUE(cell(sheet, "G3").startsWith(u("府教字第"))) << cell(sheet, "G3").toStdString();

    // Perdata and the seat list left unfiltered on their first rows, the class table
    // showing the term's marked classes.
    EXPECT_FALSE(per.hasFilter());
    EXPECT_EQ(per.recno(), (*per.rows()).front());
    expectClassesLeftMarked({QString::fromLatin1(kRen)});
}

TEST_F(ClassListsTest, ServiceListEdgeStudents) {
    // Three 97-born boys of 機械三忠 (seats 01, 02 and 09) made the cases: withdrawn, sex
    // unset, no register row.
    const char* k = "15301311";
    auto out = printServiceList(*ws_, 97);
    ASSERT_EQ(out, lib::PrintEnd::Shown);
    const QString sheet = u("役男清冊");
    const auto rowsOf = [&](const QByteArray& number) {
        int found = 0;
        for (int r = 3; r < 2000; ++r) {
            const QString c = xl().text(sheet, QStringLiteral("C%1").arg(r));
            if (c.isEmpty()) {
                break;
            }
            if (big5(c) == number) {
                found = r;
            }
        }
        return found;
    };
    const QByteArray first = studentAt(k, "01");
    const QByteArray second = studentAt(k, "02");
    const QByteArray third = studentAt(k, "09");
    ASSERT_NE(rowsOf(first), 0);
    ASSERT_NE(rowsOf(second), 0);
    ASSERT_NE(rowsOf(third), 0);

    set("scou", seat(k, "01"), "sc_quit", "Y");
    setNumber("perdata", rowWhere("perdata", "p_no", second), "p_sex", 0);
    {
        Cursor& reg = table("studata");
        ASSERT_TRUE(reg.goTo(rowWhere("studata", "st_no", third)).ok());
        ASSERT_TRUE(reg.deleteCurrent().ok());
    }
    auto again = printServiceList(*ws_, 97);
    ASSERT_EQ(again, lib::PrintEnd::Shown);
    EXPECT_EQ(rowsOf(first), 0) << "withdrawn";
    const int unset = rowsOf(second);
    EXPECT_NE(unset, 0) << "sex unset is listed";
    const int noRegister = rowsOf(third);
    ASSERT_NE(noRegister, 0);
    EXPECT_EQ(xl().text(sheet, QStringLiteral("G%1").arg(noRegister)), QString());
    EXPECT_EQ(xl().text(sheet, QStringLiteral("B%1").arg(noRegister)), QStringLiteral("09 "));

    // Nobody born in 50: the total with 0 stands in row 3.
    ASSERT_EQ(printServiceList(*ws_, 50), lib::PrintEnd::Shown);
    EXPECT_EQ(cell(sheet, "A3"), u("合計人數：  0"));
    EXPECT_EQ(xl().sheet(sheet)->cells.size(), 2u);
}

// --- the head counts ---

TEST_F(ClassListsTest, HeadCountsListTheMarkedClassesWithSums) {
    for (const char* k : {kRen, kZhong, kNewClass, kRenSecond}) {
        mark(k, "B");
    }
    mark("15301121", "C");
    // A student of 機械一仁 without personal data and one of unset sex count in neither.
    deletePerson(studentAt(kRen, "01"));
    setNumber("perdata", rowWhere("perdata", "p_no", studentAt(kRen, "02")), "p_sex", 0);

    ASSERT_EQ(printHeadCounts(*ws_, QStringLiteral("B")), lib::PrintEnd::Shown);
    EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kClstat));
    EXPECT_EQ(xl().calls.filter(QStringLiteral("selectSheet")).size(), 0);
    const QString s = xl().sheetNames().front();
    EXPECT_EQ(cell(s, "A1"), kTitle115 + u("班級人數統計表"));
    struct Row {
        const char* at;
        const char* a;
        const char* b;
        const char* c;
        int boys;
        int girls;
    } rows[] = {
        {"3", "301", "1", kZhong, -1, -1},
        {"4", "301", "1", kRen, 37, 10},  // 39 boys less two; the withdrawn girl left out
        {"5", "301", "1", kNewClass, 0, 0},
    };
    for (const Row& r : rows) {
        const QString n = QString::fromLatin1(r.at);
        EXPECT_EQ(xl().text(s, QStringLiteral("A") + n), QString::fromLatin1(r.a));
        EXPECT_EQ(xl().text(s, QStringLiteral("B") + n), QString::fromLatin1(r.b));
        EXPECT_EQ(xl().text(s, QStringLiteral("C") + n), QString::fromLatin1(r.c));
        if (r.boys >= 0) {
            EXPECT_EQ(xl().cell(s, QStringLiteral("E") + n)->value,
                      output::CellValue(double(r.boys)))
                << r.c;
            EXPECT_EQ(xl().cell(s, QStringLiteral("F") + n)->value,
                      output::CellValue(double(r.girls)))
                << r.c;
        }
    }
    EXPECT_EQ(cell(s, "D5"), u("機械一信"));
    EXPECT_EQ(cell(s, "D6"), u("合計"));
    EXPECT_TRUE(xl().cell(s, QStringLiteral("E6"))->formula);
    EXPECT_EQ(cell(s, "E6"), output::sumFormulaR1C1(3));
    EXPECT_EQ(cell(s, "F6"), output::sumFormulaR1C1(3));
    EXPECT_EQ(cell(s, "A7"), QString());
    expectClassesLeftMarked({QString::fromLatin1(kZhong), QStringLiteral("15301121"),
                             QString::fromLatin1(kRen), QString::fromLatin1(kNewClass)});
}

TEST_F(ClassListsTest, HeadCountsWithoutAMarkedClassShowZeroTotals) {
    ASSERT_EQ(printHeadCounts(*ws_, QStringLiteral("Q")), lib::PrintEnd::Shown);
    const QString s = xl().sheetNames().front();
    EXPECT_EQ(cell(s, "D3"), u("合計"));
    EXPECT_EQ(cell(s, "E3"), QStringLiteral("0"));
    // The dialog look-up: a missing template asks for one; cancelled, nothing starts.
    QFile::remove(root_.filePath(classListFiles::kClstat));
    const std::size_t made = recorder_->made.size();
    EXPECT_EQ(printHeadCounts(*ws_, QStringLiteral("Q")), lib::PrintEnd::Cancelled);
    EXPECT_EQ(recorder_->made.size(), made);
    EXPECT_EQ(ui_.callsOf<lib::FileRequest>().size(), 1u);
}

// --- the name strips ---

TEST_F(ClassListsTest, NameStripsFillASheetPerClass) {
    mark(kRen, "2");
    mark(kZhong, "2");
    deletePerson(studentAt(kRen, "03"));
    StripOptions o;
    o.markBox = QStringLiteral("2");
    ASSERT_EQ(printNameStrips(*ws_, o), lib::PrintEnd::Shown);
    EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kStrips));
    const QStringList sheets = xl().sheetNames();
    EXPECT_EQ(sheets.mid(0, 3),
              (QStringList{u("機械一忠"), u("機械一仁"), QStringLiteral("Sheet3")}));
    const QString s = u("機械一仁");
    EXPECT_EQ(cell(s, "A1"), kTitle115);
    EXPECT_EQ(cell(s, "A2"), u("班級：<機械一仁>"));
    EXPECT_EQ(cell(s, "A5"), QStringLiteral("01 "));
    EXPECT_EQ(cell(s, "B5"), u(" 江哲宇"));
    EXPECT_EQ(cell(s, "B7"), lists_noPersonalData());
    EXPECT_EQ(cell(s, "B8"), u("*劉靜慧"));
    EXPECT_EQ(cell(s, "C8"), u("退學"));
    EXPECT_EQ(cell(s, "C5"), QString());
    EXPECT_EQ(cell(s, "A54"), QStringLiteral("50 "));
    // 49 listed and not withdrawn, one of them (a boy) without personal data.
    EXPECT_EQ(cell(s, "A60"), u("合計人數：48 男：38 女：10"));
    EXPECT_EQ(xl().sheet(s)->fitted.size(), 1u);
    expectClassesLeftMarked({QString::fromLatin1(kZhong), QString::fromLatin1(kRen)});
}

TEST_F(ClassListsTest, NameStripsWithClubsAndOnlyTheUnplaced) {
    // A club of the term and one of another term with the same number.
    {
        Cursor& g = table("grpbase");
        engine::Record r = g.blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", "151").ok());
        ASSERT_TRUE(r.setText(u"gp_no", "001").ok());
        ASSERT_TRUE(r.setText(u"gp_name", big5(u("吉他社"))).ok());
        ASSERT_TRUE(g.append(r).ok());
    }
    mark(kRen, "K");
    set("scou", seat(kRen, "01"), "sc_grpno", "001");
    set("scou", seat(kRen, "02"), "sc_grpno", "***");
    set("scou", seat(kRen, "04"), "sc_grpno", "001");
    StripOptions o;
    o.markBox = QStringLiteral("k");  // the box upper-cases; so does the run
    o.withClub = true;
    o.girlMark = QStringLiteral("#");
    ASSERT_EQ(printNameStrips(*ws_, o), lib::PrintEnd::Shown);
    const QString s = u("機械一仁");
    const QString club = QStringLiteral("001001") + u("吉他社") + QString(14, u' ');
    EXPECT_EQ(cell(s, "C5"), club);
    EXPECT_EQ(cell(s, "C6"), QStringLiteral("***?(***)") + QString(11, u' '));
    EXPECT_EQ(cell(s, "C7"), QString(23, u' '));
    EXPECT_EQ(cell(s, "C8"), club) << "the club, not 退學, on a withdrawn row";
    EXPECT_EQ(cell(s, "B8"), u("#劉靜慧"));

    // Only the unplaced: seats 01 and 04 placed are left out; "***" is unplaced.
    o.withClub = false;
    o.unplacedOnly = true;
    ASSERT_EQ(printNameStrips(*ws_, o), lib::PrintEnd::Shown);
    EXPECT_EQ(cell(s, "A5"), QStringLiteral("02 "));
    EXPECT_EQ(cell(s, "A6"), QStringLiteral("03 "));
    EXPECT_EQ(cell(s, "A7"), QStringLiteral("05 "));
    EXPECT_EQ(cell(s, "A53"), QString());
    EXPECT_EQ(cell(s, "A60"), u("合計人數：48 男：38 女：10"));

    // Every student placed: title, class line, no rows, totals 0.
    for (int n = 1; n <= 50; ++n) {
        set("scou", seat(kRen, data::seatOfNumber(n).toLatin1().constData()), "sc_grpno", "001");
    }
    ASSERT_EQ(printNameStrips(*ws_, o), lib::PrintEnd::Shown);
    EXPECT_EQ(cell(s, "A2"), u("班級：<機械一仁>"));
    EXPECT_EQ(cell(s, "A5"), QString());
    EXPECT_EQ(cell(s, "A60"), u("合計人數： 0 男： 0 女： 0"));
}

// The strips failed with "grpbase: the table is not open" as soon as a printed student
// had a club and "加印社團代碼" was ticked (the test above opens grpbase itself).
TEST_F(ClassListsTest, NameStripsWithClubsFailedWhenNoFormHadTheClubsOpen) {
    {
        auto g = engine::Table::open(data(QStringLiteral("grpbase.dbf")));
        ASSERT_TRUE(g.ok());
        engine::Record r = (*g)->blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", "151").ok());
        ASSERT_TRUE(r.setText(u"gp_no", "001").ok());
        ASSERT_TRUE(r.setText(u"gp_name", big5(u("吉他社"))).ok());
        ASSERT_TRUE((*g)->append(r).ok());
    }
    mark(kRen, "K");
    set("scou", seat(kRen, "01"), "sc_grpno", "001");
    ASSERT_FALSE(ws_->isOpen(u"grpbase"));
    StripOptions o;
    o.markBox = QStringLiteral("K");
    o.withClub = true;
    ASSERT_EQ(printNameStrips(*ws_, o), lib::PrintEnd::Shown) << ui_.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(cell(u("機械一仁"), "C5"), QStringLiteral("001001") + u("吉他社") + QString(14, u' '));
}

// --- the blank roll-call sheets ---

TEST_F(ClassListsTest, EveningRollCallPutsStudent26OnInTheSecondGroup) {
    mark(kRen, "R");
    deletePerson(studentAt(kRen, "30"));
    ASSERT_EQ(
        printRollCall(*ws_, RollCallFormat::Evening, QStringLiteral("R"), QStringLiteral("*")),
        lib::PrintEnd::Shown);
    EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kEvening));
    const QString s = u("機械一仁");
    EXPECT_EQ(cell(s, "A1"), QString()) << "the template's own title stays";
    EXPECT_EQ(cell(s, "A2"), u("班級：<機械一仁>"));
    EXPECT_EQ(cell(s, "A5"), QStringLiteral("01 "));
    EXPECT_EQ(cell(s, "B5"), QString::fromLatin1(studentAt(kRen, "01")));
    EXPECT_EQ(cell(s, "C5"), u(" 江哲宇"));
    EXPECT_EQ(cell(s, "C8"), u("*劉靜慧"));
    EXPECT_EQ(cell(s, "I8"), u("休"));
    EXPECT_EQ(cell(s, "A29"), QStringLiteral("25 "));
    EXPECT_EQ(cell(s, "A30"), QString());
    EXPECT_EQ(cell(s, "J5"), QStringLiteral("26 "));
    EXPECT_EQ(cell(s, "L9"), lists_noPersonalData());
    EXPECT_EQ(cell(s, "J29"), QStringLiteral("50 "));
    EXPECT_EQ(cell(s, "D5"), QString());
    EXPECT_EQ(cell(s, "A56"), QString()) << "no totals";
}

TEST_F(ClassListsTest, DayRollCallCountsEveryRowWritten) {
    mark(kRen, "R");
    mark(kZhong, "R");
    deletePerson(studentAt(kRen, "30"));
    ASSERT_EQ(printRollCall(*ws_, RollCallFormat::Day, QStringLiteral("R"), QStringLiteral("*")),
              lib::PrintEnd::Shown);
    EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kDay));
    const QString s = u("機械一仁");
    EXPECT_EQ(xl().sheetNames().indexOf(s), 1);
    EXPECT_EQ(cell(s, "A1"), kTitle115 + u(" 班級點名條"));
    EXPECT_EQ(cell(s, "A6"), QStringLiteral("01 "));
    EXPECT_EQ(cell(s, "I9"), u("休"));
    EXPECT_EQ(cell(s, "A55"), QStringLiteral("50 "));
    EXPECT_EQ(cell(s, "J6"), QString());
    // 39 boys less the one without data, 11 girls with the withdrawn one, 50 rows.
    EXPECT_EQ(cell(s, "A56"), u("男： 38人  女： 11人  合計：  50人"));
}

// A class longer than the rows above the totals goes on below them: no student is lost
// and the totals stay in their row.
TEST_F(ClassListsTest, LongClassesGoOnBelowTheTotalsRow) {
    mark(kRen, "M");
    Cursor& sc = table("scou");
    for (int n = 51; n <= 57; ++n) {
        engine::Record r = sc.blankRecord();
        ASSERT_TRUE(r.setText(u"sc_no", kRen).ok());
        ASSERT_TRUE(r.setText(u"sc_stno", QByteArray("15Z000") + QByteArray::number(n)).ok());
        ASSERT_TRUE(r.setText(u"sc_clno", data::seatOfNumber(n).toLatin1()).ok());
        ASSERT_TRUE(sc.append(r).ok());
    }
    const QString s = u("機械一仁");
    StripOptions o;
    o.markBox = QStringLiteral("M");
    ASSERT_EQ(printNameStrips(*ws_, o), lib::PrintEnd::Shown);
    EXPECT_EQ(cell(s, "A59"), QStringLiteral("55 "));
    EXPECT_EQ(cell(s, "A60"), u("合計人數：49 男：39 女：10"));
    EXPECT_EQ(cell(s, "A61"), QStringLiteral("56 "));
    EXPECT_EQ(cell(s, "A62"), QStringLiteral("57 "));

    ASSERT_EQ(printRollCall(*ws_, RollCallFormat::Day, QStringLiteral("M"), QStringLiteral("*")),
              lib::PrintEnd::Shown);
    EXPECT_EQ(cell(s, "A55"), QStringLiteral("50 "));
    EXPECT_EQ(cell(s, "A56"), u("男： 39人  女： 11人  合計：  57人"));
    EXPECT_EQ(cell(s, "A57"), QStringLiteral("51 "));
    EXPECT_EQ(cell(s, "C63"), lists_noPersonalData());

    ASSERT_EQ(
        printRollCall(*ws_, RollCallFormat::Evening, QStringLiteral("M"), QStringLiteral("*")),
        lib::PrintEnd::Shown);
    EXPECT_EQ(cell(s, "J29"), QStringLiteral("50 "));
    EXPECT_EQ(cell(s, "J36"), QStringLiteral("57 ")) << "the second group runs on down";
}

// --- the contact list and labels ---

TEST_F(ClassListsTest, ContactListPerClassLeavesTheWithdrawnOut) {
    mark(kRen, "C");
    mark(kZhong, "C");
    deletePerson(studentAt(kRen, "02"));
    ContactOptions o;
    o.markBox = QStringLiteral("C");
    ASSERT_EQ(printContactList(*ws_, o), lib::PrintEnd::Shown);
    EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kContactPerClass));
    const QString s = u("機械一仁");
    EXPECT_EQ(xl().sheetNames().indexOf(s), 1);
    EXPECT_EQ(cell(s, "A1"), kTitle115 + u("班級學生通訊錄    班級：<機械一仁>"));
    EXPECT_EQ(cell(s, "A3"), QString::fromLatin1(studentAt(kRen, "01")));
    EXPECT_EQ(cell(s, "B3"), QStringLiteral("01 "));
    EXPECT_EQ(text::trimBlanks(cell(s, "C3")), u("江哲宇"));
    EXPECT_EQ(cell(s, "E3"), u("男"));
    EXPECT_EQ(cell(s, "F3"), QStringLiteral("00/07/17"));
    EXPECT_EQ(cell(s, "C4"), lists_noPersonalData());
    EXPECT_EQ(cell(s, "A4"), QString()) << "the name column alone";
    EXPECT_EQ(cell(s, "B5"), QStringLiteral("03 "));
    EXPECT_EQ(cell(s, "B6"), QStringLiteral("05 ")) << "seat 04 withdrawn, left out";
    // 49 rows (3 to 51); 48 counted: 38 men (one boy without data) and 10 women.
    EXPECT_EQ(cell(s, "B51"), QStringLiteral("50 "));
    EXPECT_EQ(cell(s, "A52"), u("合計人數： 48 男： 38 女： 10"));
    expectClassesLeftMarked({QString::fromLatin1(kZhong), QString::fromLatin1(kRen)});
}

TEST_F(ClassListsTest, ContactListOnOneSheetWithWithdrawnAndKeyword) {
    mark(kRen, "C");
    mark(kZhong, "C");
    ContactOptions o;
    o.markBox = QStringLiteral("C");
    o.perClass = false;
    o.withoutWithdrawn = false;
    ASSERT_EQ(printContactList(*ws_, o), lib::PrintEnd::Shown);
    EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kContactAll));
    const QString s = xl().sheetNames().front();
    EXPECT_EQ(cell(s, "A1"), kTitle115 + u("班級學生通訊錄"));
    EXPECT_EQ(text::trimBlanks(cell(s, "A3")), u("機械一忠"));
    // 機械一忠 has 48 students: rows 3 to 50; 機械一仁 from row 51, its seat 04 in row 54.
    EXPECT_EQ(text::trimBlanks(cell(s, "A51")), u("機械一仁"));
    EXPECT_EQ(cell(s, "C54"), QStringLiteral("04 "));
    EXPECT_EQ(cell(s, "L54"), u("退學"));
    EXPECT_EQ(cell(s, "L53"), QString());
    EXPECT_TRUE(cell(s, "A101").startsWith(u("合計人數："))) << cell(s, "A101").toStdString();
    EXPECT_EQ(cell(s, "A52").startsWith(u("合計")), false);

    // A keyword: only addresses holding it, and no "??--??" rows.
    const RecNo p = rowWhere("perdata", "p_no", studentAt(kRen, "05"));
    set("perdata", p, "p_add", big5(u("新竹市東區光復路一段99號")));
    deletePerson(studentAt(kRen, "06"));
    o.keyword = u(" 光復路一段99號 ");
    ASSERT_EQ(printContactList(*ws_, o), lib::PrintEnd::Shown);
    EXPECT_EQ(cell(s, "C3"), QStringLiteral("05 "));
    const QString address = u("新竹市東區光復路一段99號");
    EXPECT_EQ(cell(s, "J3"), address + QString(60 - text::byteLength(address), u' '));
    EXPECT_EQ(cell(s, "A4"), u("合計人數：  1 男：  1 女：  0"));
}

TEST_F(ClassListsTest, ContactListStopsWhenItsTemplateIsMissing) {
    QFile::remove(root_.filePath(classListFiles::kContactPerClass));
    const std::size_t made = recorder_->made.size();
    ContactOptions o;
    o.markBox = QStringLiteral("C");
    EXPECT_EQ(printContactList(*ws_, o), lib::PrintEnd::Cancelled);
    EXPECT_EQ(recorder_->made.size(), made);
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{u("找不到") + root_.filePath(classListFiles::kContactPerClass)});
    EXPECT_TRUE(ui_.callsOf<lib::FileRequest>().empty());
}

// A cancelled template dialog (roll-call sheets) or a stop before anything was written
// (the contact list without its template) still reset the class list to the marked
// classes on its first row and lifted the seat list's filter: a print that does not
// start leaves every table as it was.
TEST_F(ClassListsTest, PrintThatDidNotStartResetTheClassListAndTheSeatFilter) {
    QFile::remove(root_.filePath(classListFiles::kDay));
    QFile::remove(root_.filePath(classListFiles::kContactPerClass));
    Cursor& classes = table("class");
    ASSERT_TRUE(classes.setOrder(u"class").ok());
    classes.setFilter([](const engine::RecordView& r) { return r.field(u"cl_no").startsWith("153"); });
    ASSERT_TRUE(classes.goTo(rowWhere("class", "cl_no", kRen)).ok());
    Cursor& seats = table("scou");
    seats.setFilter([](const engine::RecordView& r) { return r.field(u"sc_no") == QByteArrayView(kRen); });
    ASSERT_TRUE(seats.goTo(seat(kRen, "05")).ok());
    const engine::RecNo classAt = classes.recno();
    const engine::RecNo seatAt = seats.recno();
    mark(kRen, "R");

    const auto expectUntouched = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(classes.order(), QStringLiteral("class"));
        EXPECT_EQ(classes.recno(), classAt);
        auto shown = classes.rows();
        ASSERT_TRUE(shown.ok());
        for (RecNo n : *shown) {
            EXPECT_TRUE(classes.table().record(n).field(u"cl_no").startsWith("153"));
        }
        EXPECT_TRUE(seats.hasFilter());
        EXPECT_EQ(seats.recno(), seatAt);
    };
    ui_.files = {std::nullopt};
    EXPECT_EQ(printRollCall(*ws_, RollCallFormat::Day, QStringLiteral("R"), QStringLiteral("*")),
              lib::PrintEnd::Cancelled);
    expectUntouched("roll-call sheets, template dialog cancelled");
    ContactOptions o;
    o.markBox = QStringLiteral("R");
    EXPECT_EQ(printContactList(*ws_, o), lib::PrintEnd::Cancelled);
    expectUntouched("contact list without its template");
}

TEST_F(ClassListsTest, LabelsCutTheAddressAtACharacterBoundary) {
    mark(kRen, "L");
    // Twenty-five Chinese characters: the 45th byte is the first half of the 23rd.
    const QString longAddress = u("新竹縣竹北市光明六路東一段一二三巷四五六弄七八九號十樓");
    ASSERT_GE(text::byteLength(longAddress), 50);
    const RecNo first = rowWhere("perdata", "p_no", studentAt(kRen, "01"));
    set("perdata", first, "p_add", big5(longAddress));
    // The second has no address or post code of its own, the third only no address.
    const RecNo second = rowWhere("perdata", "p_no", studentAt(kRen, "02"));
    set("perdata", second, "p_add", "");
    set("perdata", second, "zip1", "");
    const RecNo third = rowWhere("perdata", "p_no", studentAt(kRen, "03"));
    set("perdata", third, "p_add", "");
    set("perdata", third, "zip1", "999");
    deletePerson(studentAt(kRen, "05"));

    ContactOptions o;
    o.markBox = QStringLiteral("L");
    o.keyword = u("不會用到");
    ASSERT_EQ(printLabels(*ws_, o), DocumentEnd::Opened);
    EXPECT_FALSE(ws_->isOpen(classListFiles::kLabelTable));
    // The word processor, then the document.
    const auto programs = ui_.callsOf<lib::ProgramRequest>();
    ASSERT_FALSE(programs.empty());
    EXPECT_EQ(programs.back().arguments,
              QStringList{root_.filePath(classListFiles::kLabelDocument)});

    auto labels = engine::Table::open(data(QStringLiteral("communiL.dbf")));
    ASSERT_TRUE(labels.ok());
    const engine::Table& t = **labels;
    ASSERT_EQ(t.recordCount(), 49u) << "the withdrawn one out, the keyword no part";
    const auto f = [&](RecNo n, const char* field) {
        return t.record(n).field(QString::fromLatin1(field)).toByteArray();
    };
    const QByteArray cut = big5(longAddress).left(44) + ' ';
    EXPECT_EQ(f(1, "p_add"), cut);
    EXPECT_EQ(text::decodeBig5(f(1, "p_add")).value(), text::leftText(longAddress, 44) + u' ');
    EXPECT_EQ(f(1, "cl_name"), big5(u("機械一仁")));
    EXPECT_EQ(f(1, "sc_clno"), "01 ");
    const engine::RecordView p2 = table("perdata").table().record(second);
    EXPECT_EQ(f(2, "p_add"), text::fitBytes(p2.field(u"p_padd"), 45));
    EXPECT_EQ(f(2, "zip"), p2.field(u"zip2").toByteArray());
    const engine::RecordView p3 = table("perdata").table().record(third);
    EXPECT_EQ(f(3, "p_add"), text::fitBytes(p3.field(u"p_padd"), 45));
    EXPECT_EQ(f(3, "zip"), "999  ");
    // Seat 04 withdrawn is left out, so seat 05 (no personal data) is row 4.
    EXPECT_EQ(f(4, "sc_clno"), "05 ");
    EXPECT_EQ(f(4, "sc_stno"), studentAt(kRen, "05"));
    EXPECT_EQ(f(4, "p_name"), QByteArray(10, ' '));
    EXPECT_EQ(f(4, "p_add"), QByteArray(45, ' '));
}

TEST_F(ClassListsTest, LabelsWithTheDocumentMissingLeaveTheTableWritten) {
    QFile::remove(root_.filePath(classListFiles::kLabelDocument));
    ContactOptions o;
    o.markBox = QStringLiteral("Z");  // no class: the table stays empty
    ui_.files = {std::nullopt};
    EXPECT_EQ(printLabels(*ws_, o), DocumentEnd::Cancelled);
    const auto asked = ui_.callsOf<lib::FileRequest>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, classListFiles::kLabelDocument);
    EXPECT_EQ(asked[0].openCaption, u("開啟"));
    auto labels = engine::Table::open(data(QStringLiteral("communiL.dbf")));
    ASSERT_TRUE(labels.ok());
    EXPECT_EQ((*labels)->recordCount(), 0u);
}

// --- the class album ---

TEST_F(ClassListsTest, AlbumFillsWholePagesOfFive) {
    QFile::remove(data(QStringLiteral("stupict.dbf")));  // made when missing
    mark(kRen, "P");
    mark(kNewClass, "P");
    deletePerson(studentAt(kRen, "07"));
    auto album = ClassAlbum::open(*ws_);
    ASSERT_TRUE(album.ok()) << album.status().message().toStdString();
    ASSERT_TRUE((*album)->holding());

    // Another workstation cannot open the album meanwhile.
    engine::Workspace other(data(QString()));
    auto second = ClassAlbum::open(other);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.status().message(), classListsText::kAlbumBusy);

    ASSERT_EQ((*album)->run(QStringLiteral("P"), true), DocumentEnd::Opened);
    EXPECT_FALSE((*album)->holding());
    auto t = engine::Table::open(data(QStringLiteral("stupict.dbf")));
    ASSERT_TRUE(t.ok());
    // 機械一仁: 48 listed (one withdrawn, one without data) - pages 1 to 10, page 10 with
    // three students and two fillers; 機械一信 lists nobody: one page of five fillers.
    ASSERT_EQ((*t)->recordCount(), 50u + 5u);
    const auto f = [&](RecNo n, const char* field) {
        return (*t)->record(n).field(QString::fromLatin1(field)).toByteArray();
    };
    EXPECT_EQ(f(1, "tp_pg"), "   1");
    EXPECT_EQ(f(1, "tp_num"), "01 ");
    EXPECT_EQ(f(5, "tp_pg"), "   1");
    EXPECT_EQ(f(6, "tp_pg"), "   2");
    EXPECT_EQ(f(4, "tp_num"), "05 ") << "seat 04 withdrawn";
    EXPECT_EQ(f(48, "tp_pg"), "  10");
    EXPECT_EQ(f(48, "tp_num"), "50 ");
    EXPECT_EQ(f(49, "tp_num"), "   ");
    EXPECT_EQ(f(49, "tp_pg"), "  10");
    EXPECT_EQ(f(49, "tp_clna"), big5(u("機械一仁")));
    for (RecNo n = 51; n <= 55; ++n) {
        EXPECT_EQ(f(n, "tp_clna"), big5(u("機械一信")));
        EXPECT_EQ(f(n, "tp_pg"), "   1") << "pages start again for every class";
        EXPECT_EQ(f(n, "tp_snum"), QByteArray(8, ' '));
    }
    EXPECT_EQ(f(50, "tp_pg"), "  10");
    const RecNo p1 = rowWhere("perdata", "p_no", studentAt(kRen, "01"));
    const engine::RecordView per = table("perdata").table().record(p1);
    EXPECT_EQ(f(1, "tp_add"), per.field(u"p_add").toByteArray());
    EXPECT_EQ(f(1, "tp_birth"), per.field(u"p_birth").toByteArray());
    EXPECT_EQ(f(1, "tp_voca"), per.field(u"p_task").toByteArray());
    expectClassesLeftMarked({QString::fromLatin1(kRen), QString::fromLatin1(kNewClass)});
}

TEST_F(ClassListsTest, AlbumWithTheWithdrawnAndAFullLastPage) {
    mark(kRen, "P");
    // 50 listed with the withdrawn: exactly ten pages, then a page of fillers.
    auto album = ClassAlbum::open(*ws_);
    ASSERT_TRUE(album.ok());
    QFile::remove(root_.filePath(classListFiles::kAlbumDocument));
    ui_.files = {std::nullopt};
    EXPECT_EQ((*album)->run(QStringLiteral("P"), false), DocumentEnd::Cancelled);
    auto t = engine::Table::open(data(QStringLiteral("stupict.dbf")));
    ASSERT_TRUE(t.ok());
    ASSERT_EQ((*t)->recordCount(), 55u);
    EXPECT_EQ((*t)->record(4).field(u"tp_num").toByteArray(), "04 ");
    EXPECT_EQ((*t)->record(50).field(u"tp_pg").toByteArray(), "  10");
    EXPECT_EQ((*t)->record(51).field(u"tp_pg").toByteArray(), "  11");
    EXPECT_EQ((*t)->record(55).field(u"tp_snum").toByteArray(), QByteArray(8, ' '));
    t->reset();

    // The form stayed open: a further run holds the table again and starts afresh.
    mark(kRen, " ");
    mark(kZhong, "P");
    ui_.files = {std::nullopt};
    EXPECT_EQ((*album)->run(QStringLiteral("P"), true), DocumentEnd::Cancelled);
    auto again = engine::Table::open(data(QStringLiteral("stupict.dbf")));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again)->recordCount(), 50u) << "48 students and two fillers";
}

// No class carries the mark: the contact lists open their templates and write nothing,
// the album's table is left empty and its document opens.
TEST_F(ClassListsTest, NoClassWithTheMarkWritesNothing) {
    for (bool perClass : {true, false}) {
        ContactOptions o;
        o.markBox = QStringLiteral("Z");
        o.perClass = perClass;
        ASSERT_EQ(printContactList(*ws_, o), lib::PrintEnd::Shown) << perClass;
        EXPECT_TRUE(xl().published());
        for (const QString& name : xl().sheetNames()) {
            EXPECT_TRUE(xl().sheet(name)->cells.empty()) << perClass << name.toStdString();
        }
    }
    auto album = ClassAlbum::open(*ws_);
    ASSERT_TRUE(album.ok());
    EXPECT_EQ((*album)->run(QStringLiteral("Z"), true), DocumentEnd::Opened);
    auto t = engine::Table::open(data(QStringLiteral("stupict.dbf")));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->recordCount(), 0u);
    EXPECT_EQ(ui_.callsOf<lib::ProgramRequest>().back().arguments,
              QStringList{root_.filePath(classListFiles::kAlbumDocument)});
}

// --- real fills, read back by openpyxl ---

// Runs a reader script of the tests (a path below the source tree) on a file.
QJsonObject runReader(const char* script, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LUMHOLD_SOURCE_DIR "/tests/") + QString::fromLatin1(script), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject readXlsx(const QString& path) {
    return runReader("output/read_xlsx.py", path);
}

QJsonObject sheetOf(const QJsonObject& book, const QString& name) {
    for (const QJsonValue& s : book[QStringLiteral("sheets")].toArray()) {
        if (s[QStringLiteral("name")].toString() == name) {
            return s.toObject();
        }
    }
    return {};
}

QJsonValue valueAt(const QJsonObject& sheet, const char* at) {
    return sheet[QStringLiteral("cells")][QString::fromLatin1(at)][QStringLiteral("value")];
}

TEST_F(ClassListsTest, EveryTemplateTakesARealFill) {
    recorder_.reset();  // the real output from here on
    QTemporaryDir out;
    lib::outputSettings().outputFolder = out.path();
    lib::outputSettings().spreadsheet = {fakeProgram(QStringLiteral("calc")), {}};
    mark(kRen, "R");
    mark(kZhong, "R");

    struct Case {
        const char* name;
        std::function<lib::PrintEnd()> print;
        QString sheet;
        std::vector<std::pair<const char*, QJsonValue>> cells;
        QString printed;  // a text LibreOffice's PDF of the workbook shows
    };
    const QString ren = u("機械一仁");
    const std::vector<Case> cases = {
        {"fordelay",
         [&] { return printServiceList(*ws_, 97); },
         u("役男清冊"),
         {{"A1", kTitle115 + u("班級役男緩徵清冊 ")}, {"B2", u("座號")}},
         u("座號")},
        {"clstat",
         [&] { return printHeadCounts(*ws_, QStringLiteral("R")); },
         u("Sheet1"),
         {{"C3", QString::fromLatin1(kZhong)},
          {"E4", 39},
          {"F4", 10},
          {"D5", u("合計")},
          {"E2", u("男")}},
         QString::fromLatin1(kZhong)},
        {"scoxlst",
         [&] {
             StripOptions o;
             o.markBox = QStringLiteral("R");
             return printNameStrips(*ws_, o);
         },
         ren,
         {{"A2", u("班級：<機械一仁>")}, {"B8", u("*劉靜慧")}, {"C8", u("退學")}},
         u("劉靜慧")},
        {"empabs",
         [&] {
             return printRollCall(*ws_, RollCallFormat::Evening, QStringLiteral("R"),
                                  QStringLiteral("*"));
         },
         ren,
         {{"J5", u("26 ")}, {"I8", u("休")}, {"A1", u("班級點名條")}},
         u("江哲宇")},
        {"empabs8",
         [&] {
             return printRollCall(*ws_, RollCallFormat::Day, QStringLiteral("R"),
                                  QStringLiteral("*"));
         },
         ren,
         {{"A56", u("男： 39人  女： 11人  合計：  50人")}, {"C6", u(" 江哲宇")}},
         u("江哲宇")},
        {"communi",
         [&] {
             ContactOptions o;
             o.markBox = QStringLiteral("R");
             return printContactList(*ws_, o);
         },
         ren,
         {{"B3", u("01 ")}, {"A52", u("合計人數： 49 男： 39 女： 10")}, {"I2", u("地址")}},
         u("地址")},
        {"communiL",
         [&] {
             ContactOptions o;
             o.markBox = QStringLiteral("R");
             o.perClass = false;
             return printContactList(*ws_, o);
         },
         u("Sheet1"),
         {{"A2", u("班級")}, {"C3", u("01 ")}},
         u("班級")},
    };
    std::vector<std::pair<QString, QString>> workbooks;  // written, and a text it shows
    for (const Case& c : cases) {
        const QStringList before = QDir(out.path()).entryList(QDir::Files);
        ASSERT_EQ(c.print(), lib::PrintEnd::Shown)
            << c.name << ui_.messageTexts().join(u'|').toStdString();
        QStringList after = QDir(out.path()).entryList(QDir::Files);
        for (const QString& b : before) {
            after.removeAll(b);
        }
        ASSERT_EQ(after.size(), 1) << c.name;
        EXPECT_TRUE(after[0].startsWith(QString::fromLatin1(c.name) + u'_')) << c.name;
        const QJsonObject book = readXlsx(QDir(out.path()).filePath(after[0]));
        ASSERT_FALSE(book.contains(QStringLiteral("error")))
            << c.name << book[QStringLiteral("error")].toString().toStdString();
        const QJsonObject sheet = sheetOf(book, c.sheet);
        ASSERT_FALSE(sheet.isEmpty()) << c.name;
        for (const auto& [at, value] : c.cells) {
            EXPECT_EQ(valueAt(sheet, at), value) << c.name << " " << at;
        }
        workbooks.push_back({QDir(out.path()).filePath(after[0]), c.printed});
    }

    // LibreOffice, the office program the person opens them in, reads every filled
    // workbook and both documents: one headless run converts them all to PDF.
    LUMHOLD_NEED_OFFICE();
    QStringList files;
    for (const auto& [path, printed] : workbooks) {
        files << path;
    }
    files << root_.filePath(classListFiles::kLabelDocument)
          << root_.filePath(classListFiles::kAlbumDocument);
    const testsupport::PdfConversion pdf =
        testsupport::convertToPdf(files, out.filePath(QStringLiteral("pdf")));
    ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        ASSERT_FALSE(pdf.pdfs[i].isEmpty()) << "no PDF";
        if (i < static_cast<qsizetype>(workbooks.size())) {
            const QString text = testsupport::pdfText(pdf.pdfs[i]);
            EXPECT_TRUE(text.contains(workbooks[static_cast<std::size_t>(i)].second))
                << text.left(400).toStdString();
        }
    }
}

// A class longer than the rows above the totals goes on below them (and the evening
// format's second group below row 29): no print area of the templates may leave those
// rows off the paper.
TEST(ClassListTemplates, LongClassesArePrintedWhole) {
    struct Case {
        QString file;
        int sheets;
    };
    const Case cases[] = {
        {classListFiles::kStrips, 64}, {classListFiles::kEvening, 64}, {classListFiles::kDay, 64}};
    for (const Case& c : cases) {
        const QJsonObject book = readXlsx(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + c.file);
        ASSERT_FALSE(book.contains(QStringLiteral("error")))
            << book[QStringLiteral("error")].toString().toStdString();
        const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
        ASSERT_EQ(sheets.size(), c.sheets) << c.file.toStdString();
        for (const QJsonValue& sheet : sheets) {
            EXPECT_TRUE(sheet[QStringLiteral("printArea")].isNull())
                << c.file.toStdString() << " "
                << sheet[QStringLiteral("name")].toString().toStdString() << " "
                << sheet[QStringLiteral("printArea")].toString().toStdString();
        }
    }
}

// The documents read their work tables: every merge field is a field of the table, and
// the settings query that table in the data folder, named "data" as the installation
// makes it (file names are case-sensitive on the workstations).
TEST(ClassListDocuments, MergeFieldsAreTheWorkTablesFields) {
    struct Case {
        QString document;
        QString table;
        std::vector<engine::FieldDef> fields;
        QString type;  // labels across the page, or one page ("letter") per five rows
    };
    std::vector<engine::FieldDef> album;
    for (const shell::SuiteTable& t : shell::suiteTables()) {
        if (t.name == classListFiles::kAlbumTable) {
            album = t.fields;
        }
    }
    ASSERT_FALSE(album.empty());
    const Case cases[] = {
        {classListFiles::kLabelDocument, classListFiles::kLabelTable, labelTableFields(),
         QStringLiteral("mailingLabels")},
        {classListFiles::kAlbumDocument, classListFiles::kAlbumTable, album,
         QStringLiteral("formLetters")},
    };
    for (const Case& c : cases) {
        const QJsonObject read =
            runReader("basedata/read_docx_fields.py",
                      QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + c.document);
        ASSERT_FALSE(read.contains(QStringLiteral("error")))
            << read[QStringLiteral("error")].toString().toStdString();
        QSet<QString> names;
        for (const engine::FieldDef& f : c.fields) {
            names.insert(f.name.toLower());
        }
        QSet<QString> used;
        for (const QJsonValue& f : read[QStringLiteral("fields")].toArray()) {
            used.insert(f.toString());
        }
        EXPECT_TRUE(used.subtract(names).isEmpty()) << c.document.toStdString();
        EXPECT_FALSE(read[QStringLiteral("fields")].toArray().isEmpty());
        EXPECT_EQ(read[QStringLiteral("query")].toString(),
                  QStringLiteral("SELECT * FROM ") + c.table);
        EXPECT_EQ(read[QStringLiteral("source")].toString(),
                  QStringLiteral("data/") + c.table + QStringLiteral(".dbf"));
        EXPECT_EQ(read[QStringLiteral("type")].toString(), c.type) << c.document.toStdString();
    }
}

// --- the windows ---

// The class roster form's buttons 統計, 名條 and 點名 open the prints' windows modal, by
// their names in the program's form registry.
TEST_F(ClassListsTest, RosterButtonsOpenThePrintWindows) {
    ws_.reset();
    for (const char* name : {"clstat", "scoxlst", "scoxlsta"}) {
        shell::formRegistry().unregisterForm(QString::fromLatin1(name));
    }
    registerClassListForms(shell::formRegistry());
    std::unique_ptr<QWidget> roster = ClassRosterWindow::create(lib::workspace());
    ASSERT_NE(roster, nullptr);
    auto* form = static_cast<ClassRosterWindow*>(roster.get());
    struct Case {
        const char* button;
        QString caption;
    } cases[] = {{"stat", classListsText::kClstatCaption},
                 {"strips", classListsText::kStripsCaption},
                 {"rollCall", classListsText::kRollCallCaption}};
    for (const Case& c : cases) {
        QString seen;
        QTimer::singleShot(0, [&seen] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = modal->windowTitle();
                modal->close();
            }
        });
        QPushButton* b = form->button(c.button);
        ASSERT_NE(b, nullptr) << c.button;
        b->click();
        EXPECT_EQ(seen, c.caption) << c.button;
    }
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    for (const char* name : {"clstat", "scoxlst", "scoxlsta", "fordelay", "communi", "stupict"}) {
        shell::formRegistry().unregisterForm(QString::fromLatin1(name));
    }
    roster.reset();
    EXPECT_TRUE(lib::closeWorkspace().ok());
}

TEST_F(ClassListsTest, WindowsOpenWithTheirDefaultsAndRunTheirLists) {
    mark(kRen, "W");
    ws_.reset();  // the windows work on the program's workspace
    text::PinnedClock today(QDate(2026, 12, 26));
    {
        ServiceListWindow w;
        EXPECT_EQ(w.windowTitle(), classListsText::kFordelayCaption);
        EXPECT_EQ(w.yearBox()->text(), QStringLiteral("96"));
        EXPECT_EQ(w.yearBox()->toolTip(), u("今年的年度減去19"));
        w.yearBox()->setText(QString());
        EXPECT_EQ(w.print(), lib::PrintEnd::Cancelled);
        EXPECT_EQ(ui_.messageTexts(), QStringList{classListsText::kFordelayBadYear});
        w.yearBox()->setText(QStringLiteral("97"));
        w.printButton()->click();
        EXPECT_TRUE(xl().published());
    }
    {
        auto w = openClassListWindow<NameStripsWindow>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), classListsText::kStripsCaption);
        EXPECT_EQ(w->girlMarkBox()->text(), QStringLiteral("*"));
        EXPECT_FALSE(w->withClubBox()->isChecked());
        EXPECT_FALSE(w->unplacedOnlyBox()->isChecked());
        // The selector opens on the term's marked classes.
        EXPECT_EQ(w->selector().limit(), ClassLimit::Opening);
        auto listed = w->selector().rows();
        ASSERT_TRUE(listed.ok());
        EXPECT_EQ(listed->size(), 1u);
        QTest::keyClicks(w->markBox(), QStringLiteral("w"));
        EXPECT_EQ(w->mark(), QStringLiteral("W"));
        w->girlMarkBox()->setText(QStringLiteral("+"));
        // The check box narrows the list to running classes; the print puts the opening
        // limitation back for the list and the forms after it.
        w->selectorWidget()->controls()->checkBox()->click();
        EXPECT_EQ(w->selector().limit(), ClassLimit::Unticked);
        w->printButton()->click();
        EXPECT_EQ(cell(u("機械一仁"), "B8"), u("+劉靜慧"));
        EXPECT_EQ(w->selector().limit(), ClassLimit::Opening);
        EXPECT_EQ(w->selectorWidget()->list()->listModel()->rowCount(), 1);
    }
    {
        auto w = openClassListWindow<RollCallWindow>();
        ASSERT_NE(w, nullptr);
        w->markBox()->setText(QStringLiteral("W"));
        w->dayButton()->click();
        EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kDay));
        w->eveningButton()->click();
        EXPECT_EQ(xl().templatePath(), root_.filePath(classListFiles::kEvening));
    }
    {
        auto w = openClassListWindow<HeadCountsWindow>();
        ASSERT_NE(w, nullptr);
        // The grade button marks the running first-grade classes with 1 and the print
        // takes the box's mark.
        w->selectorWidget()->controls()->gradeButton(1)->click();
        w->markBox()->setText(QStringLiteral("1"));
        w->printButton()->click();
        EXPECT_EQ(xl().text(xl().sheetNames().front(), QStringLiteral("C22")),
                  QStringLiteral("15305141"));
        EXPECT_EQ(xl().text(xl().sheetNames().front(), QStringLiteral("D23")), u("合計"));
    }
    mark(kRen, "W");  // the grade button cleared it
    {
        auto w = openClassListWindow<ContactListWindow>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->perClassBox()->isChecked());
        EXPECT_TRUE(w->withoutWithdrawnBox()->isChecked());
        w->markBox()->setText(QStringLiteral("W"));
        w->show();
        w->labelsButton()->click();
        EXPECT_FALSE(w->isVisible()) << "the label run closes the window";
    }
    {
        auto w = AlbumWindow::create();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->withoutWithdrawnBox()->isChecked());
        // A second album window cannot hold the table meanwhile... on another workstation.
        engine::Workspace other(data(QString()));
        EXPECT_FALSE(ClassAlbum::open(other).ok());
        w->markBox()->setText(QStringLiteral("W"));
        w->show();
        w->printButton()->click();
        EXPECT_FALSE(w->isVisible());
    }
    // The menu's names and the roster form's buttons reach these windows.
    shell::FormRegistry registry;
    registerClassListForms(registry);
    EXPECT_EQ(registry.names(),
              (QStringList{QStringLiteral("clstat"), QStringLiteral("communi"),
                           QStringLiteral("fordelay"), QStringLiteral("scoxlst"),
                           QStringLiteral("scoxlsta"), QStringLiteral("stupict")}));
    EXPECT_NE(dynamic_cast<HeadCountsWindow*>(registry.create(QStringLiteral("clstat")).get()),
              nullptr);
    EXPECT_TRUE(lib::closeWorkspace().ok());
}

}  // namespace
}  // namespace lumhold::basedata
