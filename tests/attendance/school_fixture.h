// A small school (support/small_school.h) on a fresh data folder for the attendance tests: the term
// 115/1, four classes of the term (one of them not running this semester), one class of last term,
// a seat list with seats 01 to 05 and 105 in the first class and 01 to 03 in the
// second, and the attendance table empty. Records are written and read back through the
// table files, so a test sees what another workstation would.
#pragma once

#include "data/absence.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "data/timetable.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "support/small_school.h"
#include "text/big5.h"
#include "text/clock.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lumhold::attendance::testing {

// The first class: department 301, grade 1, class 1.
inline const QByteArray kClassA = "30111";
inline const QByteArray kClassB = "30112";
// A running class of the second grade and one of the term that does not run.
inline const QByteArray kClassC = "30121";
inline const QByteArray kClassIdle = "30113";
// "Today" of the tests: Tuesday 2026-10-06, so the forms open on Monday 10-05.
inline const QDate kToday(2026, 10, 6);
inline const QDate kYesterday(2026, 10, 5);

inline QString studentOf(const QByteArray& class5, int seat) {
    return QStringLiteral("15S%1%2")
        .arg(QString::fromLatin1(class5.right(2)))
        .arg(seat, 3, 10, QLatin1Char('0'));
}

// One stored attendance record.
using AbsenceRow = testsupport::AttendanceRow;

class SchoolFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
        school_ = std::make_unique<testsupport::SmallSchool>(root_);
        data_ = school_->dataFolder();
        lib::Session s;
        s.rootFolder = root_;
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        clock_ = std::make_unique<text::PinnedClock>(kToday);
        writeClasses();
        writeSeats();
        ws_ = std::make_unique<engine::Workspace>(data_);
    }

    void TearDown() override {
        ws_.reset();
        clock_.reset();
        session_.reset();
    }

    std::unique_ptr<engine::Table> table(const char* name, bool exclusive = false) {
        return school_->table(name, exclusive);
    }

    void writeClasses() {
        struct Row {
            const char* clNo;
            const char* name;
            int numu;
        };
        // Stored out of the gradept order on purpose.
        const Row rows[] = {
            {"15301211", "機二甲", 40}, {"15301121", "機一乙", 45}, {"15301111", "機一甲", 50},
            {"15301131", "機一丙", 0},  {"14301111", "機一甲", 50}, {"15301112", "機一甲", 50},
        };
        for (const Row& r : rows) {
            school_->addClass(r.clNo, r.name, r.numu);
        }
    }

    void writeSeats() {
        auto seat = [&](const QByteArray& class5, int n) {
            school_->addSeat("15" + class5 + "1", n, studentOf(class5, n).toLatin1());
        };
        for (int n : {3, 1, 2, 5, 4, 105}) {
            seat(kClassA, n);
        }
        for (int n : {1, 2, 3}) {
            seat(kClassB, n);
        }
        seat(kClassC, 1);
    }

    // Empties the attendance table (the workspace's tables are closed first).
    void clearAbsence() {
        ws_->closeAll();
        auto t = table("absence", true);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->zap().ok());
    }

    void addAbsence(const AbsenceRow& row) { school_->addAttendance(row); }

    // A lesson of class `clNo` in the lessons table, in the slots given ("11": Monday,
    // period 1).
    void lesson(const char* clNo, std::initializer_list<const char*> slotTexts) {
        auto t = table("table");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"ta_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"ta_clno", "MATH1").ok());
        int n = 1;
        for (const char* s : slotTexts) {
            ASSERT_TRUE(r.setText(data::timetable::slotField(n++), s).ok());
        }
        ASSERT_TRUE(t->append(r).ok());
    }

    // Every live record of `absence`, in stored order.
    std::vector<engine::Record> absenceRows() { return school_->rows("absence"); }

    // The live records of one class-day and seat.
    std::vector<engine::Record> recordsOf(const QDate& date, const QByteArray& class5,
                                          const QByteArray& seat) {
        std::vector<engine::Record> out;
        for (engine::Record& r : absenceRows()) {
            if (r.view().date(0).valueOr(QDate()) == date &&
                r.field(1) == text::fitBytes(class5, 5) && r.field(2) == text::fitBytes(seat, 3)) {
                out.push_back(std::move(r));
            }
        }
        return out;
    }

    // The code of `field` in the one record of that key; "none" when there is no record,
    // "many" when there are several.
    QByteArray code(const QDate& date, const QByteArray& class5, const QByteArray& seat,
                    const QString& field) {
        std::vector<engine::Record> rs = recordsOf(date, class5, seat);
        if (rs.empty()) {
            return "none";
        }
        if (rs.size() > 1) {
            return "many";
        }
        return rs.front().view().field(field).toByteArray();
    }

    // The one record of that key holds `codes` (field -> code); with no codes, there is
    // no record.
    void expectCodes(const QDate& date, const QByteArray& class5, const QByteArray& seat,
                     const std::map<QString, QByteArray>& codes) {
        if (codes.empty()) {
            EXPECT_EQ(code(date, class5, seat, "ab_seg1"), "none");
        }
        for (const auto& [field, expected] : codes) {
            EXPECT_EQ(code(date, class5, seat, field), expected) << field.toStdString();
        }
    }

    // What "遲" for the whole day stores: every period late, every extra slot absent.
    void expectLateAllDay(const QDate& date, const QByteArray& class5, const QByteArray& seat) {
        for (int p = 1; p <= 8; ++p) {
            EXPECT_EQ(code(date, class5, seat, data::absence::periodField(p)), "B ") << p;
        }
        for (const char* s : {"ab_sega", "ab_segb", "ab_segc", "ab_segd"}) {
            EXPECT_EQ(code(date, class5, seat, QString::fromLatin1(s)), "A ") << s;
        }
    }

    QTemporaryDir dir_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    QString root_;
    QString data_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<text::PinnedClock> clock_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScriptedUi ui_;
};

}  // namespace lumhold::attendance::testing
