// The club choice form on the demo school, pressed as a person would: a class chosen in the
// class list, three students selected and placed directly in a club through the club-code
// dialog, the list showing the club, withdrawal, the cadre box, the dialog's refusal of a
// code the term lacks, and wishes entered then placed by "開票".
#include "clubs/clsltgrp_window.h"

#include "basedata/clmarksel_widgets.h"
#include "clubs/grpslt10.h"
#include "data/catalog.h"
#include "engine/table.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "support/big5.h"
#include "support/demo_school.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace lumhold::clubs {
namespace {

using engine::RecNo;

constexpr char kClass[] = "15301131";

class ClubChoiceForm : public testsupport::DemoSchoolTest {
  protected:
    void SetUp() override {
        DemoSchoolTest::SetUp();
        ASSERT_TRUE(data::createMissingTables(dir_.path()).ok());
        lib::Session s;
        s.rootFolder = dir_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        lib::setUi(&ui_);
        auto t = engine::Table::open(QDir(dir_.path()).filePath(QStringLiteral("grpbase.dbf")));
        ASSERT_TRUE(t.ok());
        for (auto [term, no] : {std::pair{"151", "001"}, std::pair{"151", "002"},
                                std::pair{"142", "009"}}) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray(term)).ok());
            ASSERT_TRUE(r.setText(u"gp_no", QByteArray(no)).ok());
            ASSERT_TRUE(r.setText(u"gp_name", testsupport::big5(u"吉他社")).ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }
    void TearDown() override {
        form_.reset();
        ws_.reset();
        lib::setUi(nullptr);
    }
    ClsltgrpWindow& open() {
        std::unique_ptr<QWidget> w = ClsltgrpWindow::create(*ws_);
        EXPECT_NE(w, nullptr) << ui_.messageTexts().join('\n').toStdString();
        form_.reset(static_cast<ClsltgrpWindow*>(w.release()));
        form_->setPauseMs(0);
        return *form_;
    }
    void chooseClass(const char* clNo) {
        auto* list = form_->selectorWidget()->list();
        // Every class of the term that runs, marked or not.
        form_->selectorWidget()->controls()->checkBox()->setChecked(false);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 1).data().toString() == QLatin1String(clNo)) {
                list->setCurrentIndex(list->model()->index(row, 1));
                return;
            }
        }
        FAIL() << clNo << " is not listed";
    }
    void selectStudents(std::initializer_list<int> rows) {
        auto* students = form_->studentList();
        students->clearSelection();
        for (int row : rows) {
            students->selectionModel()->select(students->model()->index(row, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
        }
    }
    // sc_grpno of the class's seat rows in seat order (first `n`).
    std::vector<QByteArray> clubsOfClass(int n, const char16_t* field = u"sc_grpno") const {
        auto t = engine::Table::open(QDir(dir_.path()).filePath(QStringLiteral("scou.dbf")));
        std::map<QByteArray, QByteArray> bySeat;
        for (RecNo r = 1; r <= (*t)->recordCount(); ++r) {
            if ((*t)->record(r).field(u"sc_no") == QByteArrayView(kClass)) {
                bySeat[(*t)->record(r).field(u"sc_clno").toByteArray()] =
                    (*t)->record(r).field(field).toByteArray();
            }
        }
        std::vector<QByteArray> out;
        for (const auto& [seat, club] : bySeat) {
            if (static_cast<int>(out.size()) < n) {
                out.push_back(club);
            }
        }
        return out;
    }

    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<ClsltgrpWindow> form_;
    lib::ScriptedUi ui_;
};

TEST_F(ClubChoiceForm, ChoosingAClassAndPlacingThreeStudentsDirectly) {
    ClsltgrpWindow& f = open();
    chooseClass(kClass);
    ASSERT_GE(f.studentList()->model()->rowCount(), 5);
    EXPECT_EQ(f.studentList()->model()->index(0, 1).data().toString().trimmed().size(), 8);
    std::vector<QString> asked;
    f.setClubAsk([&](const QString& shown) {
        asked.push_back(shown);
        return QByteArray("002");
    });
    selectStudents({0, 2, 3});
    f.placeDirectly();
    EXPECT_EQ(asked.size(), 3U);
    // The class name leads, not the code.
    EXPECT_FALSE(asked[0].startsWith(QLatin1String(kClass))) << asked[0].toStdString();
    EXPECT_EQ(clubsOfClass(5), (std::vector<QByteArray>{"002", "   ", "002", "002", "   "}));
    // The list shows the club with its name.
    EXPECT_TRUE(f.studentList()->model()->index(0, 4).data().toString().startsWith(
        QStringLiteral("002吉他社")));

    // A blank answer leaves the student as before.
    f.setClubAsk([](const QString&) { return QByteArray("   "); });
    selectStudents({0});
    f.placeDirectly();
    EXPECT_EQ(clubsOfClass(1), std::vector<QByteArray>{"002"});

    // The cadre entry "I美術指揮" stores "I"; "C" clears it; withdrawal blanks the club.
    selectStudents({0, 2});
    f.pickCadre(static_cast<int>(cadreEntries().indexOf(QStringLiteral("I美術指揮"))));
    EXPECT_EQ(clubsOfClass(3, u"sc_grpclno"), (std::vector<QByteArray>{"I", " ", "I"}));
    selectStudents({2});
    f.clearCadre();
    EXPECT_EQ(clubsOfClass(3, u"sc_grpclno"), (std::vector<QByteArray>{"I", " ", " "}));
    selectStudents({0});
    f.withdrawSelected();
    EXPECT_EQ(clubsOfClass(5), (std::vector<QByteArray>{"   ", "   ", "002", "002", "   "}));
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join('\n').toStdString();
}

TEST_F(ClubChoiceForm, ClubCodeDialogRefusesACodeTheTermLacks) {
    SltgrpDialog d(*ws_, lib::session().term, QStringLiteral("機一甲S1"));
    EXPECT_EQ(d.clubList()->count(), 2);  // the term's two clubs, not 009 of another term
    d.codeBox()->setText(QStringLiteral("009"));
    d.codeLeft();
    EXPECT_EQ(d.result(), QByteArray());
    ASSERT_EQ(ui_.messageTexts().size(), 1);
    EXPECT_EQ(ui_.messageTexts()[0], clsltgrpText::kNoSuchClub);
    d.codeBox()->setText(QStringLiteral("001"));
    d.codeLeft();
    EXPECT_EQ(d.result(), QByteArray("001"));
}

}  // namespace
}  // namespace lumhold::clubs

namespace lumhold::clubs {
namespace {

TEST_F(ClubChoiceForm, WishesEnteredThenTheLotteryPlacesThem) {
    ClsltgrpWindow& f = open();
    chooseClass(kClass);
    // Three students name club 001 first; one names nothing.
    std::vector<QString> arguments;
    f.setWishAsk([&](const QString& argument) {
        arguments.push_back(argument);
        const WishStudent who = splitWishArgument(argument);
        auto row = wishRow(*ws_, who);
        EXPECT_TRUE(row.ok());
        const bool none = arguments.size() == 4;
        EXPECT_TRUE(setWish(*ws_, *row, 1, none ? QString() : QStringLiteral("001")).ok());
        return QByteArray(none ? "   " : "001");
    });
    selectStudents({0, 1, 2, 3});
    f.enterWishes();
    ASSERT_EQ(arguments.size(), 4U);
    EXPECT_TRUE(arguments[0].startsWith(QLatin1String(kClass)));
    EXPECT_EQ(clubsOfClass(4), (std::vector<QByteArray>{"***", "***", "***", "   "}));

    // Club 001 has no capacity in its remark: nobody is placed; with "2人" two are.
    ui_.answers = {lib::Answer::Yes};
    f.setDraws([] { return 0.5; });
    f.runLotteryAssignment();
    EXPECT_EQ(f.messageLine()->text(), QStringLiteral("排入完畢!"));
    EXPECT_EQ(clubsOfClass(4), (std::vector<QByteArray>{"***", "***", "***", "   "}));
    {
        auto t = engine::Table::open(QDir(dir_.path()).filePath(QStringLiteral("grpbase.dbf")));
        engine::Record r = (*t)->copyRecord(1);
        ASSERT_TRUE(r.setText(u"gp_memo", testsupport::big5(u"2人")).ok());
        ASSERT_TRUE((*t)->update(1, r).ok());
    }
    ui_.answers = {lib::Answer::Yes};
    f.runLotteryAssignment();
    // Equal draws: the wish table's row order decides, so the first two get the places.
    EXPECT_EQ(clubsOfClass(4), (std::vector<QByteArray>{"001", "001", "***", "   "}));
    EXPECT_TRUE(f.studentList()->model()->index(0, 4).data().toString().startsWith(
        QStringLiteral("001")));
}

// Two workstations pressing "開票" at once both read the same free places and placed
// students beyond a club's capacity; the second is now told and refused.
TEST_F(ClubChoiceForm, LotteryRefusedWhileAnotherWorkstationRunsIt) {
    ClsltgrpWindow& f = open();
    chooseClass(kClass);
    engine::Workspace other(dir_.path());
    auto held = AssignmentHold::take(other);
    ASSERT_TRUE(held.ok()) << held.status().toString().toStdString();
    ui_.calls.clear();
    f.runLotteryAssignment();
    EXPECT_EQ(ui_.messageTexts(), QStringList{wishText::kAssignmentBusy});
    EXPECT_TRUE(f.messageLine()->text().isEmpty());
    held->reset();
    ui_.answers = {lib::Answer::No};
    f.runLotteryAssignment();
    EXPECT_EQ(ui_.messageTexts().back(), wishText::kAskAssign);
}

}  // namespace
}  // namespace lumhold::clubs
