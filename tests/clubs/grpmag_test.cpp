// The club activities form on a small school: the member view (every class of the year,
// withdrawn members, girls), the roll-call sheets of the marked clubs through the
// recording output, a member's cadre post and score written back, the recount, and the
// club list's typed marks shared with the other club forms.
#include "clubs/grpmag.h"
#include "clubs/grpmag_window.h"

#include "clubs/clubmarks.h"
#include "clubs/clubmarks_widgets.h"
#include "clubs/grpbase.h"
#include "data/clubmemberview.h"
#include "lib/grid.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "support/big5.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace lumhold::clubs {
namespace {

using engine::RecNo;
using testsupport::big5;

class ClubActivities : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        school_ = std::make_unique<testsupport::SmallSchool>(root_.path());
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(89, 1, 1);
        term_ = s.term;
        session_ = std::make_unique<lib::ScopedSession>(s);
        school_->addClass("89301111", u"資一甲", 40);
        school_->addClass("89301121", u"資一乙", 40);
        club("001", "籃球社", "A");
        club("002", "吉他社", "B");
        club("003", "棋藝社", " ");
        member("89301121", 2, "S2102", "001", u"林小華", 2, true);  // a withdrawn girl
        member("89301111", 5, "S1105", "001", u"王小明", 1, false);
        member("89301111", 6, "S1106", "003", u"陳大同", 1, false);
        member("88301111", 5, "OLD05", "001", u"舊生", 1, false);  // another year's row
        auto posts = school_->table("grptask");
        engine::Record post = posts->blankRecord();
        ASSERT_TRUE(post.setText(u"grp_no", QByteArray("1")).ok());
        ASSERT_TRUE(post.setText(u"grp_name", big5(u"社長")).ok());
        ASSERT_TRUE(posts->append(post).ok());
        ws_ = std::make_unique<engine::Workspace>(school_->dataFolder());
    }
    void club(const char* no, const char* name, const char* mark) {
        auto t = school_->table("grpbase");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray("891")).ok());
        ASSERT_TRUE(r.setText(u"gp_no", QByteArray(no)).ok());
        ASSERT_TRUE(r.setText(u"gp_name", big5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(r.setText(u"gp_mark", QByteArray(mark)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void member(const char* clNo, int seat, const char* student, const char* club,
                const char16_t* name, int sex, bool quit) {
        school_->addSeat(clNo, seat, student);
        auto t = school_->table("scou");
        const RecNo n = t->recordCount();
        engine::Record r = t->copyRecord(n);
        ASSERT_TRUE(r.setText(u"sc_grpno", QByteArray(club)).ok());
        if (quit) {
            ASSERT_TRUE(r.setText(u"sc_quit", QByteArray("Y")).ok());
        }
        ASSERT_TRUE(t->update(n, r).ok());
        auto p = school_->table("perdata");
        engine::Record pr = p->blankRecord();
        ASSERT_TRUE(pr.setText(u"p_no", QByteArray(student)).ok());
        ASSERT_TRUE(pr.setText(u"p_name", big5(name)).ok());
        ASSERT_TRUE(pr.setNumber(u"p_sex", sex).ok());
        ASSERT_TRUE(p->append(pr).ok());
    }
    // A seat row's field by student number.
    QByteArray seatField(const char* student, const char16_t* field) {
        for (const engine::Record& r : school_->rows("scou")) {
            if (r.view().field(u"sc_stno").toByteArray().trimmed() == student) {
                return r.view().field(field).toByteArray();
            }
        }
        return {};
    }

    QTemporaryDir root_;
    std::unique_ptr<testsupport::SmallSchool> school_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::TermKeys term_;
    lib::ScopedScriptedUi ui_;
};

TEST_F(ClubActivities, MemberViewListsTheYearsMembersInClassAndSeatOrder) {
    auto view = data::refreshClubMemberView(*ws_, u"1", "001", term_.gvaryear);
    ASSERT_TRUE(view.ok()) << view.status().toString().toStdString();
    const std::vector<RecNo> rows = *(*view)->rows();
    ASSERT_EQ(rows.size(), 2u);
    const auto first = (*view)->table().record(rows[0]);
    const auto second = (*view)->table().record(rows[1]);
    EXPECT_EQ(first.field(u"sc_stno"), QByteArrayView("S1105   "));
    EXPECT_EQ(first.field(u"exp_2"), QByteArrayView(big5(u"資一甲") + "  "));
    EXPECT_EQ(first.field(u"exp_6"), QByteArrayView("  "));
    EXPECT_TRUE(second.field(u"exp_5").toByteArray().startsWith(big5(u"林小華*")));
    EXPECT_EQ(second.field(u"exp_6"), QByteArrayView(big5(u"退")));
}

TEST_F(ClubActivities, RollCallSheetsOfTheMarkedClubs) {
    auto sheets = markedClubSheets(*ws_, term_);
    ASSERT_TRUE(sheets.ok()) << sheets.status().toString().toStdString();
    ASSERT_EQ(sheets->size(), 2u);  // 001 and 002; 003 carries no mark
    output::RecordingSpreadsheet xl;
    ASSERT_TRUE(xl.start().ok());
    ASSERT_TRUE(xl.addWorkbook(QStringLiteral("grplst.xltx")).ok());
    ASSERT_TRUE(fillClubSheets(xl, term_, grpmagText::kRollCallTitle, *sheets).ok());
    EXPECT_EQ(xl.sheetNames(),
              (QStringList{QStringLiteral("籃球社"), QStringLiteral("吉他社"), QStringLiteral("Sheet3")}));
    const QString basket = QStringLiteral("籃球社");
    EXPECT_EQ(xl.text(basket, "A1"), QStringLiteral("八十九學年度第　一學期社團活動點名條"));
    EXPECT_EQ(xl.text(basket, "A2"), QStringLiteral("社團名稱：<籃球社>"));
    EXPECT_EQ(xl.text(basket, "A5"), QStringLiteral("資一甲"));
    EXPECT_EQ(xl.text(basket, "C5"), QStringLiteral("S1105"));
    EXPECT_EQ(xl.text(basket, "E5"), QString());
    EXPECT_EQ(xl.text(basket, "D6"), QStringLiteral("林小華*"));
    EXPECT_EQ(xl.text(basket, "E6"), QStringLiteral("退學"));
    EXPECT_EQ(xl.text(basket, "C7"), QStringLiteral("合計人數：  2 男：  1 女：  1"));
    // A marked club without members: the titles and the zero totals on row 5.
    EXPECT_EQ(xl.text(QStringLiteral("吉他社"), "C5"), QStringLiteral("合計人數：  0 男：  0 女：  0"));
}

TEST_F(ClubActivities, WindowCadreScoreRecountAndPrint) {
    ASSERT_TRUE(openTermClubs(*ws_, term_).ok());
    GrpmagWindow w(*ws_, term_);
    lib::Grid* members = w.memberGrid();
    ASSERT_EQ(members->model()->rowCount(), 2);
    // The cadre post of the member under the pointer only.
    members->setCurrentIndex(members->model()->index(1, 0));
    ASSERT_EQ(w.cadreBox()->count(), 1);
    w.pickCadre(0);
    EXPECT_EQ(seatField("S2102", u"sc_grpclno"), QByteArray("1"));
    EXPECT_EQ(seatField("S1105", u"sc_grpclno"), QByteArray(" "));
    EXPECT_EQ(members->currentIndex().row(), 1);  // back on the same student
    w.clearCadre();
    EXPECT_EQ(seatField("S2102", u"sc_grpclno"), QByteArray(" "));
    // A score typed in the grid reaches the seat row.
    ASSERT_TRUE(members->model()->write(0, 7, QStringLiteral("88")).ok());
    ASSERT_TRUE(ws_->flush().ok());
    EXPECT_EQ(seatField("S1105", u"sc_grpsco").trimmed(), QByteArray("88"));
    // The recount counts the year's rows only.
    QTest::mouseClick(w.button("recount"), Qt::LeftButton);
    std::map<QByteArray, QByteArray> counts;
    for (const engine::Record& r : school_->rows("grpbase")) {
        counts[r.view().field(u"gp_no").toByteArray()] = r.view().field(u"gp_num").toByteArray();
    }
    EXPECT_EQ(counts, (std::map<QByteArray, QByteArray>{{"001", "  2"}, {"002", "  0"}, {"003", "  1"}}));
    // A small letter typed on the club list is stored upper-cased, a space clears.
    ClubMarkList* list = w.clubPanel()->list();
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(*clubsMarked(*ws_, term_, QStringLiteral("C")), std::vector<RecNo>{3});
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(clubsMarked(*ws_, term_, QStringLiteral("C"))->empty());
    // The scoring sheets through the recording output, the template from the root.
    QFile t(QDir(root_.path()).filePath(grpmagText::kScoringTemplate));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.close();
    lib::ScopedSpreadsheetRecorder recorder;
    QTest::mouseClick(w.button("scoring"), Qt::LeftButton);
    ASSERT_EQ(recorder.made.size(), 1u);
    EXPECT_TRUE(recorder.last()->published());
    EXPECT_EQ(recorder.last()->text(QStringLiteral("籃球社"), "A1"),
              QStringLiteral("八十九學年度第　一學期社團活動評分表"));
    EXPECT_EQ(members->model()->rowCount(), 2);  // back on the first club
}

}  // namespace
}  // namespace lumhold::clubs
