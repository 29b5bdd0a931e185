// The form classes' widgets on the offscreen platform: a department record form and a
// calendar grid form built on them, pressed with the mouse and the keyboard: captions
// with their access letters, the focus colour, the bound boxes following the moves and
// writing on leaving, both mode switches on real widgets at every depth, the search
// box and the print button.
#include "lib/mirel_widgets.h"

#include "engine/table.h"
#include "lib/browse.h"
#include "lib/caption.h"
#include "lib/ui.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace lumhold::lib {
namespace {

using engine::FieldDef;
using engine::RecNo;

// Converts to UTF-8 bytes because gtest prints a failure message through a standard stream, which
// has no operator for QString.
std::string S(const QString& s) {
    return s.toStdString();
}

// The tests read fields by position, so the order here matters: 0 is dp_no, 1 is dp_name, 2 is
// dp_run. Widths are in bytes, and text read back is padded with blanks to the width, so expected
// names carry trailing blanks. The tag on dp_no puts the rows in code order.
engine::TableDef deptDef() {
    return {
        QStringLiteral("deptno"),
        {FieldDef::text(QStringLiteral("dp_no"), 3), FieldDef::text(QStringLiteral("dp_name"), 12),
         FieldDef::logical(QStringLiteral("dp_run"))},
        {engine::TagDef::on(QStringLiteral("deptno"), {QStringLiteral("dp_no")})}};
}

// A department form as a form of the system would build it on the record form.
class DeptWindow : public BasForm {
  public:
    // Builds the whole form in one pass. The record form is opened on "deptno", which the fixture
    // has already opened in the workspace and placed on its first row; the boxes then go into the
    // body, and only when they are all there are the states set and the row shown.
    explicit DeptWindow(engine::Workspace& ws) : BasForm(ws, QStringLiteral("deptno")) {
        setTitle(QStringLiteral("科別代碼"));
        // The four boxes get body() as their parent, so Qt deletes them with the form and no
        // destructor is needed here.
        no = new FieldEdit(ws, QStringLiteral("deptno"), QStringLiteral("dp_no"), body());
        name = new FieldEdit(ws, QStringLiteral("deptno"), QStringLiteral("dp_name"), body());
        copies = new QSpinBox(body());
        remark = new QCheckBox(QStringLiteral("備註"), body());
        body()->layout()->addWidget(no);
        body()->layout()->addWidget(name);
        body()->layout()->addWidget(copies);
        body()->layout()->addWidget(remark);
        // The search box comes from the form rather than from new, and it starts hidden. Its
        // prompt is set on the logic object, and the label shows that text.
        box = addSearchBox(QStringLiteral("deptno"));
        box->logic().prompt = QStringLiteral("請輸入您要查詢的科別代碼");
        // The lambda keeps this and reads box when the button is pressed, so it is good for as
        // long as the form lives.
        frame().actions()->setAction(SltBtn::Query, [this] { box->logic().showBox(); });
        // Runs after the last box has been added. It leaves the field boxes disabled but copies
        // enabled, which is how the form looks in browse mode.
        disableDataControls();
        refreshForm();
        syncStates();
    }
    // Public so that the tests can press and read the boxes directly. They are plain pointers into
    // the form's widget tree and must not be deleted or used after the form is gone.
    FieldEdit* no;
    FieldEdit* name;
    QSpinBox* copies;
    QCheckBox* remark;
    QryFuncBox* box;
};

// Each test gets its own directory, table and workspace, so rows changed by one test are not seen
// by the next. The cursor stands on 101 when the test body begins.
class FormWidgets : public ::testing::Test {
  protected:
    // Writes the table file directly first, then opens it through the workspace as the forms do.
    // An ASSERT that fails in here ends the set-up, and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const engine::TableDef def = deptDef();
        auto t = engine::Table::create(dir.filePath(def.fileName()), def.fields);
        ASSERT_TRUE(t.ok()) << S(t.status().message());
        // Appended out of code order on purpose of the order checks: the records are 1 for 301, 2
        // for 101 and 3 for 201, while in code order they come as 2, 3, 1. Tests that use record
        // numbers rely on this.
        for (const char* no : {"301", "101", "201"}) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(0, no).ok());
            // The engine takes Big5 bytes, so the name is encoded first. 科 is two bytes and the
            // code three, so five of the twelve bytes are used.
            ASSERT_TRUE(
                r.setText(1, text::encodeBig5(QStringLiteral("科%1").arg(no)).value()).ok());
            // True for 301 and 101, false for 201.
            ASSERT_TRUE(r.setLogical(2, QByteArray(no) != "201").ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
        // Lets go of the table through the pointer held in the result, so that the file is closed
        // here before the workspace opens it by its directory.
        t->reset();
        ws = std::make_unique<engine::Workspace>(dir.path());
        engine::UseOptions byCode;
        // Without this order the cursor would not follow the codes, and first() would not be sure
        // to land on 101.
        byCode.order = QStringLiteral("deptno");
        auto c = ws->use(def, {}, byCode);
        ASSERT_TRUE(c.ok());
        // Borrowed from the workspace, so it is valid only while ws lives. The forms move this
        // same cursor, which is why the tests can check a press by reading dept.
        dept = *c;
        ASSERT_TRUE(dept->first().ok());
    }

    // The code under the cursor, or "eof" past the last row, so a failed search shows as a
    // readable mismatch instead of reading a row that is not there. The codes fill their three
    // bytes, so nothing needs trimming.
    QString code() const {
        return dept->eof() ? QStringLiteral("eof")
                           : QString::fromLatin1(dept->current().field(0).toByteArray());
    }

    // Declared before ws, so it is destroyed after it: the workspace is gone before the directory
    // and its files are removed.
    QTemporaryDir dir;
    std::unique_ptr<engine::Workspace> ws;
    engine::Cursor* dept = nullptr;
    // Stands in for the message boxes: a test puts the replies in answers beforehand and reads
    // what was asked afterwards, so no box waits for a person.
    ScopedScriptedUi ui;
};

TEST_F(FormWidgets, TheRecordFormShowsEveryCaptionAccessLetterAndTitle) {
    DeptWindow form(*ws);
    // The title goes to the label inside the form, and the window's own title stays empty.
    EXPECT_EQ(form.windowTitle(), QString());
    EXPECT_EQ(form.titleLabel()->text(), QStringLiteral("科別代碼"));
    // The "&" is Qt's mark for the access letter and is part of what text() returns. The captions
    // are UTF-8 bytes here, hence fromUtf8 in the loop.
    const std::pair<QPushButton*, const char*> captions[] = {
        {form.sltbtn1()->newcmd, "新增>&A"},      {form.sltbtn1()->editcmd, "修改>&E"},
        {form.sltbtn1()->delcmd, "刪除>&D"},      {form.sltbtn1()->qrycmd, "查詢>&Q"},
        {form.sltbtn1()->prncmd, "列印>&P"},      {form.sltbtn1()->exitcmd, "離開>&X"},
        {form.recordbtn1()->fstcmd, "第一筆>&F"}, {form.recordbtn1()->precmd, "前一筆>&P"},
        {form.recordbtn1()->nxtcmd, "下一筆>&N"}, {form.recordbtn1()->lstcmd, "最後一筆>&B"},
    };
    for (const auto& [button, caption] : captions) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    }
    EXPECT_EQ(form.sltbtn1()->newcmd->objectName(), QStringLiteral("newcmd"));
    EXPECT_EQ(form.recordbtn1()->lstcmd->objectName(), QStringLiteral("lstcmd"));
    // The form is not shown in this test, so isVisible() would be false for any child. isVisibleTo
    // asks whether the box would appear if the form did.
    EXPECT_FALSE(form.box->isVisibleTo(&form));
    EXPECT_EQ(form.box->promptLabel->text(), QStringLiteral("請輸入您要查詢的科別代碼"));
    EXPECT_EQ(form.box->startButton->text(), QStringLiteral("開始"));
    EXPECT_EQ(form.box->endButton->text(), QStringLiteral("結束"));
    // The record form opens in browse mode with its boxes disabled on the first row.
    EXPECT_FALSE(form.no->isEnabled());
    EXPECT_TRUE(form.copies->isEnabled());
    EXPECT_EQ(form.no->text(), QStringLiteral("101"));
}

TEST_F(FormWidgets, TheFocusedButtonsCaptionIsRedAndBlackAgainWhenItLeaves) {
    DeptWindow form(*ws);
    form.show();
    // Focus is given only inside the active window, so the form must be active before the focus
    // checks mean anything.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QColor red(255, 0, 0);
    // One button from each group, since both groups must colour their captions.
    for (QPushButton* b : {static_cast<QPushButton*>(form.sltbtn1()->prncmd),
                           static_cast<QPushButton*>(form.recordbtn1()->nxtcmd)}) {
        b->setFocus();
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), red) << S(b->objectName());
        // Takes the focus away from the button. The spin box can do so because it stays enabled in
        // browse mode; a disabled field box would refuse the focus.
        form.copies->setFocus();
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(Qt::black))
            << S(b->objectName());
    }
    // Alt with the access letter presses the button. (The offscreen platform maps no
    // keys to shortcuts, so the binding is checked rather than pressed.)
    EXPECT_EQ(form.recordbtn1()->nxtcmd->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N));
    // Qt makes the shortcut from the letter after "&" whenever the text is set, so "新增>&A" gives
    // Alt+A with no binding of its own.
    EXPECT_EQ(form.sltbtn1()->newcmd->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
}

TEST_F(FormWidgets, MovesShowTheRowAndTheEndsDisableTheirButtons) {
    DeptWindow form(*ws);
    // From 101 the next row in code order is 201, although it was appended last.
    QTest::mouseClick(form.recordbtn1()->nxtcmd, Qt::LeftButton);
    EXPECT_EQ(form.no->text(), QStringLiteral("201"));
    QTest::mouseClick(form.recordbtn1()->lstcmd, Qt::LeftButton);
    EXPECT_EQ(form.name->text(), QStringLiteral("科301       "));  // the field's width in bytes
    // On the last row the two buttons that lead forward are off; on the first row, below, the one
    // that leads back is.
    EXPECT_FALSE(form.recordbtn1()->nxtcmd->isEnabled());
    EXPECT_FALSE(form.recordbtn1()->lstcmd->isEnabled());
    QTest::mouseClick(form.recordbtn1()->fstcmd, Qt::LeftButton);
    EXPECT_FALSE(form.recordbtn1()->precmd->isEnabled());
    EXPECT_TRUE(form.recordbtn1()->nxtcmd->isEnabled());
    // Reaching either end is shown by the buttons alone, with no message.
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(FormWidgets, BothModeSwitchesOnRealWidgetsAndAnEditOnLeavingTheBox) {
    DeptWindow form(*ws);
    // Print is turned off before the first switch to see what the way back does with it: the
    // return to browse mode enables it rather than restoring this state.
    form.sltbtn1()->logic().setEnabled(SltBtn::Print, false);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    // The same button leads into edit mode and out of it, so its caption names the mode the next
    // press goes to.
    EXPECT_EQ(form.sltbtn1()->editcmd->text(), QStringLiteral("流覽(&B)"));
    EXPECT_TRUE(form.no->isEnabled());
    EXPECT_TRUE(form.name->isEnabled());
    // The edit button is missing from this list because it must stay enabled as the way back.
    for (QPushButton* b : {form.sltbtn1()->newcmd, form.sltbtn1()->delcmd, form.sltbtn1()->qrycmd,
                           form.sltbtn1()->prncmd, form.sltbtn1()->exitcmd}) {
        EXPECT_FALSE(b->isEnabled()) << S(b->objectName());
    }
    // Typing into the row: the change is in the table as the box is left.
    form.name->setFocus();
    form.name->setText(QStringLiteral("機械"));  // as typed with the input method
    // Leaving the box is what writes. setText alone only changes the text on screen, so the box
    // needs the focus first and has to lose it here.
    form.copies->setFocus();
    // The two characters take four bytes, so eight blanks fill the field to twelve.
    EXPECT_EQ(text::decodeBig5(dept->current().field(1)).value(), QStringLiteral("機械        "));

    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    // The caption comes back with the letter in brackets, not as "修改>&E" as it was when the form
    // opened.
    EXPECT_EQ(form.sltbtn1()->editcmd->text(), QStringLiteral("修改(&E)"));
    EXPECT_FALSE(form.no->isEnabled());
    // The search box's input is disabled along with the field boxes even though it is hidden.
    EXPECT_FALSE(form.box->input->isEnabled());
    EXPECT_TRUE(form.copies->isEnabled());
    EXPECT_TRUE(form.remark->isEnabled());
    EXPECT_TRUE(form.recordbtn1()->nxtcmd->isEnabled());
    EXPECT_TRUE(form.sltbtn1()->prncmd->isEnabled());  // disabled as the form opened
}

// In edit mode 新增, 刪除 and 離開 were disabled but drew their captions black, as an
// enabled button does: a disabled button keeps the style's disabled caption colour.
TEST_F(FormWidgets, DisabledGroupButtonsLookedEnabledInEditMode) {
    DeptWindow form(*ws);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    for (QPushButton* b : {form.sltbtn1()->newcmd, form.sltbtn1()->delcmd,
                           form.sltbtn1()->exitcmd}) {
        ASSERT_FALSE(b->isEnabled()) << S(b->objectName());
        // Asks for the disabled group by name, so the answer is the colour used while the button
        // is off, whatever its state now.
        const QColor shown = b->palette().color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_NE(shown, QColor(Qt::black)) << S(b->objectName());
        EXPECT_EQ(shown, QApplication::palette(b).color(QPalette::Disabled, QPalette::ButtonText))
            << S(b->objectName());
        // Its image is not the one it has enabled.
        const QImage disabled = b->grab().toImage();
        b->setEnabled(true);
        // The palette may be right while the drawing is not, so the button is also painted both
        // ways and the two pictures compared.
        EXPECT_NE(b->grab().toImage(), disabled) << S(b->objectName());
        // Puts back the state of edit mode before the switch below.
        b->setEnabled(false);
    }
    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    EXPECT_EQ(form.sltbtn1()->newcmd->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

// The search box squeezed every box of the department form and cut their text: the
// form's frame grows by the box instead, in the work area as on its own.
TEST_F(FormWidgets, TheSearchBoxSqueezedTheBoxesOfTheForm) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    // The subwindow takes the form over and the area owns the subwindow, so all of it is deleted
    // when area goes out of scope.
    auto* form = new DeptWindow(*ws);
    QMdiSubWindow* frame = area.addSubWindow(form);
    frame->adjustSize();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const int before = frame->height();
    QTest::mouseClick(form->sltbtn1()->qrycmd, Qt::LeftButton);
    // Layout changes are posted as events, so the new height is not there until they have been
    // handled.
    QApplication::processEvents();
    ASSERT_TRUE(form->box->isVisible());
    EXPECT_GT(frame->height(), before);
    for (QWidget* w : {static_cast<QWidget*>(form->no), static_cast<QWidget*>(form->name),
                       static_cast<QWidget*>(form->box->input)}) {
        // A box lower than its size hint would cut its text. Growing the frame is not enough by
        // itself, so each box is measured too.
        EXPECT_GE(w->height(), w->sizeHint().height()) << S(w->objectName());
    }
}

// What a box over each kind of field lets the person type.
TEST(FieldValidator, TakesWhatTheFieldHolds) {
    // Text is counted in Big5 bytes, not characters: "ab中" is 1+1+2 = 4 and just fits, one more
    // letter makes 5. A character that Big5 has no code for is refused however short the text.
    const engine::FieldDef text4 = engine::FieldDef::text(QStringLiteral("t"), 4);
    // Five wide with one decimal: "123456" is too long, a second point is wrong, and full-width
    // digits do not count as digits. A lone "-" is Intermediate, since a number may still follow
    // it.
    const engine::FieldDef number5 = engine::FieldDef::number(QStringLiteral("n"), 5, 1);
    const engine::FieldDef date = engine::FieldDef::date(QStringLiteral("d"));
    const engine::FieldDef logical = engine::FieldDef::logical(QStringLiteral("l"));
    const struct {
        const engine::FieldDef* def;
        const char16_t* typed;
        QValidator::State state;
    } cases[] = {
        {&text4, u"ab中", QValidator::Acceptable},   {&text4, u"ab中c", QValidator::Invalid},
        {&text4, u"€", QValidator::Acceptable},       {&text4, u"\U0001F600", QValidator::Invalid},
        {&number5, u"12.5", QValidator::Acceptable},  {&number5, u"-3", QValidator::Acceptable},
        {&number5, u"-", QValidator::Intermediate},   {&number5, u"1a", QValidator::Invalid},
        {&number5, u"1.2.3", QValidator::Invalid},    {&number5, u"123456", QValidator::Invalid},
        {&number5, u"１２", QValidator::Invalid},       {&date, u"115/12/26", QValidator::Acceptable},
        {&date, u"115-12-26", QValidator::Invalid},   {&date, u"115/12/\t26", QValidator::Invalid},
        {&logical, u"T", QValidator::Acceptable},     {&logical, u"n", QValidator::Acceptable},
        {&logical, u"X", QValidator::Invalid},        {&logical, u"TT", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        // validate takes both arguments by reference and may change them, so it needs variables,
        // fresh for each case.
        QString typed = QString::fromUtf16(c.typed);
        int pos = 0;
        // Made without a parent, so no widget will delete it and the unique_ptr has to.
        std::unique_ptr<QValidator> v(fieldValidator(*c.def, nullptr));
        EXPECT_EQ(v->validate(typed, pos), c.state) << S(typed);
    }
}

TEST_F(FormWidgets, NewAndDeleteThroughTheButtons) {
    DeptWindow form(*ws);
    QTest::mouseClick(form.sltbtn1()->newcmd, Qt::LeftButton);
    // Three rows were there, so the new blank one is record 4.
    EXPECT_EQ(dept->recno(), 4u);
    EXPECT_EQ(form.no->text(), QStringLiteral("   "));
    // A new row goes straight into edit mode, which is why the edit button is pressed next: delete
    // is only enabled in browse mode.
    EXPECT_TRUE(form.no->isEnabled());
    EXPECT_FALSE(form.sltbtn1()->newcmd->isEnabled());
    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);

    // The blank row comes first in code order; deleting it shows 101 again.
    ASSERT_TRUE(dept->first().ok());
    // Blanks sort before digits, so record 4 is now ahead of 101.
    ASSERT_EQ(dept->recno(), 4u);
    // Set before the press because the question is asked, and must be answered, while the click is
    // being handled.
    ui.answers = {Answer::Yes};
    QTest::mouseClick(form.sltbtn1()->delcmd, Qt::LeftButton);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("是否刪除此記錄？")});
    EXPECT_EQ(form.no->text(), QStringLiteral("101"));
}

TEST_F(FormWidgets, TheSearchBoxFindsAndHides) {
    DeptWindow form(*ws);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.sltbtn1()->qrycmd, Qt::LeftButton);
    EXPECT_TRUE(form.box->isVisible());
    EXPECT_TRUE(form.box->input->isEnabled());
    // Ready for typing at once, with no click into the box.
    EXPECT_TRUE(form.box->input->hasFocus());
    // Only the start of a code: "30" is enough to find 301.
    QTest::keyClicks(form.box->input, QStringLiteral("30"));
    QTest::mouseClick(form.box->startButton, Qt::LeftButton);
    EXPECT_EQ(code(), QStringLiteral("301"));
    EXPECT_EQ(form.no->text(), QStringLiteral("301"));
    // A search that finds its row also hides the box.
    EXPECT_FALSE(form.box->isVisible());
    // It keeps the last text typed.
    QTest::mouseClick(form.sltbtn1()->qrycmd, Qt::LeftButton);
    EXPECT_EQ(form.box->input->text(), QStringLiteral("30"));
    // The end button only has to close the box here; no search is started.
    QTest::mouseClick(form.box->endButton, Qt::LeftButton);
    EXPECT_FALSE(form.box->isVisible());
}

TEST_F(FormWidgets, PrintOpensTheExportAndExitClosesTheForm) {
    int opened = 0;
    // Takes the place of the export for as long as it is in scope, so the print press calls this
    // function instead. It must outlive the press, and opened must outlive it.
    ScopedExportRecorder recorder([&](engine::Workspace& w) {
        ++opened;
        // The export works on the current work area, so the form's table has to be the selected
        // one when it opens.
        EXPECT_EQ(w.current()->alias(), QStringLiteral("deptno"));
    });
    DeptWindow form(*ws);
    form.show();
    QTest::mouseClick(form.sltbtn1()->prncmd, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    QTest::mouseClick(form.sltbtn1()->exitcmd, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormWidgets, TheGridFormPicksRowsAndKeepsCheckBoxesClickableInBrowseMode) {
    BasForm1 form(*ws, QStringLiteral("deptno"));
    CursorGrid* grid =
        form.addGrid(QStringLiteral("deptno"),
                     {{QStringLiteral("dp_no"), QStringLiteral("代碼")},
                      {QStringLiteral("dp_name"), QStringLiteral("名稱")},
                      {QStringLiteral("dp_run"), QStringLiteral("開設"), GridColumn::Check}});
    // A box beside the grid shows the row picked in it.
    auto* name =
        new FieldEdit(*ws, QStringLiteral("deptno"), QStringLiteral("dp_name"), form.body());
    // The grid form has no move buttons and returns null here, so code shared by both kinds of
    // form must check before using them.
    EXPECT_EQ(form.recordbtn1(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // Picking a row moves the table's cursor, and the box beside the grid follows. Rows are in
    // code order, so row 2 is 301, which is record 1.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    EXPECT_EQ(code(), QStringLiteral("301"));
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("科301"));
    ASSERT_TRUE(dept->first().ok());
    // The cursor was moved behind the grid's back; refreshForm brings the current row to where the
    // cursor is.
    form.refreshForm();
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // Into edit mode and out again, so the flags checked below are those the switch back sets, not
    // those from opening.
    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    CursorModel* m = grid->model();
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(m->setData(m->index(1, 2), int(Qt::Unchecked), Qt::CheckStateRole));
    // goTo takes a record number, not a grid row: grid row 1 is 201, which is record 3.
    ASSERT_TRUE(dept->goTo(3).ok());
    EXPECT_FALSE(dept->current().logical(2));
}

TEST(GroupCaptions, TheAccessLetterInsideTheCaptionIsMarked) {
    const struct {
        const char* caption;
        char letter;
        const char* shown;
    } cases[] = {
        {"新增>A", 'A', "新增>&A"},   {"最後一筆>B", 'B', "最後一筆>&B"},
        {"流覽(B)", 'B', "流覽(&B)"}, {"a>A", 'A', "a>&A"},  // the last occurrence, either case
        {"R&D>D", 'D', "R&&D>&D"},                           // any other "&" shows as written
        {"離開", 'X', "離開(&X)"},                           // a letter not in the caption is added
    };
    for (const auto& c : cases) {
        // In "R&D>D" the last D gets the mark and the "&" already there is doubled, since Qt draws
        // "&&" as one "&".
        EXPECT_EQ(accessCaptionIn(QString::fromUtf8(c.caption), QChar::fromLatin1(c.letter)),
                  QString::fromUtf8(c.shown))
            << c.caption;
    }
}

TEST_F(FormWidgets, BrowseModeDisablesEveryKindThatTakesTypingAndNothingElse) {
    BasForm1 form(*ws, QStringLiteral("deptno"));
    QWidget* b = form.body();
    auto* text = new QLineEdit(b);
    auto* edit = new QPlainTextEdit(b);
    auto* combo = new QComboBox(b);
    combo->setEditable(true);  // its own line edit is a part of it
    auto* options = new QGroupBox(b);
    // Sits in the group box, not directly in the body, so the mode switch has to go down more than
    // one level to reach it.
    auto* option = new QRadioButton(QStringLiteral("男"), options);
    auto* list = new QListWidget(b);
    auto* spin = new QSpinBox(b);
    auto* check = new QCheckBox(b);
    auto* push = new QPushButton(QStringLiteral("填入"), b);
    auto* grid = new CursorGrid(*ws, QStringLiteral("deptno"), {}, b);
    for (QWidget* w : std::initializer_list<QWidget*>{text, edit, combo, options, list, spin, check,
                                                      push, grid}) {
        b->layout()->addWidget(w);
        // All start disabled, so whatever is enabled after the press was enabled by the switch.
        // Disabling the group box disables the option in it as well.
        w->setEnabled(false);
    }
    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    // Checks option in place of options: in Qt a child counts as enabled only if its parents are,
    // so this covers both.
    for (QWidget* w : std::initializer_list<QWidget*>{text, edit, combo, option, list, spin, check,
                                                      push, grid}) {
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    }
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);

    QTest::mouseClick(form.sltbtn1()->editcmd, Qt::LeftButton);
    for (QWidget* w : std::initializer_list<QWidget*>{text, edit, combo, option, list}) {
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    }
    // The group box stays enabled while the option in it is off: only the controls that take input
    // are disabled, not what holds them.
    for (QWidget* w : std::initializer_list<QWidget*>{spin, check, push, grid, options}) {
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    }
    // The spin box has a line edit inside it, which must not be taken for a text box of the form,
    // or the spin box could no longer be typed in.
    EXPECT_TRUE(spin->findChild<QLineEdit*>()->isEnabled());
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    // No columns were given, yet column 2 can be checked, as suits the logical field dp_run at
    // that position.
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsUserCheckable);
}

}  // namespace
}  // namespace lumhold::lib
