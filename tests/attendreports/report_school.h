// A small school for the attendance report tests (support/small_school.h on a fresh data
// folder): the term 115/1, the classes 機一甲 (30111) and 機一乙 (30112) marked "1", 機二甲
// (30121) unmarked, the calendar's weeks 05 and 06 (115/09/28 to 10/10), and helpers
// for seat rows, students' personal records and attendance. Prints go to a recording
// report writer over the installation's layouts.
#pragma once

#include "data/catalog.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "support/small_school.h"
#include "text/big5.h"
#include "text/clock.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace lumhold::attendreports::testing {

inline const QByteArray kClassA = "30111";  // 機一甲, marked 1
inline const QByteArray kClassB = "30112";  // 機一乙, marked 1
inline const QByteArray kClassC = "30121";  // 機二甲, no mark
inline const QDate kWeek5Monday(2026, 9, 28);
inline const QDate kWeek6Monday(2026, 10, 5);
inline const QDate kWeek6Saturday(2026, 10, 10);

// A field of a recorded run's row, by name ("?" when there is no such field or row).
inline QString recordedField(const output::RecordedReport& r, std::size_t row, const char* name) {
    const int i = static_cast<int>(r.fields.indexOf(QString::fromLatin1(name)));
    return i < 0 || row >= r.rows.size() ? QStringLiteral("?") : r.rows[row][i];
}

// The forms folder of the repository's installation files.
inline QString installedForms() {
    return QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form");
}

class ReportSchool : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(dir_.path());
        lib::Session s;
        s.rootFolder = dir_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        clock_ = std::make_unique<text::PinnedClock>(QDate(2026, 10, 12));
        writeSettings({{"s_pind", 8}, {"s_limit", 21}});
        addClass("15301211", u"機二甲", " ");
        addClass("15301121", u"機一乙", "1");
        addClass("15301111", u"機一甲", "1");
        addWeek(5, kWeek5Monday);
        addWeek(6, kWeek6Monday);
        ws_ = std::make_unique<engine::Workspace>(school_->dataFolder());
        reports_ = std::make_unique<lib::ScopedReportWriter>(installedForms());
    }

    void TearDown() override {
        reports_.reset();
        ws_.reset();
        clock_.reset();
        session_.reset();
    }

    static void writeSettings(const std::map<QString, double>& numbers,
                              const std::map<QString, QString>& texts = {}) {
        lib::Settings s;
        for (const auto& [name, value] : numbers) {
            s.set(name, value);
        }
        for (const auto& [name, value] : texts) {
            s.set(name, value);
        }
        ASSERT_TRUE(s.write(lib::settingsPath()).ok());
    }

    // A class of the term with its mark.
    void addClass(QByteArrayView clNo, QAnyStringView name, QByteArrayView mark) {
        auto t = school_->table("class");
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setText(u"cl_no", clNo.toByteArray()).ok());
        ASSERT_TRUE(rec.setText(u"cl_name", testsupport::big5(name)).ok());
        ASSERT_TRUE(rec.setNumber(u"cl_numu", 40).ok());
        ASSERT_TRUE(rec.setNumber(u"cl_numl", 40).ok());
        ASSERT_TRUE(rec.setText(u"cl_mark2", mark.toByteArray()).ok());
        ASSERT_TRUE(t->append(rec).ok());
    }

    void addWeek(int week, const QDate& monday) {
        auto t = school_->table("weekday");
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setText(u"w_year", "15").ok());
        ASSERT_TRUE(rec.setNumber(u"w_ul", 1).ok());
        ASSERT_TRUE(rec.setText(u"w_order", QByteArray::number(week).rightJustified(2, '0')).ok());
        for (int d = 1; d <= 6; ++d) {
            ASSERT_TRUE(rec.setDate(QStringLiteral("w_date%1").arg(d), monday.addDays(d - 1)).ok());
        }
        ASSERT_TRUE(t->append(rec).ok());
    }

    // A student on seat `seat` of a class of the term, with marks and the withdrawn flag.
    struct Seat {
        QByteArray class5;
        int seat;
        QByteArray student;
        QByteArray mark = " ";
        QByteArray carry = " ";  // sc_mark1
        bool withdrawn = false;
    };
    void addSeat(const Seat& s) {
        auto t = school_->table("scou");
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setText(u"sc_no", "15" + s.class5 + "1").ok());
        ASSERT_TRUE(rec.setText(u"sc_stno", s.student).ok());
        ASSERT_TRUE(
            rec.setText(u"sc_clno", QByteArray::number(s.seat).rightJustified(2, '0')).ok());
        ASSERT_TRUE(rec.setText(u"sc_mark", s.mark).ok());
        ASSERT_TRUE(rec.setText(u"sc_mark1", s.carry).ok());
        ASSERT_TRUE(rec.setText(u"sc_quit", s.withdrawn ? "Y" : " ").ok());
        ASSERT_TRUE(t->append(rec).ok());
    }

    // A student's personal record.
    struct Person {
        QByteArray number;
        QString name;
        QString guardian;
        QString relation;
        QByteArray zip1, zip2;
        QString address, householdAddress;
    };
    void addPerson(const Person& p) {
        auto t = school_->table("perdata");
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setText(u"p_no", p.number).ok());
        ASSERT_TRUE(rec.setText(u"p_name", testsupport::big5(p.name)).ok());
        ASSERT_TRUE(rec.setText(u"p_pname", testsupport::big5(p.guardian)).ok());
        ASSERT_TRUE(rec.setText(u"p_rela", testsupport::big5(p.relation)).ok());
        ASSERT_TRUE(rec.setText(u"zip1", p.zip1).ok());
        ASSERT_TRUE(rec.setText(u"zip2", p.zip2).ok());
        ASSERT_TRUE(rec.setText(u"p_add", testsupport::big5(p.address)).ok());
        ASSERT_TRUE(rec.setText(u"p_padd", testsupport::big5(p.householdAddress)).ok());
        ASSERT_TRUE(t->append(rec).ok());
    }

    // A day of attendance: the codes by field.
    void addDay(const QDate& date, const QByteArray& class5, int seat, const QByteArray& student,
                std::map<QString, QByteArray> codes) {
        school_->addAttendance({date, class5, QByteArray::number(seat).rightJustified(2, '0'),
                                student, std::move(codes)});
    }

    // `sc_mark1` of a student's seat row, as stored.
    QByteArray carryOf(const QByteArray& student) {
        for (const engine::Record& r : school_->rows("scou")) {
            if (r.view().field(u"sc_stno") == text::fitBytes(student, 8)) {
                return r.view().field(u"sc_mark1").toByteArray();
            }
        }
        return "none";
    }

    // A field of a recorded run's row, by name.
    static QString field(const output::RecordedReport& r, std::size_t row, const char* name) {
        return recordedField(r, row, name);
    }

    // A dBase table read back by Debian's python3 with dbfread, as JSON.
    static QByteArray readDbf(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(LUMHOLD_SOURCE_DIR "/tests/output/read_dbf.py"), path});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            return "error: " + p.readAllStandardError();
        }
        return p.readAllStandardOutput();
    }

    QTemporaryDir dir_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<text::PinnedClock> clock_;
    std::unique_ptr<engine::Workspace> ws_;
    std::unique_ptr<lib::ScopedReportWriter> reports_;
    lib::ScriptedUi ui_;
};

}  // namespace lumhold::attendreports::testing
