// The attendance tests' small school (term 115/1, attendance/school_fixture.h) with what
// the disqualification list and the semester totals read besides: eight periods a day in
// the settings file, the students' names (but for seat 04 of the first class, who has no
// personal record), course offerings with their timetable rows and rosters, and the
// report layouts of the installation, laid out by a recording writer.
#pragma once

#include "attendance/school_fixture.h"
#include "attendance/settings_file.h"
#include "lib/reports.h"
#include "lib/templates.h"
#include "support/big5.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <memory>
#include <vector>

namespace lumhold::attendreports::testing {

using attendance::testing::kClassA;
using attendance::testing::kClassB;
using attendance::testing::kClassC;
using attendance::testing::studentOf;
using testsupport::big5;

// Monday 2026-10-05 of week 5 and the days after it.
inline const QDate kMonday(2026, 10, 5);
inline QDate day(int offset) { return kMonday.addDays(offset); }

inline QByteArray student(const QByteArray& class5, int seat) {
    return studentOf(class5, seat).toLatin1();
}
inline QByteArray seatOf(int seat) {
    return data::seatOfNumber(seat).toLatin1();
}
inline QString nameOf(const QByteArray& class5, int seat) {
    const QString word = class5 == kClassA ? QStringLiteral("甲生") : QStringLiteral("乙生");
    return word + QStringLiteral("%1").arg(seat, 2, 10, QLatin1Char('0'));
}

class AbsOverSchool : public attendance::testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        attendance::testing::writeSettings({{"s_pind", 8}});
        writeNames();
        lib::setUi(&ui_);
        writer_ = std::make_unique<lib::ScopedReportWriter>(
            QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form"));
    }
    void TearDown() override {
        writer_.reset();
        lib::setUi(nullptr);
        SchoolFixture::TearDown();
    }

    void writeNames() {
        auto t = table("perdata");
        ASSERT_NE(t, nullptr);
        const auto add = [&](const QByteArray& class5, int seat) {
            engine::Record r = t->blankRecord();
            ASSERT_TRUE(r.setText(u"p_no", student(class5, seat)).ok());
            ASSERT_TRUE(r.setText(u"p_name", big5(nameOf(class5, seat))).ok());
            ASSERT_TRUE(t->append(r).ok());
        };
        for (int n : {1, 2, 3, 5, 105}) {
            add(kClassA, n);
        }
        for (int n : {1, 2, 3}) {
            add(kClassB, n);
        }
    }

    // A record of `class5` and seat for the student of that seat (or `who`), the period
    // codes from period 1 on.
    void absent(const QDate& date, const QByteArray& class5, int seat,
                const std::vector<QByteArray>& periods, const QByteArray& who = {}) {
        testsupport::AttendanceRow row{date, class5, seatOf(seat),
                                       who.isEmpty() ? student(class5, seat) : who, {}};
        for (std::size_t p = 0; p < periods.size(); ++p) {
            row.codes[data::absence::periodField(int(p) + 1)] = periods[p];
        }
        addAbsence(row);
    }

    // An offering of a course to a class with its weekly periods and lesson slots (no
    // timetable row when `lessons` is empty and `timetabled` false).
    void offer(const QByteArray& clNo, const QByteArray& course, const QString& name,
               const QByteArray& weekly, const std::vector<QByteArray>& lessons,
               bool timetabled = true) {
        auto t = table("scotab");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"ta_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"ta_clno", course).ok());
        ASSERT_TRUE(r.setText(u"ta_clna", big5(name)).ok());
        ASSERT_TRUE(r.setText(u"ta_wt", weekly).ok());
        ASSERT_TRUE(t->append(r).ok());
        if (!timetabled) {
            return;
        }
        auto l = table("table");
        ASSERT_NE(l, nullptr);
        engine::Record lr = l->blankRecord();
        ASSERT_TRUE(lr.setText(u"ta_no", clNo).ok());
        ASSERT_TRUE(lr.setText(u"ta_clno", course).ok());
        for (std::size_t i = 0; i < lessons.size(); ++i) {
            ASSERT_TRUE(lr.setText(QStringLiteral("ta_sched%1").arg(i + 1), lessons[i]).ok());
        }
        ASSERT_TRUE(l->append(lr).ok());
    }

    // A student of `class5` on the roster of an offering.
    void enrol(const QByteArray& clNo, const QByteArray& course, const QByteArray& class5, int seat) {
        auto t = table("sltcor");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"cl_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"cr_no", course).ok());
        ASSERT_TRUE(r.setText(u"ocl_no", "15" + class5 + "1").ok());
        ASSERT_TRUE(r.setText(u"sc_stno", student(class5, seat)).ok());
        ASSERT_TRUE(r.setText(u"sc_clno", seatOf(seat)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }

    // The texts of the last report's rows, one field.
    QStringList column(const char* field) const {
        QStringList out;
        if (writer_->runs.empty()) {
            return out;
        }
        const output::RecordedReport& r = writer_->runs.back();
        const int i = int(r.fields.indexOf(QString::fromLatin1(field)));
        for (const QStringList& row : r.rows) {
            out << (i >= 0 ? row[i] : QString());
        }
        return out;
    }

    // Runs a spreadsheet print into a real workbook in a folder of the test (a stand-in
    // program "shows" it) and returns the workbook's path; empty when none was written.
    QString realWorkbook(const std::function<lib::PrintEnd()>& print) {
        const QString out = QDir(root_).filePath(QStringLiteral("out"));
        const lib::OutputSettings saved = lib::outputSettings();
        lib::outputSettings().outputFolder = out;
        const QString calc = QDir(root_).filePath(QStringLiteral("soffice"));
        {
            QFile f(calc);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexit 0\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        lib::outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
        const lib::PrintEnd end = print();
        lib::outputSettings() = saved;
        EXPECT_EQ(end, lib::PrintEnd::Shown);
        const QStringList files = QDir(out).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1);
        return files.size() == 1 ? QDir(out).filePath(files[0]) : QString();
    }

    std::unique_ptr<lib::ScopedReportWriter> writer_;
};

}  // namespace lumhold::attendreports::testing
