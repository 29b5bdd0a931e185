// The class cadre form on the demo school, pressed as a person would: its captions and
// tooltips, posts given to the selected students from the drop-down and taken away with
// "C", the head count with withdrawn students, the cadre list print with and without a
// picked post and the class list it leaves, the post titles opened modal, the double
// click, and the class table as the form leaves it when it closes.
#include "basedata/classcadre_form.h"

#include "basedata/codeforms.h"
#include "data/catalog.h"
#include "engine/table.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "output/recording_spreadsheet.h"
#include "support/demo_school.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using engine::RecNo;

// Class 30113 of the demo: 50 students, the one at seat 4 withdrawn.
constexpr char kClass[] = "15301131";

// Runs the real window. The data tables lie in the base class's dir_, while root_ stands in for
// the program's root folder with the print template, so a test can take the template away without
// touching the data.
class ClassCadreFormTest : public testsupport::DemoSchoolTest {
  protected:
    void SetUp() override {
        DemoSchoolTest::SetUp();
        ASSERT_TRUE(root_.isValid());
        // The cadre list print looks for its template in the session's root folder. Without this
        // copy it would ask for the file, as the cancelled look-up test shows.
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/stutask.xltx"),
                                QDir(root_.path()).filePath(QStringLiteral("stutask.xltx"))));
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        // Has to be in place before the window opens, because the print takes the term for its
        // title and the template's folder from the session.
        session_ = std::make_unique<lib::ScopedSession>(s);
        lib::setUi(&ui_);
        auto t = engine::Table::open(QDir(dir_.path()).filePath(QStringLiteral("stutask.dbf")));
        ASSERT_TRUE(t.ok());
        // Stored in the order 5, 1, 2, 3, so a drop-down that lists 1, 2, 3, 5 must have ordered
        // the posts by code and not by record.
        for (auto [code, title] : {std::pair{"5", u"總務股長"}, std::pair{"1", u"班長"},
                                   std::pair{"2", u"副班長"}, std::pair{"3", u"風紀股長"}}) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(u"tk_no", code).ok());
            ASSERT_TRUE(r.setText(u"tk_name", *text::encodeBig5(title)).ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }
    // The window goes before the workspace it works on. The scripted UI is taken away last, so
    // that anything the window still says while closing reaches it.
    void TearDown() override {
        form_.reset();
        ws_.reset();
        lib::setUi(nullptr);
    }

    // A window that could not be opened comes back as null, and the messages shown by then are
    // printed as the reason. The fixture keeps the window until TearDown, so a test can close it
    // and still look at it.
    ClassCadreWindow& open() {
        std::unique_ptr<QWidget> w = ClassCadreWindow::create(*ws_);
        EXPECT_NE(w, nullptr) << ui_.messageTexts().join('\n').toStdString();
        form_.reset(static_cast<ClassCadreWindow*>(w.release()));
        return *form_;
    }

    Cursor& classes() const { return *ws_->cursor(u"class"); }
    // The posts of the seat table's rows of a class, in stored order.
    std::string posts(const char* clNo) const {
        std::string out;
        const engine::Table& t = ws_->cursor(u"scou")->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            if (t.record(n).field(u"sc_no") == QByteArray(clNo)) {
                // Adds one byte per row, so position i of the result is the post of the class's
                // row i, counted from 0, with a blank for no post. The tests index the string that
                // way.
                out += t.record(n).field(u"sc_task").toByteArray().toStdString();
            }
        }
        return out;
    }
    // The term's seat rows holding a post (any post, or `post`), as the print counts them.
    int holders(char post = ' ') const {
        int count = 0;
        const engine::Table& t = ws_->cursor(u"scou")->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            const QByteArray no = r.field(u"sc_no").toByteArray();
            const char task = r.field(u"sc_task")[0];
            // The term shows in the code's first two characters and its last: 15301131 counts, a
            // code ending in 2 does not. A blank post means any post here, so this cannot count
            // students without one.
            if (!r.isDeleted() && no.startsWith("15") && no.endsWith('1') &&
                (post == ' ' ? task != ' ' : task == post)) {
                ++count;
            }
        }
        return count;
    }
    // Goes through the class list, not the table, so the class has to be listed already. The tests
    // press a grade button first. FAIL ends this helper, not the test that called it.
    void moveTo(const char* clNo) {
        for (int row = 0; row < form_->classList()->model()->rowCount(); ++row) {
            if (form_->classList()->model()->index(row, 1).data().toString() ==
                QLatin1String(clNo)) {
                form_->classList()->setCurrentIndex(form_->classList()->model()->index(row, 1));
                return;
            }
        }
        FAIL() << clNo << " is not listed";
    }
    // Rows count from 0 and replace the earlier selection. Whole rows are selected, as a click in
    // the list would do.
    void selectSeats(std::initializer_list<int> rows) {
        form_->seatList()->clearSelection();
        for (int row : rows) {
            form_->seatList()->selectionModel()->select(
                form_->seatList()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QTemporaryDir root_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<ClassCadreWindow> form_;
    lib::ScriptedUi ui_;
};

TEST_F(ClassCadreFormTest, CaptionsTooltipsAndTheRostersButtonsLeftOut) {
    ClassCadreWindow& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("學年編班表作業"));
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {"add", "新增", "新增一個班級"},         {"studentClear", "消記", "消除所有學生記號"},
        {"delete", "刪除", "刪除指定班級"},      {"recount", "人數", "重新計算班級人數"},
        {"clearPost", "C", "清除幹部"},          {"postTitles", "幹部", "按我可以編輯幹部代碼名稱"},
        {"print", "列印", "列印指定的幹部資料"}, {"exit", "離開", "結束離開"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        QPushButton* p = f.button(b.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(p->toolTip(), QString::fromUtf8(b.tip));
    }
    // Asking for a button this form does not have gives null, not a hidden button.
    for (const char* absent : {"leave", "withdraw", "join", "stat", "strips", "rollCall"}) {
        EXPECT_EQ(f.button(absent), nullptr) << absent;
    }
    QStringList headings;
    for (int c = 0; c < f.seatList()->model()->columnCount(); ++c) {
        headings << f.seatList()->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"記", "學號", "座", "姓名(* 女)", "退", "幹部"}));
    EXPECT_EQ(f.postBox()->toolTip(), QStringLiteral("指派選定學生幹部職務"));
    // Every post in code order, code and title; nothing picked yet.
    ASSERT_EQ(f.postBox()->count(), 4);
    EXPECT_EQ(f.postBox()->model()->columnCount(), 2);
    EXPECT_EQ(f.postBox()->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(f.postBox()->model()->index(3, 1).data().toString(), QStringLiteral("總務股長"));
    // With nothing picked the post is a single blank, the same value a seat row without a post
    // holds.
    EXPECT_EQ(f.postBox()->currentIndex(), -1);
    EXPECT_EQ(f.post(), QByteArray(" "));
    EXPECT_TRUE(f.testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(ClassCadreFormTest, APickedPostGoesToTheSelectedStudentsAndCTakesItAway) {
    ClassCadreWindow& f = open();
    QTest::mouseClick(f.findChild<ClassMarkSelectorWindow*>()->controls()->gradeButton(1),
                      Qt::LeftButton);
    // The grade button has marked and listed the classes of grade 1; without that the list would
    // not hold this one.
    moveTo(kClass);
    const std::string before = posts(kClass);
    ASSERT_EQ(before.substr(0, 4), "123 ");

    // No student selected: nothing changes.
    f.seatList()->clearSelection();
    f.pickPost(3);  // "5"
    EXPECT_EQ(posts(kClass), before);
    // Though no student changed, the pick itself is kept, because the print uses it as well.
    EXPECT_EQ(f.post(), QByteArray("5"));

    // Three students selected (the first, replacing post 1, and two without a post).
    selectSeats({0, 4, 5});
    f.pickPost(3);
    std::string expected = before;
    // Positions 0, 4 and 5 are the selected rows, so the opening "123 " turns into "523 " and the
    // two unselected posts 2 and 3 stay.
    expected[0] = expected[4] = expected[5] = '5';
    EXPECT_EQ(posts(kClass), expected);
    EXPECT_EQ(f.seatList()->model()->index(4, 5).data().toString(), QStringLiteral("5"));

    selectSeats({4});
    QTest::mouseClick(f.button("clearPost"), Qt::LeftButton);
    // Only the selected row loses its post; positions 0 and 5 keep the 5 given above.
    expected[4] = ' ';
    EXPECT_EQ(posts(kClass), expected);
    EXPECT_TRUE(ui_.calls.empty()) << ui_.messageTexts().join('\n').toStdString();
}

TEST_F(ClassCadreFormTest, HeadCountCountsWithdrawnStudents) {
    ClassCadreWindow& f = open();
    QTest::mouseClick(f.findChild<ClassMarkSelectorWindow*>()->controls()->gradeButton(1),
                      Qt::LeftButton);
    QTest::mouseClick(f.button("recount"), Qt::LeftButton);
    const engine::Table& t = classes().table();
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        if (t.record(n).field(u"cl_no") == QByteArray(kClass)) {
            // All 50 students are counted, the withdrawn one at seat 4 included. Leaving that one
            // out would give 49.
            EXPECT_EQ(*t.record(n).number(classes().fieldIndex(u"cl_numu")), 50.0);
        }
    }
}

TEST_F(ClassCadreFormTest, PrintTakesThePickedPostAndLeavesTheOpeningList) {
    ClassCadreWindow& f = open();
    QTest::mouseClick(f.findChild<ClassMarkSelectorWindow*>()->controls()->gradeButton(2),
                      Qt::LeftButton);
    f.findChild<ClassMarkSelectorWindow*>()->controls()->checkBox()->click();  // unticked
    lib::ScopedSpreadsheetRecorder recorder;
    QTest::mouseClick(f.button("print"), Qt::LeftButton);
    ASSERT_EQ(recorder.made.size(), 1u);
    // Counted over the whole term, although grade 2 alone is marked: without a picked post the
    // print lists every holder and the marks do not narrow it.
    const int all = holders();
    ASSERT_GT(all, 0);
    EXPECT_EQ(recorder.last()->text(QStringLiteral("Sheet1"), "A1"),
              QStringLiteral("一佰十五學年度第一學期-幹部名冊"));
    // Two rows come before the holders, who therefore fill rows 3 to all + 2, and the total
    // follows in row all + 3. The number is padded to four places, so 7 would read "   7".
    EXPECT_EQ(recorder.last()->text(QStringLiteral("Sheet1"), QStringLiteral("A%1").arg(all + 3)),
              QStringLiteral("合計人數：%1").arg(all, 4));
    // The class list is back on its opening limitation: the marked classes of the term.
    EXPECT_EQ(f.roster().selector().limit(), ClassLimit::Opening);
    EXPECT_EQ(f.classList()->model()->rowCount(), 20);
    // The print must not leave the seat table limited, since the seat list reads the same cursor.
    EXPECT_FALSE(ws_->cursor(u"scou")->hasFilter());

    f.pickPost(1);  // "2", to nobody selected
    QTest::mouseClick(f.button("print"), Qt::LeftButton);
    ASSERT_EQ(recorder.made.size(), 2u);
    const int twos = holders('2');
    // With post 2 picked the same layout holds just its holders, so the total moves up to row twos
    // + 3, and the first holder's title in F3 has to be that post's.
    EXPECT_EQ(recorder.last()->text(QStringLiteral("Sheet1"), QStringLiteral("A%1").arg(twos + 3)),
              QStringLiteral("合計人數：%1").arg(twos, 4));
    EXPECT_EQ(recorder.last()->text(QStringLiteral("Sheet1"), "F3"), QStringLiteral("副班長"));
}

TEST_F(ClassCadreFormTest, ACancelledTemplateLookUpLeavesTheClassListAsItWas) {
    ClassCadreWindow& f = open();
    QTest::mouseClick(f.findChild<ClassMarkSelectorWindow*>()->controls()->gradeButton(2),
                      Qt::LeftButton);
    f.findChild<ClassMarkSelectorWindow*>()->controls()->checkBox()->click();  // unticked
    const ClassLimit before = f.roster().selector().limit();
    const int rows = f.classList()->model()->rowCount();
    // With the template gone from the root folder, the print has to ask for it through a file
    // request.
    ASSERT_TRUE(QFile::remove(QDir(root_.path()).filePath(QStringLiteral("stutask.xltx"))));
    lib::ScopedSpreadsheetRecorder recorder;
    QTest::mouseClick(f.button("print"), Qt::LeftButton);  // the file dialog is cancelled
    EXPECT_TRUE(recorder.made.empty());
    EXPECT_EQ(ui_.callsOf<lib::FileRequest>().size(), 1u);
    // A successful print puts the class list on its opening limitation. A cancelled one makes no
    // workbook and must not change the list either, so the template has to be settled before the
    // list is touched.
    EXPECT_EQ(f.roster().selector().limit(), before);
    EXPECT_EQ(f.classList()->model()->rowCount(), rows);
}

TEST_F(ClassCadreFormTest, PostTitlesOpenModalAndTheDropDownReadsThemAgain) {
    ClassCadreWindow& f = open();
    bool seen = false;
    // The click further down does not return while the modal window is open. The timer is
    // therefore set first, and its function runs inside that window's event loop.
    QTimer::singleShot(0, [&] {
        auto* titles = qobject_cast<CadreCodeWindow*>(QApplication::activeModalWidget());
        // Where Qt does not report the titles window as the active modal one, it is looked for
        // among the visible top-level windows.
        if (titles == nullptr) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* c = qobject_cast<CadreCodeWindow*>(w); c && c->isVisible()) {
                    titles = c;
                }
            }
        }
        ASSERT_NE(titles, nullptr);
        seen = true;
        EXPECT_EQ(titles->windowTitle(), QStringLiteral("班級幹部片語視窗"));
        EXPECT_TRUE(titles->isModal() || titles->windowModality() == Qt::ApplicationModal);
        titles->frame().actions()->press(lib::SltBtn::New);  // a blank post, first in order
        titles->frame().actions()->press(lib::SltBtn::Edit);
        // Closes the titles window, which lets the waiting click return.
        titles->frame().actions()->press(lib::SltBtn::Exit);
    });
    QTest::mouseClick(f.button("postTitles"), Qt::LeftButton);
    // Shows that the timer's function really met the window. Without it the checks inside could
    // have been skipped unnoticed.
    EXPECT_TRUE(seen);
    // The four posts from SetUp and the blank one just added, so the drop-down was read again
    // after the window closed.
    EXPECT_EQ(f.postBox()->count(), 5);
}

TEST_F(ClassCadreFormTest, DoubleClickAsksForTheRegistrarsFormAndClosingLiftsTheLimitation) {
    ClassCadreWindow& f = open();
    QTest::mouseClick(f.findChild<ClassMarkSelectorWindow*>()->controls()->gradeButton(3),
                      Qt::LeftButton);
    ASSERT_GT(f.seatList()->model()->rowCount(), 0);
    QStringList asked;
    setRegistrarFormOpener([&asked](const QString& n, QWidget*) { asked << n; });
    // The double click lands on the seat column, yet the number handed over comes from column 1 of
    // the same row, with its padding trimmed.
    emit f.seatList()->doubleClicked(f.seatList()->model()->index(0, 2));
    // The opener refers to the local list asked, so it has to be taken away before the test ends.
    setRegistrarFormOpener({});
    EXPECT_EQ(asked, QStringList{f.seatList()->model()->index(0, 1).data().toString().trimmed()});
    // Checked before closing as well, so that the same check afterwards shows a filter being
    // lifted and not one that was never set.
    EXPECT_TRUE(classes().hasFilter());
    f.close();
    EXPECT_FALSE(classes().hasFilter());
}

}  // namespace
}  // namespace lumhold::basedata
