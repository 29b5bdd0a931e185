// The term head counts: the term window, persons and times by grade and sex, the sex
// from the identity number, the class check, the cells written, and one real fill of the
// installed template read back with openpyxl.
#include "award_print_school.h"

#include "awards/calaw.h"
#include "engine/support/engine_fixtures.h"
#include "lib/templates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;

namespace {

TEST(HeadCountTerm, WindowOfEachSemester) {
    EXPECT_EQ(termWindow(89, 2).from, QDate(2001, 2, 1));
    EXPECT_EQ(termWindow(89, 2).to, QDate(2001, 7, 31));
    EXPECT_EQ(termWindow(115, 1).from, QDate(2026, 8, 1));
    EXPECT_EQ(termWindow(115, 1).to, QDate(2027, 1, 31));
}

// The committed templates are what their script makes, byte for byte.
TEST(HeadCountTemplates, AreWhatTheScriptMakes) {
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LUMHOLD_SOURCE_DIR "/tools/templates/make_award_print_templates.py"),
             out.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* name : {"calaw.xltx", "calawp.xltx"}) {
        QFile made(QDir(out.path()).filePath(QString::fromLatin1(name)));
        QFile committed(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + QString::fromLatin1(name));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(made.readAll() == committed.readAll()) << name;
    }
}

class HeadCountTest : public AwardPrintSchool {
  protected:
    void SetUp() override {
        AwardPrintSchool::SetUp();
        for (const char* name : {"calaw.xltx", "calawp.xltx"}) {
            ASSERT_TRUE(QFile::copy(
                QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + QString::fromLatin1(name),
                QDir(root_).filePath(QString::fromLatin1(name))));
        }
        // Sexes: class A boys but seat 02 (a girl); class B 01 without a sex, identity
        // number telling a boy; class B 02 without either.
        setSex(student(kClassA, 1), 1);
        setSex(student(kClassA, 2), 2);
        setSex(student(kClassA, 3), 1);
        setSex(student(kClassC, 1), 2);
        setStudent(student(kClassB, 1), {{"p_id", "A123456789"}});
        // The second-grade class is of kind 1 (綜合日).
        auto t = table("class");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == "15301211") {
                ASSERT_TRUE(r.setNumber(u"cl_kind", 1).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    void setSex(const QByteArray& stno, int sex) {
        auto t = table("perdata");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"p_no") == stno) {
                ASSERT_TRUE(r.setNumber(u"p_sex", sex).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    std::unique_ptr<CalAw> open() {
        auto f = CalAw::open(*ws_, ui_);
        EXPECT_TRUE(f.ok());
        return f.ok() ? std::move(*f) : nullptr;
    }
    const QDate in{2026, 10, 1};
};

TEST_F(HeadCountTest, PersonsAndTimesByGradeAndSex) {
    const QByteArray a1 = student(kClassA, 1), a2 = student(kClassA, 2), a3 = student(kClassA, 3);
    addAw("151001", a1, "  2   ", ' ', in);
    addAw("151002", a1, "  1  1", ' ', in);  // 嘉獎 again, and a 警告
    addAw("151002", a1, "0     ", ' ', in);  // 大功 "0": nothing
    addAw("151003", a2, "   1  ", '1', in);  // 大過 and probation
    addAw("151004", a2, "      ", '1', in);  // probation again
    addAw("151004", a2, "      ", '2', in);
    addAw("151004", a2, "      ", '6', in);
    addAw("151005", a3, " 1    ", ' ', in, QDate(2026, 11, 1));  // reformed: left out
    addAw("151005", a3, " 1    ", ' ', QDate(2026, 7, 31));      // before the term
    // A student whose rows lie in two grades counts under the first row's.
    addAw("151006", student(kClassC, 1), "  1   ", ' ', in, {}, kClassC);
    addAw("151006", student(kClassC, 1), "  1   ", ' ', in, {}, kClassA);
    // Sex from the identity number, and the fallback 2; a row of a missing class.
    addAw("151007", student(kClassB, 1), "    1 ", ' ', in, {}, kClassB);
    addAw("151007", student(kClassB, 2), "    1 ", ' ', in, {}, kClassB);
    addAw("151007", student(kClassA, 5), "    1 ", ' ', in, {}, "30999");
    auto f = open();
    text::Result<HeadCounts> c = f->count();
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{"學號：15S11005無法判定性別", "學號：15S12001無法判定性別",
                           "學號：15S12002無法判定性別"}));
    const auto row = [&](int r) {
        std::vector<int> out;
        for (int col = 10; col <= 15; ++col) {
            out.push_back(c->at(r, col));
        }
        return out;
    };
    using V = std::vector<int>;
    EXPECT_EQ(row(8), (V{1, 0, 0, 1, 0, 0}));   // rewarded
    EXPECT_EQ(row(9), (V{1, 0, 0, 1, 0, 0}));   // 嘉獎 persons
    EXPECT_EQ(row(10), (V{3, 0, 0, 2, 0, 0}));  // 嘉獎 times
    EXPECT_EQ(row(13), (V{0, 0, 0, 0, 0, 0}));  // 大功 persons
    EXPECT_EQ(row(11), (V{0, 0, 0, 0, 0, 0}));  // 小功: reformed and early rows left out
    EXPECT_EQ(row(15), (V{2, 2, 0, 0, 0, 0}));  // punished
    EXPECT_EQ(row(16), (V{1, 0, 0, 0, 0, 0}));  // 警告
    EXPECT_EQ(row(18), (V{1, 1, 0, 0, 0, 0}));  // 小過 persons: B01 a boy, B02 a girl
    EXPECT_EQ(row(20), (V{0, 1, 0, 0, 0, 0}));  // 大過 persons
    EXPECT_EQ(row(22), (V{0, 1, 0, 0, 0, 0}));  // probation persons
    EXPECT_EQ(row(23), (V{0, 2, 0, 0, 0, 0}));  // probation times
    EXPECT_EQ(row(24), (V{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(row(25), (V{0, 1, 0, 0, 0, 0}));
    // Head counts of the term's classes: 50 + 45 + 0 vocational, 40 comprehensive.
    EXPECT_EQ(c->firstHeadCount, 95);
    EXPECT_EQ(c->secondHeadCount, 40);
}

TEST_F(HeadCountTest, ClassMarkLimitsClassesAndHeadCounts) {
    addAw("151001", student(kClassA, 1), "  1   ", ' ', in);
    addAw("151001", student(kClassC, 1), "  1   ", ' ', in, {}, kClassC);
    auto t = table("class");
    for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
        engine::Record r = t->copyRecord(n);
        if (r.view().field(u"cl_no") == "15301211") {
            ASSERT_TRUE(r.setText(u"cl_mark2", "X").ok());
            ASSERT_TRUE(t->update(n, r).ok());
        }
    }
    auto f = open();
    f->options.mark = QStringLiteral("x");
    f->options.kind = SchoolKind::General;
    text::Result<HeadCounts> c = f->count();
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->at(9, 10), 0);
    EXPECT_EQ(c->at(9, 13), 1);
    EXPECT_EQ(c->firstHeadCount, 40);
    EXPECT_EQ(c->secondHeadCount, 40);
}

TEST_F(HeadCountTest, CellsOfTheSheet) {
    addAw("151001", student(kClassA, 1), "  1   ", ' ', in);
    lib::ScopedSpreadsheetRecorder recorder;
    auto f = open();
    f->options.year = 89;
    f->options.semester = 1;
    f->options.reportDate = QDate(2026, 12, 5);
    f->options.nature = QStringLiteral("B");
    ASSERT_EQ(f->print(), lib::PrintEnd::Shown);
    output::RecordingSpreadsheet* xl = recorder.last();
    ASSERT_NE(xl, nullptr);
    EXPECT_TRUE(xl->templatePath().endsWith("calaw.xltx"));
    const QString sheet = xl->sheetNames().value(0);
    EXPECT_EQ(xl->text(sheet, "O1"), "北山高工(學務處)");
    EXPECT_EQ(xl->text(sheet, "A5"), "013301");
    EXPECT_TRUE(std::holds_alternative<QString>(xl->cell(sheet, "A5")->value));
    EXPECT_EQ(xl->text(sheet, "D5"), "B");
    EXPECT_EQ(xl->text(sheet, "I5"), QStringLiteral("中華民國八十九年第\u3000一學期"));
    EXPECT_EQ(xl->text(sheet, "Q31"), "中華民國115年12月05日編製");
    // Year 89 has no rows: every counter cell is written, as 0.
    for (const char* cell : {"J8", "O25", "L17"}) {
        ASSERT_TRUE(xl->cell(sheet, cell).has_value()) << cell;
        EXPECT_EQ(std::get<double>(xl->cell(sheet, cell)->value), 0.0) << cell;
    }
    EXPECT_TRUE(xl->cell(sheet, "O26").has_value());
    f->options.kind = SchoolKind::General;
    ASSERT_EQ(f->print(), lib::PrintEnd::Shown);
    EXPECT_TRUE(recorder.last()->templatePath().endsWith("calawp.xltx"));
    EXPECT_FALSE(recorder.last()->cell(recorder.last()->sheetNames().value(0), "O26").has_value());
}

TEST_F(HeadCountTest, RealFillOfTheInstalledTemplateReadsBack) {
    LUMHOLD_NEED_PYTHON_MODULE("openpyxl");
    addAw("151001", student(kClassA, 1), "  2   ", ' ', in);
    const QString out = QDir(root_).filePath(QStringLiteral("out"));
    const lib::OutputSettings saved = lib::outputSettings();
    lib::outputSettings().outputFolder = out;
    const QString calc = QDir(root_).filePath(QStringLiteral("soffice"));
    {
        QFile f(calc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    lib::outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
    auto f = open();
    EXPECT_EQ(f->print(), lib::PrintEnd::Shown);
    lib::outputSettings() = saved;
    const QStringList written = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const char* const reader = R"PY(
import json, sys
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1]).active
print(json.dumps([ws["O1"].value, ws["A5"].value, ws["I5"].value, ws["J9"].value, ws["J10"].value,
                  ws["L26"].value, ws["O26"].value, ws["P10"].value, ws["A2"].value]))
)PY";
    const QJsonArray cells =
        QJsonDocument::fromJson(
            engine::testing::runPython(QString::fromUtf8(reader), {QDir(out).filePath(written[0])}))
            .array();
    ASSERT_EQ(cells.size(), 9);
    EXPECT_EQ(cells[0].toString(), "北山高工(學務處)");
    EXPECT_EQ(cells[1].toString(), "013301");
    EXPECT_EQ(cells[2].toString(), QStringLiteral("中華民國一佰十五年第\u3000一學期"));
    EXPECT_EQ(cells[3].toDouble(), 1.0);
    EXPECT_EQ(cells[4].toDouble(), 2.0);
    EXPECT_EQ(cells[5].toDouble(), 95.0);
    EXPECT_EQ(cells[6].toDouble(), 40.0);
    EXPECT_EQ(cells[7].toString(), "=SUM(J10:O10)");
    EXPECT_EQ(cells[8].toString(), "學生獎懲人數統計表（職業類科）");
}

}  // namespace
