// The three prints over the demo school's term of attendance, each checked against a
// plain count of the stored records: the letters and the carry-over marks of the
// notices, the detail list's order and counts, the weekly statistics' rows.
#include "attendreports/abspost.h"
#include "attendreports/absstat.h"
#include "attendreports/wkstat.h"

#include "basedata/clmarksel.h"
#include "report_school.h"
#include "support/demo_school.h"
#include "tools/demo_attendance.h"
#include "tools/demo_codes.h"

#include <QFile>

#include <map>
#include <set>

namespace lumhold::attendreports {
namespace {

// The demo school with its calendar and a term of attendance up to 115/11/20, made once.
QString demoTermFolder() {
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        testsupport::copyDemoSchool(dir->path());
        const text::PinnedClock clock(QDate(2026, 11, 21));
        if (!data::createMissingTables(dir->path()).ok() ||
            !demo::makeDemoCodes(dir->path(), 115, 1, demo::kDemoFirstMonday).ok() ||
            !demo::makeDemoAttendance(dir->path()).ok()) {
            dir.reset();
        }
        return dir;
    }();
    EXPECT_NE(folder, nullptr);
    return folder ? folder->path() : QString();
}

class DemoReports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        data_ = QDir(dir_.path()).filePath("data");
        ASSERT_TRUE(QDir().mkpath(data_));
        const QDir from(demoTermFolder());
        for (const QString& f : from.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(from.filePath(f), QDir(data_).filePath(f)));
        }
        lib::Session s;
        s.rootFolder = dir_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        clock_ = std::make_unique<text::PinnedClock>(QDate(2026, 11, 23));
        lib::Settings settings;
        settings.set("s_pind", 8.0);
        settings.set("s_dinw", 5.0);
        settings.set("s_limit", 12.0);
        ASSERT_TRUE(settings.write(lib::settingsPath()).ok());
        ws_ = std::make_unique<engine::Workspace>(data_);
        auto selector = basedata::ClassMarkSelector::open(*ws_);
        ASSERT_TRUE(selector.ok());
        ASSERT_TRUE((*selector)->markGrade(1).ok());
        reports_ = std::make_unique<lib::ScopedReportWriter>(testing::installedForms());
        readTables();
    }

    struct SeatRow {
        QByteArray clNo, student, seat;
        bool withdrawn = false;
        QByteArray carry;
    };

    // The seat rows of the marked classes and every attendance record, read from the
    // table files.
    void readTables() {
        testsupport::SmallSchool files(dir_.path());
        std::set<QByteArray> marked;
        for (const engine::Record& r : files.rows("class")) {
            if (r.view().field(u"cl_mark2") == "1" && r.view().field(u"cl_no").startsWith("15") &&
                r.view().field(u"cl_no").endsWith("1")) {
                marked.insert(r.view().field(u"cl_no").toByteArray());
            }
        }
        for (const engine::Record& r : files.rows("scou")) {
            const QByteArray clNo = r.view().field(u"sc_no").toByteArray();
            if (marked.count(clNo) != 0) {
                seats_.push_back({clNo, r.view().field(u"sc_stno").toByteArray(),
                                  r.view().field(u"sc_clno").toByteArray(),
                                  r.view().field(u"sc_quit") == "Y",
                                  r.view().field(u"sc_mark1").toByteArray()});
            }
        }
        for (engine::Record& r : files.rows("absence")) {
            ++records_;
            byStudent_[r.view().field(u"ab_stno").toByteArray()].push_back(std::move(r));
        }
        ASSERT_FALSE(seats_.empty());
        ASSERT_GT(records_, 1000u);
    }

    // Periods 1 to 8 holding exactly "A " in the records of a student filed under a class
    // (class5 empty: under any class) dated from `from` (invalid: the first) to `to`.
    int absent(const QByteArray& student, const QByteArray& class5, const QDate& from,
               const QDate& to) const {
        const auto it = byStudent_.find(student);
        if (it == byStudent_.end()) {
            return 0;
        }
        int n = 0;
        for (const engine::Record& r : it->second) {
            const QDate d = r.view().date(0).valueOr(QDate());
            if ((!class5.isEmpty() && r.view().field(u"ab_clno") != class5) || d > to ||
                (from.isValid() && d < from)) {
                continue;
            }
            for (int p = 1; p <= 8; ++p) {
                n += r.view().field(QStringLiteral("ab_seg%1").arg(p)) == "A " ? 1 : 0;
            }
        }
        return n;
    }

    // The carry-over marks as stored now, by student number.
    std::map<QByteArray, QByteArray> carryMarks() const {
        testsupport::SmallSchool files(dir_.path());
        std::map<QByteArray, QByteArray> out;
        for (const engine::Record& r : files.rows("scou")) {
            out[r.view().field(u"sc_stno").toByteArray()] =
                r.view().field(u"sc_mark1").toByteArray();
        }
        return out;
    }

    QTemporaryDir dir_;
    QString data_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<text::PinnedClock> clock_;
    std::unique_ptr<engine::Workspace> ws_;
    std::unique_ptr<lib::ScopedReportWriter> reports_;
    lib::ScriptedUi ui_;
    std::vector<SeatRow> seats_;
    std::size_t records_ = 0;
    std::map<QByteArray, std::vector<engine::Record>> byStudent_;
};

TEST_F(DemoReports, NoticesMatchAPlainCountAndMarkTheRest) {
    const QDate from(2026, 11, 9), to(2026, 11, 14);  // week 11
    NoticeOptions o;
    o.classMark = "1";
    o.startWeek = "11";
    o.startDate = "115/11/09";
    o.endWeek = "11";
    o.endDate = "115/11/14";
    o.windowLimit = 2;
    o.totalLimit = 12;
    Abspost form(*ws_, ui_);
    auto run = form.print(o);
    ASSERT_TRUE(run.ok()) << run.status().toString().toStdString();
    ASSERT_EQ(reports_->layouts(), (QStringList{"abspst_nL", "abspstl_L"}));
    const auto& letters = reports_->runs[0];
    EXPECT_EQ(reports_->runs[1].rows, letters.rows) << "the mailing list follows the letters";

    std::map<QByteArray, std::size_t> rowOf;
    for (std::size_t i = 0; i < letters.rows.size(); ++i) {
        rowOf[testing::recordedField(letters, i, "sc_stno").toLatin1()] = i;
    }
    // Every student weighed as the rules say, by the plain count.
    std::vector<std::pair<QByteArray, QByteArray>> expectedOrder;  // (cl_no, student)
    const std::map<QByteArray, QByteArray> carry = carryMarks();
    int marked = 0;
    for (const SeatRow& s : seats_) {
        const QByteArray class5 = s.clNo.mid(2, 5);
        const int total = absent(s.student, class5, {}, to);
        const int window = absent(s.student, class5, from, to);
        const bool letter = !s.withdrawn && (total >= 12 || window >= 2);
        EXPECT_EQ(rowOf.count(s.student) != 0, letter) << s.student.constData();
        if (letter) {
            expectedOrder.push_back({s.clNo, s.student});
            const std::size_t i = rowOf[s.student];
            EXPECT_EQ(testing::recordedField(letters, i, "a").toInt(), total);
            EXPECT_EQ(testing::recordedField(letters, i, "t_case"), total >= 12 ? "2" : "1");
        } else if (!s.withdrawn && window > 0) {
            EXPECT_EQ(carry.at(s.student), "@") << s.student.constData();
            ++marked;
        } else {
            EXPECT_EQ(carry.at(s.student), s.carry) << s.student.constData();
        }
    }
    std::sort(expectedOrder.begin(), expectedOrder.end());
    ASSERT_EQ(expectedOrder.size(), letters.rows.size());
    for (std::size_t i = 0; i < expectedOrder.size(); ++i) {
        EXPECT_EQ(testing::recordedField(letters, i, "sc_stno").toLatin1(),
                  expectedOrder[i].second);
    }
    EXPECT_GT(letters.rows.size(), 5u);
    EXPECT_GT(marked, 0);
    EXPECT_EQ(letters.pages.size(), letters.rows.size());
}

TEST_F(DemoReports, DetailListInStudentNumberOrderWithPlainCounts) {
    DetailOptions o;
    o.classMark = "1";
    o.startDate = "115/09/01";
    o.endDate = "115/11/20";
    o.limit = 4;
    o.withDays = false;
    Absstat form(*ws_, ui_);
    ASSERT_TRUE(form.printStudents(o).ok());
    const auto& r = reports_->runs.back();
    ASSERT_GT(r.rows.size(), 3u);
    QStringList numbers;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const QByteArray student = testing::recordedField(r, i, "sc_stno").toLatin1();
        numbers << QString::fromLatin1(student);
        const int n = absent(student, {}, QDate(2026, 9, 1), QDate(2026, 11, 20));
        EXPECT_EQ(testing::recordedField(r, i, "abs1").toInt(), n) << student.constData();
        EXPECT_GE(n, 4);
    }
    QStringList sorted = numbers;
    sorted.sort();
    EXPECT_EQ(numbers, sorted);
}

TEST_F(DemoReports, WeeklyRowsInClassAndSeatOrder) {
    WeeklyOptions o;
    o.classMark = "1";
    o.startWeek = "10";
    o.endWeek = "11";
    Wkstat form(*ws_, ui_);
    ASSERT_TRUE(form.print(o).ok());
    const auto& r = reports_->runs.back();
    ASSERT_GT(r.rows.size(), 10u);
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const QByteArray student = testing::recordedField(r, i, "sc_stno").toLatin1();
        const int range = absent(student, {}, QDate(2026, 11, 2), QDate(2026, 11, 14));
        const int total = absent(student, {}, {}, QDate(2026, 11, 14));
        EXPECT_EQ(testing::recordedField(r, i, "abst1").trimmed().toInt(), range);
        EXPECT_EQ(testing::recordedField(r, i, "abstt1").trimmed().toInt(), total);
        if (i > 0 &&
            testing::recordedField(r, i, "cl_no") == testing::recordedField(r, i - 1, "cl_no")) {
            EXPECT_LT(testing::recordedField(r, i - 1, "sc_clno"),
                      testing::recordedField(r, i, "sc_clno"));
        }
    }
}

}  // namespace
}  // namespace lumhold::attendreports
