// The disqualification list, the semester totals and the attendance rates on the demo
// school (a month of attendance, its timetable, offerings and rosters), each against a
// plain count of the stored records made here without the one count.
#include "attendreports/abs_over.h"
#include "attendreports/abs_over1.h"
#include "attendreports/wkstat1.h"
#include "attendreports/xabs.h"
#include "attendance/settings_file.h"
#include "basedata/clmarksel.h"
#include "data/seat.h"
#include "engine/table.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "support/demo_school.h"
#include "text/clock.h"
#include "tools/demo_attendance.h"
#include "tools/demo_codes.h"
#include "tools/demo_offerings.h"
#include "tools/demo_timetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace lumhold;
using namespace lumhold::attendreports;

namespace {

struct Stored {
    QDate date;
    QByteArray class5, student;
    std::array<QByteArray, 9> periods;
};

class AbsOverDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        data_ = dir_.filePath(QStringLiteral("data"));
        testsupport::copyDemoSchool(data_);
        clock_ = std::make_unique<text::PinnedClock>(QDate(2026, 10, 3));
        ASSERT_TRUE(demo::makeDemoCodes(data_, 115, 1, demo::kDemoFirstMonday).ok());
        ASSERT_TRUE(demo::makeDemoAttendance(data_).ok());
        ASSERT_TRUE(demo::makeDemoTimetable(data_, 115, 1).ok());
        ASSERT_TRUE(demo::makeDemoOfferings(data_, 115, 1).ok());
        lib::Session s;
        s.rootFolder = dir_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        attendance::testing::writeSettings({{"s_pind", 8}});
        lib::setUi(&ui_);
        ws_ = std::make_unique<engine::Workspace>(data_);
        readStored();
    }
    void TearDown() override {
        ws_.reset();
        lib::setUi(nullptr);
    }

    std::unique_ptr<engine::Table> open(const char* name) {
        auto t = engine::Table::open(QDir(data_).filePath(QString::fromLatin1(name) + ".dbf"));
        EXPECT_TRUE(t.ok());
        return t.ok() ? std::move(*t) : nullptr;
    }

    void readStored() {
        auto t = open("absence");
        ASSERT_NE(t, nullptr);
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            const engine::RecordView r = t->record(n);
            if (r.isDeleted()) {
                continue;
            }
            Stored s{*r.date(0), r.field(u"ab_clno").toByteArray(), r.field(u"ab_stno").toByteArray(), {}};
            for (int p = 1; p <= 9; ++p) {
                s.periods[p - 1] = r.field(QStringLiteral("ab_seg%1").arg(p)).toByteArray();
            }
            stored_.push_back(std::move(s));
        }
        ASSERT_GT(stored_.size(), 1000u);
    }

    QTemporaryDir dir_;
    QString data_;
    std::unique_ptr<text::PinnedClock> clock_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScriptedUi ui_;
    std::vector<Stored> stored_;
};

TEST_F(AbsOverDemo, TheDisqualifiedAreThoseAPlainCountPutsAtTheirLimit) {
    lib::ScopedReportWriter writer;
    AbsOverOptions o;
    o.weeks = 1;  // limits of one or two periods, so that a month of marks reaches them
    ASSERT_TRUE(printAbsOver(*ws_, o));
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messageTexts().join('\n').toStdString();

    // The plain count: the default kinds, Monday to Friday, periods 1 to 8, records with
    // an absence of any kind, by class and student number.
    const std::set<QByteArray> ticked = {"A ", "AC", "AD", "AE", "AG"};
    std::map<QByteArray, std::array<int, 40>> grid;
    for (const Stored& s : stored_) {
        const int w = s.date.dayOfWeek();
        bool any = false;
        for (int p = 0; p < 8; ++p) {
            any = any || s.periods[p].contains('A');
        }
        if (w > 5 || !any) {
            continue;
        }
        auto& g = grid[s.class5 + s.student];
        for (int p = 0; p < 8; ++p) {
            g[(w - 1) * 8 + p] += ticked.count(s.periods[p]) ? 1 : 0;
        }
    }
    std::set<QString> expected;
    auto lessons = open("table");
    auto offerings = open("scotab");
    auto rosters = open("sltcor");
    std::map<QByteArray, std::vector<QByteArray>> slotsOf;
    for (engine::RecNo n = 1; n <= lessons->recordCount(); ++n) {
        const engine::RecordView r = lessons->record(n);
        auto& v = slotsOf[r.field(u"ta_no").toByteArray() + r.field(u"ta_clno").toByteArray()];
        for (int i = 1; i <= 12; ++i) {
            v.push_back(r.field(QStringLiteral("ta_sched%1").arg(i)).toByteArray());
        }
    }
    std::map<QByteArray, long long> limitOf;
    for (engine::RecNo n = 1; n <= offerings->recordCount(); ++n) {
        const engine::RecordView r = offerings->record(n);
        const int weekly = r.field(u"ta_wt").trimmed().toInt();
        limitOf[r.field(u"ta_no").toByteArray() + r.field(u"ta_clno").toByteArray()] =
            (weekly * 2 + 3) / 6;  // weekly / 3, a half up
    }
    for (engine::RecNo n = 1; n <= rosters->recordCount(); ++n) {
        const engine::RecordView r = rosters->record(n);
        const QByteArray key = r.field(u"cl_no").toByteArray() + r.field(u"cr_no").toByteArray();
        const auto g = grid.find(r.field(u"ocl_no").toByteArray().mid(2, 5) +
                                 r.field(u"sc_stno").toByteArray());
        if (g == grid.end()) {
            continue;
        }
        int count = 0;
        for (const QByteArray& slot : slotsOf[key]) {
            if (slot.size() == 2 && slot[0] >= '1' && slot[0] <= '5' && slot[1] >= '1' && slot[1] <= '8') {
                count += g->second[(slot[0] - '1') * 8 + (slot[1] - '1')];
            }
        }
        if (count >= limitOf[key]) {
            expected.insert(QString::fromLatin1(r.field(u"cr_no").toByteArray() + r.field(u"sc_stno").toByteArray()) +
                            QLatin1Char('/') + QString::number(count));
        }
    }
    ASSERT_EQ(writer.runs.size(), 1u);
    const output::RecordedReport& run = writer.runs[0];
    const int cr = int(run.fields.indexOf(QStringLiteral("cr_no")));
    const int st = int(run.fields.indexOf(QStringLiteral("sc_stno")));
    const int cnt = int(run.fields.indexOf(QStringLiteral("cnt")));
    std::set<QString> listed;
    for (const QStringList& row : run.rows) {
        listed.insert(row[cr] + row[st] + QLatin1Char('/') + row[cnt]);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(listed, expected);
}

TEST_F(AbsOverDemo, TheSemesterTotalsAreAPlainCountOfTheDefaultKinds) {
    lib::ScopedReportWriter writer;
    AbsOver1Options o;
    o.limit = 4;
    ASSERT_TRUE(printAbsOver1(*ws_, o));
    std::map<QByteArray, int> total;  // class5 + student
    for (const Stored& s : stored_) {
        int& t = total[s.class5 + s.student];
        for (int p = 0; p < 8; ++p) {
            t += (s.periods[p] == "A " || s.periods[p] == "AC" || s.periods[p] == "AD") ? 1 : 0;
        }
    }
    std::set<QString> expected;
    for (const auto& [key, t] : total) {
        if (t >= 4) {
            expected.insert(QStringLiteral("15%1%2/%3")
                                .arg(QString::fromLatin1(key.left(5)), QStringLiteral("1"))
                                .arg(QString::fromLatin1(key.mid(5)) + QLatin1Char('/') +
                                     QString::number(t)));
        }
    }
    const output::RecordedReport& run = writer.runs.at(0);
    const auto at = [&](const char* f) { return int(run.fields.indexOf(QString::fromLatin1(f))); };
    std::set<QString> listed;
    for (const QStringList& row : run.rows) {
        const int t = row[at("a")].toInt() + row[at("ac")].toInt() + row[at("ad")].toInt();
        listed.insert(row[at("cl_no")] + QLatin1Char('/') + row[at("sc_stno")] + QLatin1Char('/') +
                      QString::number(t));
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(listed, expected);
}

TEST_F(AbsOverDemo, EveryClassGetsItsRateRowForAWeekOfTheTerm) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/wkstat.xltx"),
                            dir_.filePath(QStringLiteral("wkstat.xltx"))));
    auto sel = basedata::ClassMarkSelector::open(*ws_);
    ASSERT_TRUE(sel.ok());
    ASSERT_TRUE((*sel)->markAll().ok());
    lib::ScopedSpreadsheetRecorder recorder;
    ASSERT_EQ(printAttendanceRates(*ws_, **sel, QStringLiteral("A"), QStringLiteral("3")),
              lib::PrintEnd::Shown);
    // Week 03: Monday 115/09/14 to Saturday 115/09/19.
    const QDate monday(2026, 9, 14);
    int absent = 0;
    for (const Stored& s : stored_) {
        if (s.date >= monday && s.date <= monday.addDays(5)) {
            for (int p = 0; p < 8; ++p) {
                absent += s.periods[p] == "A " ? 1 : 0;
            }
        }
    }
    const output::RecordingSpreadsheet& xl = *recorder.last();
    const QString sheet = xl.activeSheet()->name;
    EXPECT_EQ(xl.text(sheet, QStringLiteral("A2")),
              QStringLiteral("統計週別(03) 日期：115/09/14~115/09/19"));
    int rows = 0;
    int sum = 0;
    for (int r = kRateFirstRow; !xl.text(sheet, QStringLiteral("B%1").arg(r)).isEmpty(); ++r) {
        ++rows;
        sum += xl.text(sheet, QStringLiteral("E%1").arg(r)).toInt();
    }
    EXPECT_EQ(rows, 60);
    // Withdrawn students' marks are left out, so the rows add up to at most the week's.
    EXPECT_GT(sum, 0);
    EXPECT_LE(sum, absent);
}

TEST_F(AbsOverDemo, ThePerfectAttendanceListTakesTheMarkedWorksheetRowsOfEveryListedClass) {
    // Worksheet rows as the conduct recount would leave them: the mark for a student
    // without any record this month, blank for the others.
    std::set<QByteArray> marked;
    {
        std::set<QByteArray> withRecords;
        for (const Stored& s : stored_) {
            withRecords.insert(s.student);
        }
        auto seats = open("scou");
        auto sheet = open("dscou");
        ASSERT_NE(sheet, nullptr);
        for (engine::RecNo n = 1; n <= seats->recordCount(); ++n) {
            const engine::RecordView r = seats->record(n);
            const QByteArray clNo = r.field(u"sc_no").toByteArray();
            if (r.isDeleted() || !clNo.startsWith("15") || !clNo.endsWith('1')) {
                continue;
            }
            const QByteArray student = r.field(u"sc_stno").toByteArray();
            const bool full = withRecords.count(student) == 0;
            engine::Record row = sheet->blankRecord();
            ASSERT_TRUE(row.setText(u"ds_no", clNo).ok());
            ASSERT_TRUE(row.setText(u"ds_stno", student).ok());
            ASSERT_TRUE(row.setText(u"ds_clno", r.field(u"sc_clno").toByteArray()).ok());
            ASSERT_TRUE(row.setText(u"ds_xabs", full ? "3" : " ").ok());
            ASSERT_TRUE(sheet->append(row).ok());
            if (full) {
                marked.insert(student);
            }
        }
    }
    ASSERT_FALSE(marked.empty());
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/xabs.xltx"),
                            dir_.filePath(QStringLiteral("xabs.xltx"))));
    auto sel = basedata::ClassMarkSelector::open(*ws_, basedata::SelectorVariant::Older);
    ASSERT_TRUE(sel.ok());
    ASSERT_TRUE((*sel)->markAll().ok());
    lib::ScopedSpreadsheetRecorder recorder;
    ASSERT_EQ(printPerfectAttendance(*ws_, **sel, XabsWay::ThisSemester), lib::PrintEnd::Shown);
    const output::RecordingSpreadsheet& xl = *recorder.last();
    const QString sheet = xl.activeSheet()->name;
    std::set<QByteArray> listed;
    for (int r = kXabsFirstRow; !xl.text(sheet, QStringLiteral("C%1").arg(r)).isEmpty(); ++r) {
        listed.insert(xl.text(sheet, QStringLiteral("C%1").arg(r)).toLatin1());
    }
    EXPECT_EQ(listed, marked);
}

}  // namespace
