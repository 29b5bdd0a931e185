// The class roster form on the demo school: opening, adding a class through the
// add-a-class dialog's logic, deleting one, recounting head counts (withdrawn students
// left out, only the classes listed), flagging students withdrawn and back, the student
// marks, and what the form leaves on the class table when it closes; then the window's
// controls, pressed as a person would.
#include "basedata/classroster.h"
#include "basedata/appclass.h"
#include "basedata/appclass_dialog.h"
#include "basedata/classroster_form.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "lib/ui.h"
#include "support/demo_school.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using engine::RecNo;

// Class 30113 of the demo: 50 students, the one at seat 4 withdrawn in both semesters.
constexpr char kClass[] = "15301131";
// The class of the term just added in the demo: no head count, no students.
constexpr char kNewClass[] = "15301151";

class ClassRosterTest : public testsupport::DemoSchoolTest {
  protected:
    void TearDown() override {
        roster_.reset();
        ws_.reset();
    }

    ClassRoster& open() {
        auto r = ClassRoster::open(*ws_, [this] { return term_; });
        EXPECT_TRUE(r.ok()) << r.status().message().toStdString();
        roster_ = std::move(*r);
        return *roster_;
    }

    Cursor& classes() const { return *ws_->cursor(u"class"); }
    Cursor& seats(const char* table = "scou") const {
        return *ws_->cursor(QString::fromLatin1(table));
    }
    std::string current() const {
        return classes().eof() ? std::string()
                               : classes().current().field(u"cl_no").toByteArray().toStdString();
    }
    // Puts the class list on a class, as the person moving in it does.
    void moveTo(const char* clNo) {
        auto rows = roster_->selector().rows();
        ASSERT_TRUE(rows.ok());
        for (RecNo n : *rows) {
            if (classes().table().record(n).field(u"cl_no") == QByteArray(clNo)) {
                ASSERT_TRUE(classes().goTo(n).ok());
                ASSERT_TRUE(roster_->showClass().ok());
                return;
            }
        }
        FAIL() << clNo << " is not listed";
    }
    // The class row by code, read apart from any limitation.
    RecNo classRow(const char* clNo) const {
        const engine::Table& t = classes().table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            if (!t.isDeleted(n) && t.record(n).field(u"cl_no") == QByteArray(clNo)) {
                return n;
            }
        }
        return 0;
    }
    double headCount(const char* clNo, const char* field = "cl_numu") const {
        const RecNo n = classRow(clNo);
        return n == 0 ? -1
                      : *classes().table().record(n).number(
                            classes().fieldIndex(QString::fromLatin1(field)));
    }
    void setHeadCount(const char* clNo, double count, const char* field = "cl_numu") {
        auto c = data::use(*ws_, u"class");
        const Cursor::Position at = (*c)->position();
        ASSERT_TRUE((*c)->goTo(classRow(clNo)).ok());
        ASSERT_TRUE((*c)->replaceNumber(QString::fromLatin1(field), count).ok());
        (*c)->restore(at);
    }
    // Seat rows of a class (by the seat table itself), with their withdrawn flags.
    std::string quitFlags(const char* clNo, const char* table = "scou") const {
        std::string out;
        const engine::Table& t = seats(table).table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            if (!r.isDeleted() && r.field(u"sc_no") == QByteArray(clNo)) {
                out += r.field(u"sc_quit").toByteArray().toStdString();
            }
        }
        return out;
    }
    // Adds a seat row to the semester's table, as the suite's class assignment does.
    void seat(const char* clNo, const char* stno, const char* quit = " ") {
        engine::Record r = seats().blankRecord();
        ASSERT_TRUE(r.setText(u"sc_no", clNo).ok());
        ASSERT_TRUE(r.setText(u"sc_stno", stno).ok());
        ASSERT_TRUE(r.setText(u"sc_quit", quit).ok());
        ASSERT_TRUE(seats().source().append(r).ok());
    }

    std::unique_ptr<ClassRoster> roster_;
    data::Term term_{QStringLiteral("15"), QStringLiteral("1")};
    lib::ScriptedUi ui_;
};

TEST_F(ClassRosterTest, OpensOnTheMarkedClassesWithTheSeatsOfTheFirst) {
    // The demo's classes carry no mark: the opening list is empty, and so is the seat list.
    ClassRoster& r = open();
    EXPECT_EQ(classes().order(), QStringLiteral("gradept"));
    EXPECT_EQ(seats("scou").order(), QStringLiteral("scoul"));
    EXPECT_EQ(seats("scol").order(), QStringLiteral("scoul"));
    EXPECT_EQ(ws_->cursor(u"perdata")->order(), QStringLiteral("p_no"));
    EXPECT_TRUE(r.selector().rows()->empty());
    ASSERT_NE(r.seatView(), nullptr);
    EXPECT_EQ(*r.seatView()->count(), 0u);

    ASSERT_TRUE(r.selector().markAll().ok());
    ASSERT_TRUE(r.showClass().ok());
    EXPECT_EQ(r.selector().rows()->size(), 60u);
    EXPECT_EQ(current(), "15301111");
    EXPECT_EQ(*r.seatView()->count(), 48u);
    EXPECT_EQ(r.seatView()->alias(), QStringLiteral("scou_view"));
    moveTo(kClass);
    EXPECT_EQ(*r.seatView()->count(), 50u);
    EXPECT_EQ(ws_->current(), &classes());
}

TEST_F(ClassRosterTest, AnAddedClassShowsWhereMarkedClassesAreListedNotWhereRunningOnes) {
    ClassRoster& r = open();
    auto add = AppClass::open(*ws_, ui_, [] { return text::Result<QString>(QStringLiteral("1")); });
    ASSERT_TRUE(add.ok());
    ASSERT_TRUE((*add)->setCode(QStringLiteral("1530117")).ok());
    ASSERT_TRUE((*add)->leaveCode().ok());
    ASSERT_TRUE((*add)->setName(QStringLiteral("機械一X")).ok());
    ASSERT_TRUE(*(*add)->close());
    // The form redraws: the opening limitation shows the new class, marked "A".
    ASSERT_TRUE(r.selector().setLimit(ClassLimit::Opening).ok());
    std::vector<std::string> listed;
    const auto rows = r.selector().rows();
    ASSERT_TRUE(rows.ok());
    for (RecNo n : *rows) {
        listed.push_back(classes().table().record(n).field(u"cl_no").toByteArray().toStdString());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"15301171"}));
    // Not running (no head count) it leaves the ticked list, until a count is typed.
    ASSERT_TRUE(r.selector().setTicked(true).ok());
    EXPECT_TRUE(r.selector().rows()->empty());
    setHeadCount("15301171", 30);
    ASSERT_TRUE(r.selector().setTicked(true).ok());
    EXPECT_EQ(r.selector().rows()->size(), 1u);
}

TEST_F(ClassRosterTest, DeleteAsksAndRemovesOnlyTheClassRow) {
    ClassRoster& r = open();
    ASSERT_TRUE(r.selector().markAll().ok());
    moveTo(kClass);
    const std::string seatsBefore = quitFlags(kClass);

    ui_.answers = {lib::Answer::No};
    auto no = r.deleteClass(ui_);
    ASSERT_TRUE(no.ok());
    EXPECT_FALSE(*no);
    EXPECT_NE(classRow(kClass), 0u);

    ui_.answers = {lib::Answer::Yes};
    auto yes = r.deleteClass(ui_);
    ASSERT_TRUE(yes.ok());
    EXPECT_TRUE(*yes);
    EXPECT_EQ(classRow(kClass), 0u);
    EXPECT_EQ(current(), "15301121");  // the class before it
    EXPECT_EQ(quitFlags(kClass), seatsBefore);
    EXPECT_EQ(r.selector().rows()->size(), 59u);
    const lib::Message asked{QStringLiteral("訊息視窗"), lib::Icon::Information,
                             lib::Buttons::YesNo, QStringLiteral("您確定要刪除嗎")};
    EXPECT_EQ(ui_.messages(), (std::vector<lib::Message>{asked, asked}));

    // The first class has none before it: the list goes on from the new first class.
    ASSERT_TRUE(r.selector().setTicked(true).ok());
    ASSERT_EQ(current(), "15301111");
    ASSERT_TRUE(*r.deleteClass(ui_));
    EXPECT_EQ(current(), "15301121");
    EXPECT_EQ(*r.seatView()->count(), 49u);
}

// The recount, on the classes the list shows under each limitation.
struct RecountCase {
    const char* name;
    std::vector<const char*> presses;  // "A", "clear", "untick"
    double classCount;                 // 15301131: 50 seated, one withdrawn
    double newClassCount;              // 15301151: two seated by hand, one withdrawn
};
void PrintTo(const RecountCase& c, std::ostream* os) {
    *os << c.name;
}
const RecountCase kRecounts[] = {
    // The class that does not run is not listed, so its count stays 0.
    {"AllRunningClasses", {"A"}, 49, 0},
    {"UntickedRunningClasses", {"A", "untick"}, 49, 0},
    // After "消記" every class of the term is listed, the one that does not run too.
    {"EveryClassOfTheTermAfterClear", {"clear"}, 49, 1},
};

class RecountTest : public ClassRosterTest, public ::testing::WithParamInterface<RecountCase> {};

TEST_P(RecountTest, CountsTheSeatTableLeavingOutWithdrawnStudents) {
    const RecountCase& c = GetParam();
    ClassRoster& r = open();
    seat(kNewClass, "11599001");
    seat(kNewClass, "11599002", "Y");
    setHeadCount(kClass, 7);
    for (const std::string p : c.presses) {
        ASSERT_TRUE((p == "A"       ? r.selector().markAll()
                     : p == "clear" ? r.selector().clearMarks()
                                    : r.selector().setTicked(false))
                        .ok());
    }
    // Whatever the seat list or a filter on the seat table shows.
    seats().setFilter([](const engine::RecordView&) { return false; });
    ASSERT_TRUE(r.recount().ok());
    EXPECT_EQ(headCount(kClass), c.classCount);
    EXPECT_EQ(headCount(kNewClass), c.newClassCount);
    EXPECT_EQ(headCount("15301111"), 48);
    EXPECT_EQ(headCount(kClass, "cl_numl"), 49);  // the other semester's count stays
    auto rows = r.selector().rows();
    ASSERT_FALSE(rows->empty());
    EXPECT_EQ(classes().recno(), rows->front());
    EXPECT_TRUE(ui_.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Roster, RecountTest, ::testing::ValuesIn(kRecounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassRosterTest, AClassWhoseStudentsAllLeftCountsZeroAndDropsOutOfTheLists) {
    ClassRoster& r = open();
    ASSERT_TRUE(r.selector().markAll().ok());
    moveTo(kClass);
    std::vector<RecNo> all = *r.seatView()->rows();
    // Seat 4 is withdrawn already: toggling every row makes the others withdrawn and
    // seat 4 back; toggle seat 4 once more.
    ASSERT_TRUE(r.toggleWithdrawn(all).ok());
    ASSERT_TRUE(r.toggleWithdrawn({r.seatView()->rows()->at(3)}).ok());
    EXPECT_EQ(quitFlags(kClass), std::string(50, 'Y'));
    EXPECT_EQ(headCount(kClass), 49);  // the toggle does not recount
    ASSERT_TRUE(r.recount().ok());
    EXPECT_EQ(headCount(kClass), 0);
    for (bool ticked : {true, false}) {
        ASSERT_TRUE(r.selector().setTicked(ticked).ok());
        EXPECT_EQ(r.selector().rows()->size(), 59u);
    }
}

TEST_F(ClassRosterTest, WithdrawnTogglesTheSelectedStudentsAndBackAgain) {
    ClassRoster& r = open();
    ASSERT_TRUE(r.selector().markAll().ok());
    moveTo(kClass);
    const std::string before = quitFlags(kClass);
    ASSERT_EQ(before.substr(0, 5), "   Y ");
    auto rows = *r.seatView()->rows();
    // Seats 2, 4 and 5, picked out of order: the list's order decides.
    const std::vector<RecNo> picked{rows[4], rows[1], rows[3]};
    ASSERT_TRUE(r.toggleWithdrawn(picked).ok());
    EXPECT_EQ(quitFlags(kClass).substr(0, 5), " Y  Y");
    // The seat view shows the flags at once.
    ASSERT_TRUE(r.seatView()->goTo(rows[1]).ok());
    EXPECT_EQ(r.seatView()->current().field(u"sc_quit").toByteArray(), QByteArray("Y"));
    ASSERT_TRUE(r.toggleWithdrawn(picked).ok());
    EXPECT_EQ(quitFlags(kClass), before);
    // Nothing selected: nothing changes; the seat table's own state stays.
    const QString order = seats().order();
    ASSERT_TRUE(r.toggleWithdrawn({}).ok());
    EXPECT_EQ(quitFlags(kClass), before);
    EXPECT_EQ(seats().order(), order);
    EXPECT_TRUE(ui_.calls.empty());
}

TEST_F(ClassRosterTest, TheSecondSemesterWorksOnScolAndItsHeadCount) {
    term_ = {QStringLiteral("15"), QStringLiteral("2")};
    ClassRoster& r = open();
    ASSERT_TRUE(r.selector().markAll().ok());
    moveTo("15301132");
    EXPECT_EQ(r.seatView()->alias(), QStringLiteral("scol_view"));
    ASSERT_TRUE(r.toggleWithdrawn({r.seatView()->rows()->at(0)}).ok());
    EXPECT_EQ(quitFlags("15301132", "scol").substr(0, 4), "Y  Y");
    EXPECT_EQ(quitFlags("15301131", "scou").substr(0, 4), "   Y");
    setHeadCount("15301132", 1, "cl_numl");
    ASSERT_TRUE(r.recount().ok());
    EXPECT_EQ(headCount("15301132", "cl_numl"), 48);
}

TEST_F(ClassRosterTest, StudentMarksTypedThroughTheViewAndClearedForTheWholeTable) {
    ClassRoster& r = open();
    ASSERT_TRUE(r.selector().markAll().ok());
    moveTo(kClass);
    Cursor& view = *r.seatView();
    const RecNo second = view.rows()->at(1);
    ASSERT_TRUE(*r.students().typeKey(view, second, QStringLiteral("k")));
    EXPECT_FALSE(*r.students().typeKey(view, second, QStringLiteral("-")));
    std::string marks;
    const engine::Table& t = seats().table();
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        if (t.record(n).field(u"sc_no") == QByteArray(kClass)) {
            marks += t.record(n).field(u"sc_mark").toByteArray().toStdString();
        }
    }
    EXPECT_EQ(marks.substr(0, 3), " K ");
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(*r.clearStudentMarks(ui_));
    ASSERT_TRUE(r.seatView()->goTo(second).ok());
    EXPECT_EQ(r.seatView()->current().field(u"sc_mark").toByteArray(), QByteArray(" "));
}

TEST_F(ClassRosterTest, ClosingLiftsTheLimitation) {
    ClassRoster& r = open();
    ASSERT_TRUE(r.selector().markGrade(2).ok());
    EXPECT_EQ(*classes().count(), 20u);
    ASSERT_TRUE(r.close().ok());
    EXPECT_FALSE(classes().hasFilter());
    EXPECT_EQ(*classes().count(), classes().table().recordCount());
    auto first = classes().rows();
    EXPECT_EQ(classes().recno(), first->front());
}

// --- the window ---

class ClassRosterFormTest : public ClassRosterTest {
  protected:
    std::unique_ptr<ClassRosterWindow> form() {
        lib::setUi(&ui_);
        return std::make_unique<ClassRosterWindow>(std::move(roster_));
    }
    void TearDown() override {
        lib::setUi(nullptr);
        ClassRosterTest::TearDown();
    }
};

TEST_F(ClassRosterFormTest, CaptionsTooltipsAndTheTwoButtonsNeverEnabled) {
    open();
    auto f = form();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("學年編班表作業"));
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
        bool enabled;
    } buttons[] = {
        {"add", "新增", "新增一個班級", true},
        {"studentClear", "消記", "消除所有學生記號", true},
        {"delete", "刪除", "刪除指定班級", true},
        {"recount", "人數", "重新計算班級人數", true},
        {"leave", "退出", "將指定學生從本班刪除", false},
        {"withdraw", "退學", "將選定學生做上退學記號", true},
        {"join", "加入", "加入指定學生至本班", false},
        {"stat", "統計", "列印班級人數表", true},
        {"strips", "名條", "列印班級名條", true},
        {"rollCall", "點名", "列印空白班級點名條", true},
        {"exit", "離開", "結束離開", true},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        QPushButton* p = f->button(b.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(p->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_EQ(p->isEnabled(), b.enabled);
    }
    QStringList headings;
    for (int c = 0; c < f->classList()->model()->columnCount(); ++c) {
        headings << f->classList()->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"記", "班級代碼", "班級名稱", "導師", "(上)", "(下)"}));
    headings.clear();
    for (int c = 0; c < f->seatList()->model()->columnCount(); ++c) {
        headings << f->seatList()->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"記", "學號", "座", "姓名(* 女)", "退學"}));
    EXPECT_EQ(f->seatList()->toolTip(), QStringLiteral("按兩下可以看見學生個人資料"));
    EXPECT_EQ(f->selectorWidget()->controls()->markBox(), nullptr);
    EXPECT_TRUE(f->selectorWidget()->controls()->checkBox()->isChecked());
    EXPECT_EQ(f->selectorWidget()->controls()->checkBox()->toolTip(),
              QStringLiteral("僅顯示作上記號的班級"));
}

TEST_F(ClassRosterFormTest, PressingTheButtonsAndTypingMarks) {
    open();
    auto f = form();
    EXPECT_EQ(f->classList()->model()->rowCount(), 0);
    QTest::mouseClick(f->selectorWidget()->controls()->gradeButton(3), Qt::LeftButton);
    EXPECT_EQ(f->classList()->model()->rowCount(), 20);
    EXPECT_EQ(f->seatList()->model()->rowCount(), *f->roster().seatView()->count());
    EXPECT_GT(f->seatList()->model()->rowCount(), 0);

    // Moving down the list shows the next class's seats.
    f->classList()->setCurrentIndex(f->classList()->model()->index(1, 1));
    const std::string second = current();
    EXPECT_EQ(f->roster().seatView()->current().field(u"sc_no").toByteArray().toStdString(),
              second);

    // A key typed on the class list marks the class under the cursor.
    QTest::keyClick(f->classList(), Qt::Key_Q, Qt::NoModifier);
    EXPECT_EQ(classes().current().field(u"cl_mark2").toByteArray(), QByteArray("Q"));
    EXPECT_EQ(f->classList()->model()->index(1, 0).data().toString(), QStringLiteral("Q"));
    QTest::keyClicks(f->classList(), QStringLiteral("x"));
    EXPECT_EQ(classes().current().field(u"cl_mark2").toByteArray(), QByteArray("X"));
    EXPECT_EQ(current(), second);

    // 退學 on the first two seats selected.
    f->seatList()->selectRow(0);
    f->seatList()->selectionModel()->select(
        f->seatList()->model()->index(1, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(f->seatList()->selectedRecords().size(), 2u);
    QTest::mouseClick(f->button("withdraw"), Qt::LeftButton);
    EXPECT_EQ(quitFlags(second.c_str()).substr(0, 2), "YY");
    EXPECT_EQ(f->seatList()->model()->index(0, 4).data().toString(), QStringLiteral("Y"));

    // A key typed on the seat list marks the student under the cursor.
    f->seatList()->setCurrentIndex(f->seatList()->model()->index(2, 1));
    QTest::keyClicks(f->seatList(), QStringLiteral("m"));
    {
        const engine::Table& t = seats().table();
        const QByteArray stno =
            f->seatList()->model()->index(2, 1).data().toString().trimmed().toLatin1();
        QByteArray mark;
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            if (t.record(n).field(u"sc_stno") == stno) {
                mark = t.record(n).field(u"sc_mark").toByteArray();
            }
        }
        EXPECT_EQ(mark, QByteArray("M"));
        EXPECT_EQ(f->seatList()->model()->index(2, 0).data().toString(), QStringLiteral("M"));
    }

    // A double click asks for the student's data form with the number of the row.
    QStringList asked;
    setStudentFormOpener([&asked](const QString& n, QWidget*) { asked << n; });
    emit f->seatList()->doubleClicked(f->seatList()->model()->index(0, 2));
    setStudentFormOpener({});
    EXPECT_EQ(asked, QStringList{f->seatList()->model()->index(0, 1).data().toString().trimmed()});

    // The prints of later forms say they are not built yet.
    QTest::mouseClick(f->button("stat"), Qt::LeftButton);
    ASSERT_EQ(ui_.messageTexts().size(), 1);
    EXPECT_EQ(ui_.messageTexts().front(),
              QStringLiteral("「統計」的作業畫面（clstat）尚未完成，暫時無法使用。"));

    // Delete, answered Yes by the script's default.
    const int before = f->classList()->model()->rowCount();
    QTest::mouseClick(f->button("delete"), Qt::LeftButton);
    EXPECT_EQ(f->classList()->model()->rowCount(), before - 1);

    f->close();
    EXPECT_FALSE(classes().hasFilter());
}

TEST_F(ClassRosterFormTest, AddOpensTheAddAClassDialogAndShowsTheNewClass) {
    open();
    auto f = form();
    ASSERT_EQ(f->classList()->model()->rowCount(), 0);
    bool dialogSeen = false;
    QTimer::singleShot(0, [&dialogSeen] {
        auto* d = qobject_cast<AppClassDialog*>(QApplication::activeModalWidget());
        if (d == nullptr) {
            return;
        }
        dialogSeen = true;
        EXPECT_TRUE(d->logic().setCode(QStringLiteral("15301171")).ok());
        EXPECT_TRUE(d->logic().setName(QStringLiteral("機械一X")).ok());
        d->accept();
    });
    QTest::mouseClick(f->button("add"), Qt::LeftButton);
    ASSERT_TRUE(dialogSeen);
    // Redrawn under the opening limitation: the new class, marked "A", is listed.
    ASSERT_EQ(f->classList()->model()->rowCount(), 1);
    EXPECT_EQ(f->classList()->model()->index(0, 1).data().toString(), QStringLiteral("15301171"));
    EXPECT_EQ(current(), "15301171");
    EXPECT_EQ(f->seatList()->model()->rowCount(), 0);
    EXPECT_TRUE(ui_.calls.empty());
}

}  // namespace
}  // namespace lumhold::basedata
