// Every conduct template takes a real fill: each print runs once through the workbook
// output over the installation's template, and Debian's openpyxl reads the cells back.
#include "print_fixture.h"

#include "conduct/dscoprn.h"
#include "conduct/dscoprn1.h"
#include "conduct/dscoprn2.h"
#include "conduct/dscostat.h"
#include "conduct/dscoxlst.h"
#include "conduct/ndsco.h"
#include "conduct/scoxlst_grpsco.h"
#include "lib/templates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace lumhold::conduct {
namespace {

using testsupport::Fields;
using testsupport::kClass;

class TemplatesTest : public testsupport::PrintFixture {
  protected:
    void SetUp() override {
        PrintFixture::SetUp();
        saved_ = lib::outputSettings();
        ASSERT_TRUE(out_.isValid());
        lib::outputSettings().outputFolder = out_.path();
        lib::outputSettings().spreadsheet = {fakeProgram(), {}};
        testsupport::writeSettings(*school_, {{QStringLiteral("s_abs1"), 6}});
    }
    void TearDown() override {
        lib::outputSettings() = saved_;
        PrintFixture::TearDown();
    }
    QString fakeProgram() {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("calc"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    void install(const QString& name) {
        const QString to = QDir(dir_.path()).filePath(name);
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/") + name, to)) << name.toStdString();
    }
    // The workbook the last print wrote, as openpyxl reads it.
    QJsonObject lastBook(const QStringList& before) {
        QStringList after = QDir(out_.path()).entryList(QDir::Files);
        for (const QString& b : before) {
            after.removeAll(b);
        }
        EXPECT_EQ(after.size(), 1);
        if (after.size() != 1) {
            return {};
        }
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(LUMHOLD_SOURCE_DIR "/tests/output/read_xlsx.py"),
                 QDir(out_.path()).filePath(after[0])});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    QTemporaryDir out_;
    lib::OutputSettings saved_;
};

QJsonValue cellOf(const QJsonObject& book, const QString& sheet, const QString& cell) {
    for (const QJsonValue& s : book[QStringLiteral("sheets")].toArray()) {
        if (s[QStringLiteral("name")].toString() == sheet) {
            return s[QStringLiteral("cells")][cell][QStringLiteral("value")];
        }
    }
    return QJsonValue(QStringLiteral("<no sheet %1>").arg(sheet));
}

TEST_F(TemplatesTest, EveryTemplateTakesARealFill) {
    addStudents("dscou", kClass, 2, [](int n) {
        return Fields{{"ds_sco", " 95"}, {"ds_dsco", n == 1 ? " 96" : " 50"}};
    });
    {
        auto seats = school_->table("scou");
        ASSERT_NE(seats, nullptr);
        engine::Record s = seats->blankRecord();
        ASSERT_TRUE(s.setText(u"sc_no", QByteArray(kClass)).ok());
        ASSERT_TRUE(s.setText(u"sc_stno", QByteArray("15S20001")).ok());
        ASSERT_TRUE(s.setText(u"sc_clno", QByteArray("01 ")).ok());
        ASSERT_TRUE(s.setNumber(u"sc_grpsco3", 87).ok());
        ASSERT_TRUE(seats->append(s).ok());
    }
    const std::vector<RunClass> classes = markedA();
    struct Case {
        const char* file;
        std::function<lib::PrintEnd()> print;
        QString sheet;
        QString cell;
        QJsonValue value;
    };
    const QString gradeSheet = QStringLiteral("機一甲");
    const std::vector<Case> cases = {
        {"dscou.xltx", [&] { return printGradeSheets(*ws_, {QStringLiteral("A"), false, false}); },
         gradeSheet,
         QStringLiteral("W5"), 96},
        {"dscouA.xltx",
         [&] { return printExcellentList(*ws_, {QStringLiteral("A"), ExcellentScore::Both, ListScope::Term}); },
         QStringLiteral("第1頁"), QStringLiteral("C5"), QStringLiteral("學生1")},
        {"ndsco.xltx", [&] { return printTopList(*ws_, classes, 1); }, QStringLiteral("Sheet1"),
         QStringLiteral("C3"), QStringLiteral("15S20001")},
        {"dscoxlst.xltx",
         [&] { return printReturnSlips(*ws_, {QStringLiteral("A"), QStringLiteral("*"), std::nullopt}); },
         QStringLiteral("機一甲  "), QStringLiteral("A4"), QStringLiteral("15S20001")},
        {"dscostat.xltx", [&] { return printDisciplineStats(*ws_, classes, Counting::Times); },
         QStringLiteral("第1頁"), QStringLiteral("R5"), 1},
        {"dscostaP.xltx", [&] { return printDisciplineStats(*ws_, classes, Counting::Percent); },
         QStringLiteral("第1頁"), QStringLiteral("R5"), 2.5},
        {"scoxlst_grpsco.xltx",
         [&] { return printGroupScoreSheets(*ws_, {QStringLiteral("A"), QStringLiteral("*")}); },
         QStringLiteral("機一甲  "), QStringLiteral("F5"), 87},
        {"dscoxlsA.xltx",
         [&] {
             SlipOptions o{QStringLiteral("A"), QStringLiteral("*"), QDate(2026, 12, 31)};
             return printReturnSlips(*ws_, o);
         },
         QStringLiteral("機一甲  "), QStringLiteral("G4"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        install(QString::fromLatin1(c.file));
        const QStringList before = QDir(out_.path()).entryList(QDir::Files);
        ui_.answers.push_back(lib::Answer::Ok);  // the sheet's path box, where there is one
        ASSERT_EQ(c.print(), lib::PrintEnd::Shown) << ui_.messageTexts().join(u'|').toStdString();
        ui_.answers.clear();
        const QJsonObject book = lastBook(before);
        EXPECT_EQ(cellOf(book, c.sheet, c.cell), c.value);
    }

    // The second semester's templates.
    useTerm(2);
    const QByteArray second = "15301112";
    school_->addClass(second, u"機一甲", 40);
    markClass(second, "A");
    addStudents("dscol", second, 1, [](int) { return Fields{{"ds_dsco", " 55"}, {"ds_dscot", " 58"}}; });
    const std::vector<Case> semester2 = {
        {"dscoL.xltx", [&] { return printGradeSheets(*ws_, {QStringLiteral("A"), false, false}); },
         gradeSheet, QStringLiteral("Y5"), 58},
        {"dscoLP.xltx", [&] { return printGradeSheets(*ws_, {QStringLiteral("A"), false, true}); },
         gradeSheet, QStringLiteral("X5"), 96},
        {"dscolA.xltx",
         [&] {
             FailingOptions o;
             o.markBox = QStringLiteral("A");
             return printFailingList(*ws_, o);
         },
         QStringLiteral("第1頁"), QStringLiteral("Y5"), 55},
        {"dscolAP.xltx",
         [&] {
             FailingOptions o;
             o.markBox = QStringLiteral("A");
             o.firstConduct = true;
             return printFailingList(*ws_, o);
         },
         QStringLiteral("第1頁"), QStringLiteral("Y5"), 96},
    };
    for (const Case& c : semester2) {
        SCOPED_TRACE(c.file);
        install(QString::fromLatin1(c.file));
        const QStringList before = QDir(out_.path()).entryList(QDir::Files);
        ASSERT_EQ(c.print(), lib::PrintEnd::Shown) << ui_.messageTexts().join(u'|').toStdString();
        const QJsonObject book = lastBook(before);
        EXPECT_EQ(cellOf(book, c.sheet, c.cell), c.value);
    }
}

}  // namespace
}  // namespace lumhold::conduct
