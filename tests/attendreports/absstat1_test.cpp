// The club absence detail list on a small school: the clubs of the mark, members of every
// class with their own class and the club's number and name, the limit on 曠 or 遲, the
// days kept or left out by "分組列印", the layout chosen, and the page per club laid out.
#include "attendreports/absstat1.h"

#include "lib/reports.h"
#include "lib/session.h"
#include "support/big5.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lumhold::attendreports {
namespace {

using testsupport::big5;

class ClubDetailList : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(root_.path());
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        // The layouts as installed.
        const QDir forms(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form"));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("form")));
        for (const QString& f : forms.entryList({QStringLiteral("*.layout")}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(forms.filePath(f), QDir(root_.path()).filePath("form/" + f)));
        }
        reports_ = std::make_unique<lib::ScopedReportWriter>(QDir(root_.path()).filePath("form"));
        school_->addClass("15301111", u"資一甲", 40);
        school_->addClass("15301121", u"資一乙", 40);
        club("001", "籃球社", "A");
        club("002", "一二三四五六七八九十", "A");  // a name of twenty bytes
        club("003", "棋藝社", "B");
        club("001", "舊期社", "A", "142");  // another term's club with the mark
        member("15301121", 2, "S2102", "001", true);  // withdrawn, listed like any other
        member("15301111", 5, "S1105", "001");
        member("15301111", 6, "S1106", "002");
        member("15301111", 7, "S1107", "003");
        const QDate d1(2026, 10, 5), d2(2026, 10, 6);
        school_->addAttendance({d1, "30112", "02 ", "S2102", {{"ab_seg1", "A "}, {"ab_seg2", "A "}}});
        // A day whose only mark is early study: a counted slot, so it is listed.
        school_->addAttendance({d2, "30112", "02 ", "S2102", {{"ab_sega", "A "}}});
        // A day whose only mark is in period 9, not counted on days of eight periods:
        // left out with "分組列印", listed without it.
        school_->addAttendance({d2, "30111", "06 ", "S1106", {{"ab_seg9", "A "}}});
        school_->addAttendance({d1, "30111", "05 ", "S1105", {{"ab_seg3", "B "}}});
        school_->addAttendance({d1, "30111", "06 ", "S1106", {{"ab_seg9", "A "}, {"ab_seg4", "A "}}});
        school_->addAttendance({d1, "30111", "07 ", "S1107", {{"ab_seg1", "A "}}});
        ws_ = std::make_unique<engine::Workspace>(school_->dataFolder());
    }
    void club(const char* no, const char* name, const char* mark, const char* yrul = "151") {
        auto t = school_->table("grpbase");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray(yrul)).ok());
        ASSERT_TRUE(r.setText(u"gp_no", QByteArray(no)).ok());
        ASSERT_TRUE(r.setText(u"gp_name", big5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(r.setText(u"gp_mark", QByteArray(mark)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void member(const char* clNo, int seat, const char* student, const char* club, bool quit = false) {
        school_->addSeat(clNo, seat, student);
        auto t = school_->table("scou");
        const engine::RecNo n = t->recordCount();
        engine::Record r = t->copyRecord(n);
        ASSERT_TRUE(r.setText(u"sc_grpno", QByteArray(club)).ok());
        if (quit) {
            ASSERT_TRUE(r.setText(u"sc_quit", QByteArray("Y")).ok());
        }
        ASSERT_TRUE(t->update(n, r).ok());
    }
    ClubDetailOptions options() const {
        ClubDetailOptions o;
        o.clubMark = QStringLiteral("A");
        o.detail.anyDate = true;
        o.detail.limit = 1;
        return o;
    }
    QString field(const output::RecordedReport& r, std::size_t row, const char* name) const {
        const int i = r.fields.indexOf(QString::fromLatin1(name));
        return i < 0 || row >= r.rows.size() ? QStringLiteral("<none>")
                                             : r.rows[row][i].trimmed();
    }
    // "student date" of the day rows.
    std::vector<std::string> days(const output::RecordedReport& r) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            out.push_back((field(r, i, "sc_stno") + " " + field(r, i, "ab_date")).toStdString());
        }
        return out;
    }

    QTemporaryDir root_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<lib::ScopedReportWriter> reports_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScopedScriptedUi ui_;
};

TEST_F(ClubDetailList, GroupedByClubWithTheMembersOwnClasses) {
    Absstat1 form(*ws_, ui_);
    auto run = form.print(options());
    ASSERT_TRUE(run.ok()) << run.status().toString().toStdString();
    ASSERT_EQ(reports_->runs.size(), 1u);
    const auto& r = reports_->runs.back();
    EXPECT_EQ(r.layout, QStringLiteral("absstatg"));
    // Club 001's members by class and seat, then club 002's; S1105 (late only) is not
    // listed, S1106's period-9 day is left out; club 003 is not marked A.
    EXPECT_EQ(days(r), (std::vector<std::string>{"S2102 115/10/05", "S2102 115/10/06",
                                                 "S1106 115/10/05"}));
    EXPECT_EQ(run->students, 2);
    EXPECT_EQ(field(r, 0, "cl_no"), QStringLiteral("15301121"));
    EXPECT_EQ(field(r, 0, "cl_name"), QStringLiteral("資一乙"));
    EXPECT_EQ(field(r, 0, "gp_no"), QStringLiteral("001"));
    EXPECT_EQ(field(r, 0, "gp_name"), QStringLiteral("001籃球社"));
    EXPECT_EQ(field(r, 0, "ab_seg1"), QStringLiteral("曠"));
    // Number and name cut to twenty bytes at a character boundary.
    EXPECT_EQ(field(r, 2, "gp_name"), QStringLiteral("002一二三四五六七八"));
    ASSERT_FALSE(r.pages.empty());
    EXPECT_TRUE(r.pages[0].join(' ').contains(QStringLiteral("社團：001籃球社")));
    EXPECT_EQ(r.pages.size(), 2u);  // a page per club
}

// The page per club dropped a day whose marks lay only in counted extra slots, so a
// member's early-study absence was counted in the totals but its day never shown.
TEST_F(ClubDetailList, DayWithOnlyCountedSlotMarksIsKeptOnThePagePerClub) {
    Absstat1 form(*ws_, ui_);
    ASSERT_TRUE(form.print(options()).ok());
    const auto& r = reports_->runs.back();
    ASSERT_EQ(days(r).size(), 3u);
    EXPECT_EQ(days(r)[1], "S2102 115/10/06");
    EXPECT_EQ(field(r, 1, "ab_sega"), QStringLiteral("缺"));
}

TEST_F(ClubDetailList, KindsLimitsAndLayouts) {
    struct Case {
        const char* name;
        bool late;
        int limit;
        bool byClub;
        bool byClass;
        QString mark;
        const char* layout;
        std::vector<std::string> days;
    };
    const std::vector<Case> cases = {
        {"遲到 compares the late count", true, 1, true, true, QStringLiteral("A"), "absstatg",
         {"S1105 115/10/05"}},
        {"without 分組列印 the slot-only day is listed", false, 2, false, true,
         QStringLiteral("A"), "absstat1", {"S2102 115/10/05", "S2102 115/10/06"}},
        {"without 分組列印 a day of period 9 alone is listed", false, 1, false, true,
         QStringLiteral("A"), "absstat1",
         {"S2102 115/10/05", "S2102 115/10/06", "S1106 115/10/05", "S1106 115/10/06"}},
        {"by club unticked and by class unticked", false, 1, false, false, QStringLiteral("B"),
         "absstat2", {"S1107 115/10/05"}},
        {"a blank mark takes no club", false, 0, true, true, QString(), "absstatg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports_->runs.clear();
        ClubDetailOptions o = options();
        o.late = c.late;
        o.detail.limit = c.limit;
        o.byClub = c.byClub;
        o.detail.byClass = c.byClass;
        o.clubMark = c.mark;
        Absstat1 form(*ws_, ui_);
        ASSERT_TRUE(form.print(o).ok());
        ASSERT_EQ(reports_->runs.size(), 1u);
        EXPECT_EQ(reports_->runs.back().layout, QString::fromLatin1(c.layout));
        EXPECT_EQ(days(reports_->runs.back()), c.days);
    }
}

}  // namespace
}  // namespace lumhold::attendreports
