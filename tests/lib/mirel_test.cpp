// The shared record-form classes pressed through the scripted services over a small
// department table: 新增 into edit mode, the two mode switches and what each enables,
// deleting the last and a middle row, No to the question, the ends of the table with
// the flags and rrefresh, the search under a filter, and a form's own actions.
#include "lib/mirel.h"

#include "engine/table.h"
#include "lib/ui.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

using engine::FieldDef;
using engine::RecNo;

std::string S(const QString& s) {
    return s.toStdString();
}

// Departments of two terms, stored out of code order: 1 "301" (term 151), 2 "101"
// (151), 3 "201" (152), 4 "102" (151), 5 "202" (152). In code order (tag `deptno`):
// 101(2) 102(4) 201(3) 202(5) 301(1).
struct Dept {
    const char* no;
    const char* name;
    const char* term;
};
const Dept kDepts[] = {
    {"301", "資訊科", "151"}, {"101", "機械科", "151"}, {"201", "電子科", "152"},
    {"102", "汽車科", "151"}, {"202", "電機科", "152"},
};

// Names are stored as Big5, two bytes for each Chinese character, so the three characters of a
// name use 6 of the 12 bytes. The tag has the same name as the table but sorts by the code.
engine::TableDef deptDef() {
    return {
        QStringLiteral("deptno"),
        {FieldDef::text(QStringLiteral("dp_no"), 3), FieldDef::text(QStringLiteral("dp_name"), 12),
         FieldDef::text(QStringLiteral("dp_term"), 3)},
        {engine::TagDef::on(QStringLiteral("deptno"), {QStringLiteral("dp_no")})}};
}

// A second table, current before a search, to see that the search gives it back.
engine::TableDef otherDef() {
    return {QStringLiteral("weekday"), {FieldDef::text(QStringLiteral("wk_no"), 2)}, {}};
}

// SetUp() can also be called again inside a test for a fresh start, so it clears what an earlier
// run left. The scripted ui is the exception: a test that calls SetUp() again has to clear its
// calls itself.
class SchoolForm : public ::testing::Test {
  protected:
    void SetUp() override {
        // The frame goes first because it was built on the workspace, and both go before the old
        // folder is replaced below.
        frame.reset();
        ws.reset();
        controls.controls.clear();
        refreshes = closes = 0;
        exportedFrom.clear();
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        for (const engine::TableDef& def : {deptDef(), otherDef()}) {
            // The handle lives for one turn of the loop, so each new table is closed before the
            // workspace opens it.
            auto t = engine::Table::create(dir->filePath(def.fileName()), def.fields);
            ASSERT_TRUE(t.ok()) << S(t.status().message());
            if (def.name == u"deptno") {
                for (const Dept& d : kDepts) {
                    engine::Record r = (*t)->blankRecord();
                    // Codes and names are turned into Big5 bytes as the table stores them; the
                    // term is plain digits and needs no conversion.
                    ASSERT_TRUE(
                        r.setText(0, text::encodeBig5(QString::fromUtf8(d.no)).value()).ok());
                    ASSERT_TRUE(
                        r.setText(1, text::encodeBig5(QString::fromUtf8(d.name)).value()).ok());
                    ASSERT_TRUE(r.setText(2, QByteArray(d.term)).ok());
                    ASSERT_TRUE((*t)->append(r).ok());
                }
            }
        }
        ws = std::make_unique<engine::Workspace>(dir->path());
        // Opened beside the departments so that tests can make another table current and see which
        // one an action selects or gives back.
        ASSERT_TRUE(ws->use(otherDef()).ok());
        engine::UseOptions byCode;
        byCode.order = QStringLiteral("deptno");
        auto c = ws->use(deptDef(), {}, byCode);
        ASSERT_TRUE(c.ok()) << S(c.status().message());
        dept = *c;
        ASSERT_TRUE(dept->first().ok());

        frame = std::make_unique<FormFrame>(*ws);
        // The three are kept as pointers to what the frame returns, so they are invalid once the
        // frame is reset and are taken again here.
        actions = &frame->addActions(QStringLiteral("deptno"));
        nav = &frame->addNavigation(QStringLiteral("deptno"));
        box = &frame->addSearch(QStringLiteral("deptno"));
        // A record form's controls: two text boxes disabled as it opens, a check box.
        controls.add(QStringLiteral("txtno"), ControlKind::TextBox, false);
        controls.add(QStringLiteral("txtname"), ControlKind::TextBox, false);
        controls.add(QStringLiteral("chkmark"), ControlKind::Other, true);
        controls.add(QStringLiteral("grdcells"), ControlKind::GridTextCells, false);
        frame->setControls(&controls);
        // These stand in for the form: refreshes and closes are counted, and an export notes which
        // table was current at that moment, or "-" for none.
        frame->onRefresh = [this] { ++refreshes; };
        frame->onClose = [this] { ++closes; };
        frame->openExport = [this](engine::Workspace& w) {
            exportedFrom << (w.current() ? w.current()->alias() : QStringLiteral("-"));
        };
    }

    // The department code of the current row, or "eof".
    QString code() const {
        // At the end of the file there is no row to read, so this has to be asked before the field
        // is touched.
        if (dept->eof()) {
            return QStringLiteral("eof");
        }
        return QString::fromLatin1(dept->current().field(0).toByteArray());
    }

    // The states come in the order of the buttons: new, edit, delete, query, print, exit. kAll6
    // and kToggleOnly are written in that order.
    std::vector<bool> sltEnabled() const {
        std::vector<bool> out;
        for (const GroupButton& b : actions->buttons()) {
            out.push_back(b.enabled);
        }
        return out;
    }
    std::vector<bool> navEnabled() const {
        std::vector<bool> out;
        for (const GroupButton& b : nav->buttons()) {
            out.push_back(b.enabled);
        }
        return out;
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<engine::Workspace> ws;
    engine::Cursor* dept = nullptr;
    std::unique_ptr<FormFrame> frame;
    SltBtn* actions = nullptr;
    RecordBtn* nav = nullptr;
    QryFunc* box = nullptr;
    ControlList controls;
    ScopedScriptedUi ui;
    int refreshes = 0;
    int closes = 0;
    QStringList exportedFrom;
};

const std::vector<bool> kAll6{true, true, true, true, true, true};
// The one true value is the edit button, which serves as the switch back to browsing while the
// rest are off.
const std::vector<bool> kToggleOnly{false, true, false, false, false, false};

TEST_F(SchoolForm, CaptionsAndAccessLettersAsTheFormOpens) {
    const char* slt[][3] = {{"newcmd", "新增>A", "A"}, {"editcmd", "修改>E", "E"},
                            {"delcmd", "刪除>D", "D"}, {"qrycmd", "查詢>Q", "Q"},
                            {"prncmd", "列印>P", "P"}, {"exitcmd", "離開>X", "X"}};
    // The table is read by position, so its rows have to follow the buttons' order.
    for (int i = 0; i < SltBtn::kCount; ++i) {
        const GroupButton& b = actions->buttons()[size_t(i)];
        EXPECT_EQ(b.name, QString::fromUtf8(slt[i][0]));
        EXPECT_EQ(b.caption, QString::fromUtf8(slt[i][1]));
        EXPECT_EQ(b.letter, QChar::fromLatin1(slt[i][2][0]));
    }
    const char* rec[][3] = {{"fstcmd", "第一筆>F", "F"},
                            {"precmd", "前一筆>P", "P"},
                            {"nxtcmd", "下一筆>N", "N"},
                            {"lstcmd", "最後一筆>B", "B"}};
    for (int i = 0; i < RecordBtn::kCount; ++i) {
        const GroupButton& b = nav->buttons()[size_t(i)];
        EXPECT_EQ(b.name, QString::fromUtf8(rec[i][0]));
        EXPECT_EQ(b.caption, QString::fromUtf8(rec[i][1]));
        EXPECT_EQ(b.letter, QChar::fromLatin1(rec[i][2][0]));
    }
    EXPECT_EQ(actions->mode, 0);
    EXPECT_FALSE(nav->istop);
    EXPECT_FALSE(nav->isbottom);
    // The cursor is on the first row, yet all four buttons are enabled: opening does not look at
    // the position, and the states change from the first press on.
    EXPECT_EQ(navEnabled(), std::vector<bool>(4, true));
    EXPECT_EQ(box->prompt, QStringLiteral("請輸入您要查詢的資料"));
    EXPECT_FALSE(box->visible);
}

// Adding the group is enough to select its table; no button is pressed. A second frame over the
// same workspace is used so that the selection made before it can be seen to change.
TEST_F(SchoolForm, NavigationGroupMakesItsTableCurrentAsTheFormOpens) {
    ASSERT_TRUE(ws->select(u"weekday").ok());
    FormFrame other(*ws);
    other.addNavigation(QStringLiteral("deptno"));
    EXPECT_EQ(ws->current()->alias(), QStringLiteral("deptno"));
}

// One press does three things: it selects the group's own table, although another was current,
// appends a blank row, and presses the edit button to switch the mode.
TEST_F(SchoolForm, NewGivesEditModeOnANewBlankRowWithTheOtherFiveDisabled) {
    const RecNo before = dept->table().recordCount();
    ASSERT_TRUE(ws->select(u"weekday").ok());
    actions->press(SltBtn::New);

    EXPECT_EQ(ws->current()->alias(), QStringLiteral("deptno"));
    EXPECT_EQ(dept->table().recordCount(), before + 1);
    // A row is appended at the end of the file, so its number is the old count plus one, here 6,
    // wherever its blank code sorts.
    EXPECT_EQ(dept->recno(), before + 1);
    // A blank code is three spaces, the full width of the field, and not an empty value.
    EXPECT_EQ(dept->current().field(0).toByteArray(), QByteArray("   "));
    EXPECT_EQ(actions->mode, 1);
    EXPECT_EQ(actions->button(SltBtn::Edit).caption, QStringLiteral("流覽(B)"));
    EXPECT_EQ(actions->button(SltBtn::Edit).letter, u'B');
    EXPECT_EQ(sltEnabled(), kToggleOnly);
    // At least one refresh is asked for; how many an action makes is left open.
    EXPECT_GE(refreshes, 1);
    // The new row is on the disk, flushed at the end of the action.
    auto reread = engine::Table::open(dir->filePath(QStringLiteral("deptno.dbf")));
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ((*reread)->recordCount(), before + 1);
}

TEST_F(SchoolForm, EditModeEnablesEverythingAndBrowseModeDisablesOnlyWhatTakesTyping) {
    // This and the lines below set up states unlike the usual ones, so that it shows which of them
    // a mode switch overrides: a disabled button, a hidden one, navigation at the last row and a
    // search box closed to typing.
    actions->setEnabled(SltBtn::Query, false);  // as the calendar form opens
    actions->setVisible(SltBtn::Delete, false);
    nav->last();
    ASSERT_EQ(navEnabled(), (std::vector<bool>{true, true, false, false}));
    box->inputEnabled = false;
    ASSERT_EQ(ui.messages().size(), 0u);

    actions->press(SltBtn::Edit);
    EXPECT_EQ(actions->mode, 1);
    // Going into edit mode enables the controls of each kind, including those disabled when the
    // form opened.
    for (const auto& c : controls.controls) {
        EXPECT_TRUE(c.enabled) << S(c.name);
    }
    EXPECT_EQ(navEnabled(), std::vector<bool>(4, true));
    EXPECT_TRUE(box->inputEnabled);
    EXPECT_EQ(sltEnabled(), kToggleOnly);
    // Only the toggle works in edit mode.
    actions->press(SltBtn::Exit);
    actions->press(SltBtn::Print);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(exportedFrom.isEmpty());

    actions->press(SltBtn::Edit);
    EXPECT_EQ(actions->mode, 0);
    EXPECT_EQ(actions->button(SltBtn::Edit).caption, QStringLiteral("修改(E)"));
    EXPECT_EQ(actions->button(SltBtn::Edit).letter, u'E');
    // Going back disables the text boxes and the grid's text cells. The check box is of another
    // kind and keeps its state.
    EXPECT_FALSE(controls.find(u"txtno")->enabled);
    EXPECT_FALSE(controls.find(u"txtname")->enabled);
    EXPECT_FALSE(controls.find(u"grdcells")->enabled);
    EXPECT_TRUE(controls.find(u"chkmark")->enabled);
    // Typing into the search box is closed off again, but its start button stays enabled.
    EXPECT_FALSE(box->inputEnabled);
    EXPECT_TRUE(box->startButton().enabled);
    // Not the browse mode the form opened in: 查詢 is enabled now, the navigation
    // buttons keep edit mode's state, and a hidden button stays hidden.
    EXPECT_EQ(sltEnabled(), kAll6);
    EXPECT_EQ(navEnabled(), std::vector<bool>(4, true));
    EXPECT_FALSE(actions->button(SltBtn::Delete).visible);
    // 查詢 without an action of the form's does nothing.
    const int refreshed = refreshes;
    // The button is enabled by now, so the press does get through; it simply has no behaviour of
    // its own, and not even a refresh follows.
    actions->press(SltBtn::Query);
    EXPECT_EQ(refreshes, refreshed);
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(SchoolForm, DeleteMakesTheNextRowCurrentOrAfterTheLastTheOneBefore) {
    struct Case {
        const char* name;
        const char* deleted;
        Answer answer;
        const char* currentAfter;
        int rowsAfter;
    } cases[] = {
        {"a middle row", "201", Answer::Yes, "202", 4},
        {"the first row", "101", Answer::Yes, "102", 4},
        {"the last row", "301", Answer::Yes, "202", 4},
        {"No to the question", "201", Answer::No, "201", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test has already run SetUp() once for this test; the call here puts back all five
        // rows that the case before may have changed.
        SetUp();  // a fresh folder and form for each case
        // A failed ASSERT inside SetUp() leaves only SetUp(), so the loop has to ask for it before
        // using a half-built form.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(dept->seek(c.deleted).value());
        ui.answers = {c.answer};
        // The messages of the case before are still in the ui, which SetUp() does not clear; the
        // count of one below relies on this.
        ui.calls.clear();
        actions->press(SltBtn::Delete);

        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0], (Message{QStringLiteral("紀錄維護訊息"), Icon::Question,
                                             Buttons::YesNo, QStringLiteral("是否刪除此記錄？")}));
        // In code order the rows are 101, 102, 201, 202, 301. Without 201 the next is 202; without
        // 301 there is no next, so the row before it, again 202, becomes current.
        EXPECT_EQ(code(), QString::fromLatin1(c.currentAfter));
        EXPECT_EQ(dept->count().value(), size_t(c.rowsAfter));
        // Has to come after the check of the current row, because a seek that finds its row moves
        // the cursor. With No the row is still found.
        EXPECT_EQ(dept->seek(c.deleted).value(), c.answer == Answer::No);
        EXPECT_GE(refreshes, 1);
    }
}

TEST_F(SchoolForm, DeletingTheOnlyRowAndDeletingWithNoRowLeaveAnEmptyTable) {
    // The filter leaves one row showing, so after its deletion there is neither a next row nor one
    // before, and the cursor ends at the end of the file.
    dept->setFilter([](const engine::RecordView& r) { return r.field(0) == "102"; });
    ASSERT_TRUE(dept->first().ok());
    actions->press(SltBtn::Delete);  // Yes by default
    EXPECT_TRUE(dept->eof());
    EXPECT_EQ(dept->count().value(), 0u);
    // Now nothing shows: the question, and nothing deleted.
    dept->clearFilter();
    // Five rows less one: the deletion took the row that showed and left those the filter hid.
    ASSERT_EQ(dept->count().value(), 4u);
    dept->setFilter([](const engine::RecordView&) { return false; });
    ASSERT_TRUE(dept->first().ok());
    // The scripted answer is again Yes, so it is the missing current row, not the answer, that
    // keeps the count at 4.
    actions->press(SltBtn::Delete);
    dept->clearFilter();
    EXPECT_EQ(dept->count().value(), 4u);
}

// The flags tell that a press met an end, not where the cursor is. First and Last set them at
// once, whereas reaching the end row with Next or Previous leaves them false until a further press
// finds nothing beyond.
TEST_F(SchoolForm, TheEndsOfTheTableWithTheFlagsAndTheEnabledStates) {
    const Message top{QStringLiteral("紀錄移動訊息"), Icon::Information, Buttons::Ok,
                      QStringLiteral("已至檔首")};
    const Message bottom{QStringLiteral("紀錄移動訊息"), Icon::Information, Buttons::Ok,
                         QStringLiteral("已至檔尾")};
    using B = std::vector<bool>;
    // Each step starts from the row and the states the one before left, so the steps cannot be
    // reordered or run alone. The first starts on 101, where SetUp() put the cursor.
    struct Step {
        RecordBtn::Id press;
        const char* current;
        bool istop, isbottom;
        B enabled;
        bool box;  // a box shown by this press
    } steps[] = {
        {RecordBtn::Last, "301", false, true, B{true, true, false, false}, false},
        {RecordBtn::Previous, "202", false, false, B{true, true, true, true}, false},
        {RecordBtn::Next, "301", false, false, B{true, true, true, true}, false},
        // 下一筆 on the last row: the box, the last row stays, 下一筆 and 最後一筆 off.
        {RecordBtn::Next, "301", false, true, B{true, true, false, false}, true},
        // a following 前一筆 enables all four again
        {RecordBtn::Previous, "202", false, false, B{true, true, true, true}, false},
        {RecordBtn::First, "101", true, false, B{false, false, true, true}, false},
        {RecordBtn::Next, "102", false, false, B{true, true, true, true}, false},
        // back onto the first row: still enabled until a further press meets the end
        {RecordBtn::Previous, "101", false, false, B{true, true, true, true}, false},
        {RecordBtn::Previous, "101", true, false, B{false, false, true, true}, true},
    };
    size_t boxes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("after pressing ") + S(nav->button(s.press).name) + " towards " +
                     s.current);
        nav->press(s.press);
        EXPECT_EQ(code(), QString::fromLatin1(s.current));
        EXPECT_EQ(nav->istop, s.istop);
        EXPECT_EQ(nav->isbottom, s.isbottom);
        EXPECT_EQ(navEnabled(), s.enabled);
        // A running total: a step without a box must leave it unchanged, so a message too many is
        // caught at the press that caused it.
        if (s.box) {
            ++boxes;
        }
        ASSERT_EQ(ui.messages().size(), boxes);
    }
    // Two steps show a box, first at the bottom and later at the top, so the messages come in this
    // order.
    EXPECT_EQ(ui.messages()[0], bottom);
    EXPECT_EQ(ui.messages()[1], top);
}

TEST_F(SchoolForm, MovesAmongTheRowsTheFilterLetsThrough) {
    // Term 152 leaves 201 and 202 showing. The moves have to treat these as the ends: First stops
    // on 201 and not on 101, and Next from 202 reports the end although 301 follows.
    dept->setFilter([](const engine::RecordView& r) { return r.field(2) == "152"; });
    nav->first();
    EXPECT_EQ(code(), QStringLiteral("201"));
    nav->next();
    EXPECT_EQ(code(), QStringLiteral("202"));
    nav->next();
    EXPECT_EQ(code(), QStringLiteral("202"));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("已至檔尾")});
    // Without a row to show, each end says so and nothing moves.
    dept->setFilter([](const engine::RecordView&) { return false; });
    ui.calls.clear();
    nav->next();
    nav->previous();
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{QStringLiteral("已至檔尾"), QStringLiteral("已至檔首")}));
    // The flags follow the last press: Next had set isbottom, and Previous set istop and cleared
    // isbottom again.
    EXPECT_TRUE(nav->istop);
    EXPECT_FALSE(nav->isbottom);
}

// The cases share one cursor, so a failed search is checked against the row the case before it
// left: "3" finds 301, and the four misses after it all stay there.
TEST_F(SchoolForm, SearchFindsByPrefixAmongTheRowsOfTheFilterInTheCurrentOrder) {
    dept->setFilter([](const engine::RecordView& r) { return r.field(2) == "151"; });
    struct Case {
        const char* typed;
        bool found;
        const char* current;  // after the search
    } cases[] = {
        {"10", true, "101"},  // the first of 101 and 102 in code order
        {"102", true, "102"},  {"3", true, "301"},
        {"2", false, "301"},                          // 201 and 202 belong to the other term
        {"202", false, "301"},                        // the row current before stays current
        {"9", false, "301"},   {"機", false, "301"},  // compared with the code, not the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Another table is made current before each search, so the check below shows that the
        // search works on its own table and then selects the earlier one again.
        ASSERT_TRUE(ws->select(u"weekday").ok());
        ui.calls.clear();
        box->showBox();
        EXPECT_TRUE(box->visible);
        EXPECT_TRUE(box->wantsFocus);
        box->text = QString::fromUtf8(c.typed);
        // Start runs the search and hides the box, whether or not a row was found.
        box->pressStart();
        EXPECT_EQ(code(), QString::fromLatin1(c.current));
        EXPECT_FALSE(box->visible);
        EXPECT_EQ(ws->current()->alias(), QStringLiteral("weekday"));
        if (c.found) {
            EXPECT_TRUE(ui.calls.empty());
        } else {
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages()[0],
                      (Message{QStringLiteral("訊息欄"), Icon::Information, Buttons::Ok,
                               QStringLiteral("查不到您所輸入的資料<") +
                                   QString::fromUtf8(c.typed) + u'>'}));
        }
        // The input box keeps the last text typed.
        EXPECT_EQ(box->text, QString::fromUtf8(c.typed));
    }
}

TEST_F(SchoolForm, SearchInStoredOrderReportsTheEngineAndStaysPut) {
    ASSERT_TRUE(dept->setOrder(u"").ok());
    ASSERT_TRUE(dept->goTo(3).ok());
    box->showBox();
    box->text = QStringLiteral("1");
    // Called directly, not through the start button, because the returned value is checked as
    // well.
    EXPECT_FALSE(box->search());
    EXPECT_EQ(dept->recno(), 3u);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("訊息視窗"));
    // A search that cannot be carried out is a failure and shows the stop icon. One that merely
    // finds nothing uses the information icon and another title.
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
}

// The text would match a row, so the cursor staying on 101 shows that this button hides the box
// without searching.
TEST_F(SchoolForm, EndHidesTheBox) {
    box->showBox();
    box->text = QStringLiteral("301");
    box->pressEnd();
    EXPECT_FALSE(box->visible);
    EXPECT_EQ(code(), QStringLiteral("101"));
}

// One counter runs through the whole test: each press of a replaced button adds one, while the
// state the class would have changed is checked to be as before.
TEST_F(SchoolForm, AFormsOwnActionReplacesTheClassBehaviourEntirely) {
    const RecNo rows = dept->table().recordCount();
    int own = 0;
    actions->setAction(SltBtn::New, [&] { ++own; });
    actions->press(SltBtn::New);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(dept->table().recordCount(), rows);  // no row added
    EXPECT_EQ(actions->mode, 0);                   // no toggle pressed

    actions->setAction(SltBtn::Delete, [&] { ++own; });
    actions->press(SltBtn::Delete);
    EXPECT_EQ(own, 2);
    EXPECT_TRUE(ui.calls.empty());  // no question

    actions->setAction(SltBtn::Query, [&] { box->showBox(); });
    actions->press(SltBtn::Query);
    EXPECT_TRUE(box->visible);
    // The start button can be replaced too. Both the search and the hiding belong to the class
    // behaviour, so neither takes place.
    box->setStartAction([&] { ++own; });
    box->text = QStringLiteral("301");
    box->pressStart();
    EXPECT_EQ(own, 3);
    EXPECT_EQ(code(), QStringLiteral("101"));
    EXPECT_TRUE(box->visible);  // the class's hiding did not run either

    nav->setAction(RecordBtn::Next, [&] { ++own; });
    nav->press(RecordBtn::Next);
    EXPECT_EQ(own, 4);
    EXPECT_EQ(code(), QStringLiteral("101"));

    actions->setAction(SltBtn::Exit, [&] { ++own; });
    actions->press(SltBtn::Exit);
    EXPECT_EQ(closes, 0);
    int right = 0;
    // The right button has an action of its own, kept apart from the one set for the left; the
    // press adds to its own counter.
    actions->setRightAction(SltBtn::Query, [&] { ++right; });
    actions->rightPress(SltBtn::Query);
    EXPECT_EQ(right, 1);
}

// New enters edit mode by pressing the edit button and not by calling the class's toggle itself,
// so an action a form has put on that button runs as well.
TEST_F(SchoolForm, NewPressesTheFormsOwnToggle) {
    // A form that enters edit mode its own way: mode set to 0, then the class's toggle.
    int own = 0;
    actions->setAction(SltBtn::Edit, [&] {
        ++own;
        // toggleMode() switches from whatever mode is set. Starting from 0 makes sure that it ends
        // in 1, even if the form was already in edit mode.
        actions->mode = 0;
        actions->toggleMode();
    });
    actions->press(SltBtn::New);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(actions->mode, 1);
}

// Print leaves the current table alone, unlike New, which selects its own. The first export is
// therefore over weekday; nav->first() then makes deptno current, and the second export takes
// that.
TEST_F(SchoolForm, PrintOpensTheExportOverTheTableCurrentThenAndExitCloses) {
    ASSERT_TRUE(ws->select(u"weekday").ok());
    actions->press(SltBtn::Print);
    nav->first();
    actions->press(SltBtn::Print);
    EXPECT_EQ(exportedFrom, (QStringList{QStringLiteral("weekday"), QStringLiteral("deptno")}));
    actions->press(SltBtn::Exit);
    EXPECT_EQ(closes, 1);
}

// Adding the group raises no message; the missing table shows when a button needs it. The press
// stops there, before the mode is switched, so the form does not enter edit mode without a row.
TEST_F(SchoolForm, AGroupOnATableThatIsNotOpenSaysSo) {
    FormFrame other(*ws);
    SltBtn& a = other.addActions(QStringLiteral("class"));
    a.press(SltBtn::New);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
    EXPECT_EQ(a.mode, 0);
}

}  // namespace
}  // namespace lumhold::lib
