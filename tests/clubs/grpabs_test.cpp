// The club attendance form's logic on a small school: the members listed from every
// class, the load of a day, what the save stores for typed cells and stored codes
// (periods 1 to 8, the 早升午降 rule always on, a record holding a period-9 mark kept),
// the club and date changes with the load and save boxes, the clean-up's own closing box
// and the hold of the work table against a second workstation.
#include "clubs/grpabs.h"

#include "attendance/timetable.h"
#include "lib/session.h"
#include "support/big5.h"
#include "support/small_school.h"
#include "text/clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace lumhold::clubs {
namespace {

using testsupport::big5;

const QDate kToday(2026, 10, 7);      // a Wednesday
const QDate kYesterday(2026, 10, 6);  // the form opens on it

constexpr int cell(attendance::DayCell c) {
    return static_cast<int>(c);
}

class ClubAttendanceTest : public ::testing::Test {
  protected:
    // A fresh school for each case of a table.
    void SetUp() override {
        ws_.reset();
        school_.reset();
        session_.reset();
        root_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(root_->isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(root_->path());
        lib::Session s;
        s.rootFolder = root_->path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        school_->addClass("15301111", u"資一甲", 40);
        school_->addClass("15301121", u"資一乙", 40);
        club("001", "籃球社");
        club("002", "吉他社");
        club("003", "棋藝社");
        member("15301121", 7, "S2107", "001", u"林小華");
        member("15301111", 5, "S1105", "001", u"王小明");
        member("15301111", 9, "S1109", "002", u"陳大同");
        member("14301111", 5, "OLD05", "001", u"舊生");  // another year's row
        ws_ = std::make_unique<engine::Workspace>(school_->dataFolder());
    }
    void club(const char* no, const char* name) {
        auto t = school_->table("grpbase");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray("151")).ok());
        ASSERT_TRUE(r.setText(u"gp_no", QByteArray(no)).ok());
        ASSERT_TRUE(r.setText(u"gp_name", big5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void member(const char* clNo, int seat, const char* student, const char* club,
                const char16_t* name) {
        school_->addSeat(clNo, seat, student);
        auto t = school_->table("scou");
        const engine::RecNo n = t->recordCount();
        engine::Record r = t->copyRecord(n);
        ASSERT_TRUE(r.setText(u"sc_grpno", QByteArray(club)).ok());
        ASSERT_TRUE(t->update(n, r).ok());
        auto p = school_->table("perdata");
        engine::Record pr = p->blankRecord();
        ASSERT_TRUE(pr.setText(u"p_no", QByteArray(student)).ok());
        ASSERT_TRUE(pr.setText(u"p_name", big5(name)).ok());
        ASSERT_TRUE(p->append(pr).ok());
    }
    std::unique_ptr<ClubAttendance> openForm(engine::Workspace* ws = nullptr) {
        auto f = ClubAttendance::open(ws != nullptr ? *ws : *ws_, ui_);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }
    // The stored records of a date, "class5 seat:field=code ..." of the non-blank fields.
    std::vector<std::string> stored(const QDate& day = kYesterday) {
        std::vector<std::string> out;
        for (const engine::Record& r : school_->rows("absence")) {
            if (r.view().field(u"ab_date").toByteArray() != QDate(day).toString(QStringLiteral("yyyyMMdd")).toLatin1()) {
                continue;
            }
            std::string line = r.view().field(u"ab_clno").toByteArray().toStdString() + " " +
                               r.view().field(u"ab_no").toByteArray().trimmed().toStdString() + ":";
            for (const char* f : {"ab_seg1", "ab_seg2", "ab_seg3", "ab_seg4", "ab_seg5", "ab_seg6",
                                  "ab_seg7", "ab_seg8", "ab_seg9", "ab_sega", "ab_segb", "ab_segc",
                                  "ab_segd"}) {
                const QByteArray v = r.view().field(QString::fromLatin1(f)).toByteArray();
                if (!v.trimmed().isEmpty()) {
                    line += std::string(" ") + (f + 6) + "=" + v.toStdString();
                }
            }
            out.push_back(line);
        }
        return out;
    }

    text::PinnedClock clock_{kToday};
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScopedScriptedUi ui_;
};

TEST_F(ClubAttendanceTest, LoadListsTheClubsMembersOfEveryClassWithTheirDay) {
    school_->addAttendance({kYesterday, "30111", "05 ", "S1105",
                            {{"ab_seg2", "A "}, {"ab_sega", "AD"}, {"ab_seg9", "B "}}});
    school_->addAttendance({kToday, "30112", "07 ", "S2107", {{"ab_seg1", "A "}}});
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->date(), kYesterday);
    EXPECT_EQ(f->currentClub(), -1);
    EXPECT_EQ(f->clubs().size(), 3u);
    EXPECT_EQ(f->clubs()[0].shown(), QStringLiteral("001 籃球社"));
    ASSERT_TRUE(f->chooseClub(0).ok());
    ASSERT_EQ(f->rows().size(), 2u);  // the other year's member is not listed
    // Class then seat: 30111 before 30112.
    EXPECT_EQ(f->rows()[0].shownName(), QStringLiteral("資一甲  -王小明"));
    EXPECT_EQ(f->rows()[0].class5, QByteArray("30111"));
    EXPECT_EQ(f->rows()[1].student, QByteArray("S2107   "));
    EXPECT_EQ(f->rows()[0].cells[cell(attendance::DayCell::P2)], QStringLiteral("A "));
    EXPECT_EQ(f->rows()[0].cells[cell(attendance::DayCell::EarlyStudy)], QStringLiteral("AD"));
    // The other day's record is not this day's.
    EXPECT_EQ(f->rows()[1].cells[cell(attendance::DayCell::P1)], QString());
}

TEST_F(ClubAttendanceTest, MemberNameIsCutToEighteenBytesAtACharacterBoundary) {
    // 8 bytes of class name, "-", then a ten-byte name: 19 bytes, the last character
    // (two bytes) cannot be half kept.
    EXPECT_EQ(memberName(big5(u"資一甲"), big5(u"歐陽小明明")),
              big5(u"資一甲  -歐陽小明") + QByteArray(" "));
    EXPECT_EQ(memberName(big5(u"資一甲"), QByteArray("??????")), big5(u"資一甲  -??????") + "   ");
}

TEST_F(ClubAttendanceTest, SaveOfTypedCells) {
    using attendance::DayCell;
    struct Case {
        const char* name;
        std::map<QString, QByteArray> before;  // S1105's record, none when empty
        std::vector<std::pair<DayCell, const char*>> typed;
        std::vector<std::string> after;
        QStringList boxes;
    };
    const std::vector<Case> cases = {
        {"a leave letter typed in an extra slot of a new record is not kept", {},
         {{DayCell::EarlyStudy, "AC"}, {DayCell::P1, "B"}}, {"30111 05: 1=B  a=A "}, {}},
        {"the slot keeps its stored letter", {{"ab_sega", "AD"}, {"ab_seg3", "A "}},
         {{DayCell::EarlyStudy, "A"}}, {"30111 05: 3=A  a=AD"}, {}},
        {"period 1 absent clears 早修 and 升旗", {},
         {{DayCell::P1, "A"}, {DayCell::EarlyStudy, "A"}, {DayCell::FlagRaising, "A"}},
         {"30111 05: 1=A "}, {}},
        {"period 4 or 5 clears 午修, 7 or 8 降旗", {},
         {{DayCell::P5, "AC"}, {DayCell::NoonStudy, "A"}, {DayCell::P8, "B"},
          {DayCell::FlagLowering, "A"}},
         {"30111 05: 5=AC 8=B  d=A "}, {}},
        {"a lone D is refused and the period keeps its code", {{"ab_seg2", "A "}},
         {{DayCell::P2, "D"}, {DayCell::P3, "DC"}}, {"30111 05: 2=A  3=DC"},
         {QStringLiteral("代碼有誤!無法辨識<D>"), QStringLiteral("代碼有誤!無法辨識<DC>"),
          QStringLiteral("<05 >資一甲  -王小明   代碼：<D >不正確")}},
        {"a row cleared removes the day's record", {{"ab_seg1", "A "}}, {{DayCell::P1, ""}}, {},
         {}},
        {"a record with a period-9 mark stays with its other slots cleared",
         {{"ab_seg1", "A "}, {"ab_seg9", "B "}, {"ab_segd", "A "}},
         {{DayCell::P1, ""}, {DayCell::FlagLowering, ""}}, {"30111 05: 9=B "}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.before.empty()) {
            school_->addAttendance({kYesterday, "30111", "05 ", "S1105", c.before});
        }
        auto f = openForm();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->chooseClub(0).ok());
        ui_.calls.clear();
        for (const auto& [where, text] : c.typed) {
            f->setCell(0, cell(where), QString::fromLatin1(text));
            f->leaveCell(0, cell(where));
        }
        ASSERT_TRUE(f->exit().ok());
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(ui_.messageTexts(), c.boxes);
    }
}

TEST_F(ClubAttendanceTest, ClubChangesAndTheBoxes) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    // No club yet: a date change says so and loads nothing.
    ASSERT_TRUE(f->changeDate(115, 10, 5).ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{grpabsText::kNoClub});
    EXPECT_TRUE(f->rows().empty());
    // Next from no club takes the second club; previous says it is the first.
    ui_.calls.clear();
    ASSERT_TRUE(f->nextClub().ok());
    EXPECT_EQ(f->currentClub(), 1);
    ASSERT_TRUE(f->previousClub().ok());
    ASSERT_TRUE(f->previousClub().ok());
    EXPECT_EQ(f->currentClub(), 0);
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("第一筆哦!")});
    // A typed club the term lacks leaves the grid and club as they were.
    ui_.calls.clear();
    f->setClubBox(QStringLiteral("9"));
    ASSERT_TRUE(f->leaveClubBox().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("找不到社團代碼<151-9>")});
    EXPECT_EQ(f->currentClub(), 0);
    f->setClubBox(QStringLiteral("003"));
    ASSERT_TRUE(f->leaveClubBox().ok());
    EXPECT_EQ(f->currentClub(), 2);
    EXPECT_TRUE(f->rows().empty());  // a club without members
    ASSERT_TRUE(f->exit().ok());
    EXPECT_TRUE(stored(QDate(2026, 10, 5)).empty());
}

TEST_F(ClubAttendanceTest, WithoutAutoSaveNothingTypedIsWritten) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->chooseClub(0).ok());
    f->setAutoSave(false);
    f->setCell(0, cell(attendance::DayCell::P1), QStringLiteral("A"));
    ASSERT_TRUE(f->nextClub().ok());
    ASSERT_TRUE(f->exit().ok());
    EXPECT_TRUE(stored().empty());
}

// The grid was written under whatever date the spinners showed at the next save, and
// every date the spinner stepped through got the codes on the way.
TEST_F(ClubAttendanceTest, GridNeverSavedUnderADateItWasNotLoadedForWithoutAsking) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->chooseClub(0).ok());
    f->setAutoLoad(false);
    f->setCell(0, cell(attendance::DayCell::P1), QStringLiteral("A"));
    // The first step saves under the loaded date; the later steps write nothing.
    ASSERT_TRUE(f->changeDate(115, 10, 7).ok());
    EXPECT_EQ(stored(), (std::vector<std::string>{"30111 05: 1=A "}));
    f->setCell(0, cell(attendance::DayCell::P2), QStringLiteral("B"));
    ASSERT_TRUE(f->changeDate(115, 10, 8).ok());
    ASSERT_TRUE(f->changeDate(115, 10, 9).ok());
    EXPECT_TRUE(stored(QDate(2026, 10, 7)).empty());
    EXPECT_TRUE(stored(QDate(2026, 10, 8)).empty());
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    // The next save asks; No writes nothing, Yes writes under the date shown.
    ui_.answers = {lib::Answer::No};
    ASSERT_TRUE(f->save().ok());
    EXPECT_TRUE(stored(QDate(2026, 10, 9)).empty());
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(f->save().ok());
    EXPECT_EQ(stored(QDate(2026, 10, 9)), (std::vector<std::string>{"30111 05: 1=A  2=B "}));
    EXPECT_EQ(ui_.messageTexts().size(), 2);
    EXPECT_TRUE(ui_.messageTexts().front().contains(QStringLiteral("115/10/06")));
}

TEST_F(ClubAttendanceTest, CleanUpIsTheOneCleanUpWithThisFormsClosingBox) {
    for (int i = 0; i < 3; ++i) {
        school_->addAttendance({kYesterday, "30111", "05 ", "S1105", {{"ab_seg1", "A "}}});
    }
    school_->addAttendance({kYesterday, "30111", "09 ", "S1109", {{"ab_seg9", "A "}}});
    school_->addAttendance({kYesterday, "30111", "10 ", "S1110", {}});
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(f->cleanUp().ok());
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{QStringLiteral("確定要進行資料維護嗎"), grpabsText::kCleanDone}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"30111 05: 1=A ", "30111 09: 9=A "}));
}

TEST_F(ClubAttendanceTest, ASecondWorkstationIsRefusedWhileTheFormIsOpen) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    engine::Workspace other(school_->dataFolder());
    lib::ScriptedUi otherUi;
    auto refused = ClubAttendance::open(other, otherUi);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().kind(), text::Status::Kind::Busy);
    EXPECT_EQ(otherUi.messageTexts(), QStringList{attendance::timetableText::workTableBusy()});
    ASSERT_TRUE(f->exit().ok());
    f.reset();
    EXPECT_TRUE(ClubAttendance::open(other, otherUi).ok());
}

}  // namespace
}  // namespace lumhold::clubs
