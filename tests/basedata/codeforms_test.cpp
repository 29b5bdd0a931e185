// The code table forms on a school's data folder: the phrase pickers' returned phrase
// after every way of moving, the department and cadre code forms' search boxes and the
// department browse window, the comment form's idle 查詢, the calendar's term filter,
// new week and fill from the first week, the print buttons reaching the export dialog,
// and deletions that touch no other table.
#include "basedata/codeforms.h"

#include "data/catalog.h"
#include "data/phrase.h"
#include "data/weekday.h"
#include "engine/table.h"
#include "lib/browse.h"
#include "lib/mirel_widgets.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "support/big5.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using lib::SltBtn;

// Converts to UTF-8, so the Chinese messages stay readable where gtest prints them.
std::string S(const QString& s) {
    return s.toStdString();
}

using lumhold::testsupport::big5;

// A phrase as stored: its Big5 bytes blank-filled to the field's width.
QByteArray stored(QStringView phrase) {
    // leftJustified pads but does not cut: a phrase longer than kPhraseWidth keeps its length and
    // would not equal a result of the field's width.
    return big5(phrase).leftJustified(data::phrase::kPhraseWidth, ' ');
}

// A school's data folder with every table of the catalog, a class of the term in the
// class table, and the code tables filled by each test.
class CodeForms : public ::testing::Test {
  protected:
    // The order counts: the session and the tables need the data folder, and the class row is
    // written to its file before the workspace is built. fill() opens the file itself and does not
    // go through ws_.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkdir(QStringLiteral("data")));
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        ASSERT_TRUE(data::createMissingTables(dataFolder()).ok());
        // An ASSERT that fails inside fill() leaves fill() alone; the caller goes on with whatever
        // rows were written.
        fill(u"class", {Row{{"cl_no", "15301111"}, {"cl_name", "mech"}}});
        ws_ = std::make_unique<engine::Workspace>(dataFolder());
    }

    QString dataFolder() const { return QDir(root_.path()).filePath(QStringLiteral("data")); }

    // Appends rows of text fields to a table of the catalog.
    using Row = std::map<std::string, QString>;
    // Takes text fields only, since the values go through setText as Big5; a table with numbers or
    // dates needs its own code, as addWeek has. Fields not named keep what blankRecord gave them.
    // The name must be one the catalog knows, because the result of findTable is used unchecked.
    void fill(QStringView table, std::vector<Row> rows) {
        auto t =
            engine::Table::open(QDir(dataFolder()).filePath(data::findTable(table)->fileName()));
        ASSERT_TRUE(t.ok()) << S(t.status().message());
        for (const auto& row : rows) {
            engine::Record r = (*t)->blankRecord();
            for (const auto& [field, value] : row) {
                ASSERT_TRUE(r.setText(QString::fromStdString(field), big5(value)).ok()) << field;
            }
            // Rows are appended in the order given, so on a new table the record number is the
            // row's place in the list, counted from 1.
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }

    // In code order the grid shows 服務認真 (01, record 2) at row 0, 熱心公益 (02, record 1) at row 1 and
    // 拾金不昧 (03, record 3) at row 2. The row numbers in the phrase tests rest on this.
    void fillPhrases(QStringView table) {
        // Stored out of code order: the form shows them by code.
        fill(table, {{{"au_no", "02"}, {"au_name", QStringLiteral("熱心公益")}},
                     {{"au_no", "01"}, {"au_name", QStringLiteral("服務認真")}},
                     {{"au_no", "03"}, {"au_name", QStringLiteral("拾金不昧")}}});
    }

    // Every table file of the data folder but `except`, with its bytes.
    std::map<QString, QByteArray> otherFiles(const QString& except) const {
        // Keyed by file name, so comparing two of these maps notices a file added or removed as
        // well as changed bytes. Just the .dbf of the name is left out: a file with the same base
        // name and another extension is still compared.
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(dataFolder()).entryList(QDir::Files)) {
            if (name.compare(except + QStringLiteral(".dbf"), Qt::CaseInsensitive) == 0) {
                continue;
            }
            QFile f(QDir(dataFolder()).filePath(name));
            // EXPECT and not ASSERT, because gtest's fatal checks can return only from a void
            // function.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[name] = f.readAll();
        }
        return files;
    }

    // The callers dereference the result unchecked, so a form or data::use must have opened the
    // table in ws_ first.
    Cursor* cursor(QStringView alias) const { return ws_->cursor(alias); }

    // Members are destroyed in reverse order: the scripted ui, the workspace, the session and last
    // the folder. The workspace is thus gone before its files are deleted.
    QTemporaryDir root_;
    std::unique_ptr<lib::ScopedSession> session_;
    std::unique_ptr<engine::Workspace> ws_;
    lib::ScopedScriptedUi ui_;
};

// --- the phrase pickers -----------------------------------------------------------------

TEST_F(CodeForms, PhrasePickersHandBackTheCurrentPhraseAfterEveryWayOfMoving) {
    // steps runs between showing the form and pressing 離開. expected is the bare phrase, which
    // stored() pads before the comparison.
    struct Case {
        const char* name;
        std::function<void(PhraseWindow&)> steps;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"exit at once: the first phrase in code order", [](PhraseWindow&) {},
         QStringLiteral("服務認真")},
        {"a row picked in the grid",
         [](PhraseWindow& f) { f.grid()->setCurrentIndex(f.grid()->model()->index(2, 1)); },
         QStringLiteral("拾金不昧")},
        {"a search that found a phrase",
         [](PhraseWindow& f) {
             // 查詢 opens the search box; the text is then set on its logic directly, so the input
             // mask of the widget plays no part here.
             f.frame().actions()->press(SltBtn::Query);
             f.searchBox()->logic().text = QStringLiteral("02");
             f.searchBox()->logic().pressStart();
         },
         QStringLiteral("熱心公益")},
        {"a search that found nothing keeps the phrase before",
         [](PhraseWindow& f) {
             // Moves off the first row beforehand. Had the failed search sent the cursor back to
             // the first phrase, the result would be 服務認真 and the case would fail.
             f.grid()->setCurrentIndex(f.grid()->model()->index(2, 0));
             f.frame().actions()->press(SltBtn::Query);
             f.searchBox()->logic().text = QStringLiteral("9");
             f.searchBox()->logic().pressStart();
         },
         QStringLiteral("拾金不昧")},
        {"the current phrase deleted: the next one",
         [](PhraseWindow& f) { f.frame().actions()->press(SltBtn::Delete); },
         QStringLiteral("熱心公益")},
        {"the last phrase deleted: the one before",
         [](PhraseWindow& f) {
             // Row 2 holds code 03, the last in order, so no next phrase exists after the deletion
             // and the cursor must fall back to 02. The case before deletes 01 and moves on to 02,
             // hence the same expected phrase from opposite directions.
             f.grid()->setCurrentIndex(f.grid()->model()->index(2, 0));
             f.frame().actions()->press(SltBtn::Delete);
         },
         QStringLiteral("熱心公益")},
        {"after edit mode and 流覽",
         [](PhraseWindow& f) {
             // The same button switches both ways: the first press enters edit mode, the second
             // returns to browse mode. The second is needed because 離開 is ignored while editing.
             f.frame().actions()->press(SltBtn::Edit);
             f.grid()->setCurrentIndex(f.grid()->model()->index(1, 0));
             f.frame().actions()->press(SltBtn::Edit);
         },
         QStringLiteral("熱心公益")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the three phrases afresh.
        ws_ = std::make_unique<engine::Workspace>(dataFolder());
        // The workspace has to let go of awph before its file is removed below. The form of the
        // round before is already destroyed, being local to the loop body, so nothing still uses
        // the old cursor.
        ws_.reset();
        // fillPhrases only appends, so without a new file the second case would start with six
        // rows and doubled codes, and the deletions of one case would show in the next.
        ASSERT_TRUE(QFile::remove(QDir(dataFolder()).filePath(QStringLiteral("awph.dbf"))));
        ASSERT_TRUE(data::createMissingTables(dataFolder()).ok());
        fillPhrases(u"awph");
        ws_ = std::make_unique<engine::Workspace>(dataFolder());
        std::unique_ptr<PhraseWindow> form = PhraseWindow::create(*ws_, PhraseKind::Reward);
        ASSERT_NE(form, nullptr);
        form->show();
        c.steps(*form);
        form->frame().actions()->press(SltBtn::Exit);
        EXPECT_FALSE(form->isVisible());
        // The result is read after 離開 has hidden the window: the form object still lives and keeps
        // the phrase.
        EXPECT_EQ(form->result(), stored(c.expected));
    }
    // ui_ belongs to the fixture and is not reset between cases, so the list covers the whole loop
    // in case order: one failed search, then the two deletions. The other cases must ask or report
    // nothing.
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{lib::mirel::notFoundText(QStringLiteral("9")),
                           lib::mirel::kDeleteQuestion, lib::mirel::kDeleteQuestion}));
}

TEST_F(CodeForms, PickingAPhraseRunsThePickerModalAndHandsBackItsPhrase) {
    fillPhrases(u"puph");
    bool shown = false;
    // Queued before pickPhrase is called, because that call does not return until the picker
    // closes. The lambda runs inside the picker's own event loop and is what closes it.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<PhraseWindow*>(QApplication::activeModalWidget());
        // A fallback for when activeModalWidget gives no PhraseWindow: the first visible one among
        // the top-level windows is taken. The test for a null picker makes the loop keep that
        // first find.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<PhraseWindow*>(w);
                picker == nullptr && p && p->isVisible()) {
                picker = p;
            }
        }
        // A failure here returns from the lambda alone, not from the test body.
        ASSERT_NE(picker, nullptr);
        // Recorded while the picker is open; once 離開 is pressed neither the visibility nor the
        // modality could be checked from outside.
        shown = picker->isVisible() && picker->windowModality() == Qt::ApplicationModal;
        picker->grid()->setCurrentIndex(picker->grid()->model()->index(1, 0));
        picker->frame().actions()->press(SltBtn::Exit);
    });
    // Row 1 was chosen in the lambda, which is code 02 in code order.
    EXPECT_EQ(pickPhrase(*ws_, PhraseKind::Punishment), stored(u"熱心公益"));
    EXPECT_TRUE(shown);
}

// Without rows there is no current phrase, yet the result keeps the full field width in blanks and
// is not an empty array, so a caller can store it as it stands.
TEST_F(CodeForms, PhrasePickerOfAnEmptyTableHandsBackBlanks) {
    std::unique_ptr<PhraseWindow> form = PhraseWindow::create(*ws_, PhraseKind::Punishment);
    ASSERT_NE(form, nullptr);
    form->frame().actions()->press(SltBtn::Exit);
    EXPECT_EQ(form->result(), QByteArray(data::phrase::kPhraseWidth, ' '));
}

// The mode goes from browse to edit (first 編輯 press), stays there through the ignored 離開, and
// returns to browse with the second press. Only then does 離開 hide the window.
TEST_F(CodeForms, PhrasePickerLeavesOnlyByItsExitButtonAndNotInEditMode) {
    fillPhrases(u"puph");
    std::unique_ptr<PhraseWindow> form = PhraseWindow::create(*ws_, PhraseKind::Punishment);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("懲罰片語視窗"));
    EXPECT_TRUE(form->titleLabel()->text().isEmpty());
    EXPECT_EQ(form->grid()->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("懲罰片語"));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    form->show();
    form->close();  // the close box, had the window one
    EXPECT_TRUE(form->isVisible());
    // The grid takes typing at once; after the return from edit mode it does not.
    const QModelIndex cell = form->grid()->model()->index(0, 1);
    // Column 1 holds the phrase; the same cell is asked again after the round trip through edit
    // mode, where the answer must have changed.
    EXPECT_TRUE(form->grid()->model()->flags(cell) & Qt::ItemIsEditable);
    form->frame().actions()->press(SltBtn::Edit);
    form->frame().actions()->press(SltBtn::Exit);
    EXPECT_TRUE(form->isVisible()) << "離開 works only in browse mode";
    form->frame().actions()->press(SltBtn::Edit);
    EXPECT_FALSE(form->grid()->model()->flags(cell) & Qt::ItemIsEditable);
    form->frame().actions()->press(SltBtn::Exit);
    EXPECT_FALSE(form->isVisible());
    // Neither the refused close nor the mode changes moved the cursor, so the first phrase in code
    // order is handed back.
    EXPECT_EQ(form->result(), stored(u"服務認真"));
}

TEST_F(CodeForms, PhraseNewRowEntersEditModeOnABlankPhrase) {
    fillPhrases(u"awph");
    std::unique_ptr<PhraseWindow> form = PhraseWindow::create(*ws_, PhraseKind::Reward);
    form->frame().actions()->press(SltBtn::New);
    // Mode 1 is edit mode and 0 is browse mode. The calendar differs: its 新增 leaves the mode at 0.
    EXPECT_EQ(form->frame().actions()->mode, 1);
    EXPECT_EQ(form->grid()->model()->rowCount(), 4);
    // The blank code sorts first.
    EXPECT_EQ(form->grid()->model()->currentRow(), 0);
    // Back to browse mode first, since 離開 has no effect during editing.
    form->frame().actions()->press(SltBtn::Edit);
    form->frame().actions()->press(SltBtn::Exit);
    EXPECT_EQ(form->result(), QByteArray(data::phrase::kPhraseWidth, ' '));
}

// --- the department form ----------------------------------------------------------------

TEST_F(CodeForms, DepartmentSearchBoxFindsByCodeAndSaysWhenNothingIs) {
    // Stored with 302 first, so opening on 機械科 shows that the form follows the code order and not
    // the record order.
    fill(u"deptno", {{{"dp_no", "302"}, {"dp_name", QStringLiteral("電機科")}},
                     {{"dp_no", "301"}, {"dp_name", QStringLiteral("機械科")}}});
    std::unique_ptr<DeptWindow> form = DeptWindow::create(*ws_);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().isEmpty());
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("科別代碼"));
    // Trimmed because the box shows the field with its trailing blanks.
    EXPECT_EQ(form->box(QStringLiteral("dp_name"))->text().trimmed(), QStringLiteral("機械科"));
    EXPECT_FALSE(form->box(QStringLiteral("dp_no"))->isEnabled());

    // One reference serves both searches: the logic belongs to the search box and is the same
    // object each time the box is opened.
    lib::QryFunc& box = form->searchBox()->logic();
    EXPECT_FALSE(box.visible);
    form->frame().actions()->press(SltBtn::Query);
    EXPECT_TRUE(box.visible);
    EXPECT_TRUE(box.inputEnabled);
    EXPECT_EQ(form->searchBox()->promptLabel->text(), QStringLiteral("請輸入您要查詢的科別代碼"));
    // In a Qt input mask ">" turns letters to upper case, each "x" is a place that may stay empty,
    // and "!" ends the case conversion. Three places match the three bytes of dp_no.
    EXPECT_EQ(form->searchBox()->input->inputMask(), QStringLiteral(">xxx!"));

    box.text = QStringLiteral("399");
    box.pressStart();
    // value(0) gives an empty string when there is no message, so a missing one fails the
    // comparison and does not index past the end.
    EXPECT_EQ(ui_.messageTexts().value(0), QStringLiteral("查不到您所輸入的資料<399>"));
    // The failed search leaves the form on 301, the department it showed before.
    EXPECT_EQ(form->box(QStringLiteral("dp_no"))->text(), QStringLiteral("301"));
    form->frame().actions()->press(SltBtn::Query);
    box.text = QStringLiteral("302");
    box.pressStart();
    EXPECT_EQ(form->box(QStringLiteral("dp_name"))->text().trimmed(), QStringLiteral("電機科"));
}

// The boxes took any amount of typing and the save then failed with the field's name
// ("欄位 dp_mark 最多 1 個位元組"): a box takes what its field holds, in Big5 bytes and in
// the kind of character, and a refusal names the box by its caption.
TEST_F(CodeForms, DepartmentBoxesTookAnyTypingAndNamedTheFieldInTheirRefusal) {
    fill(u"deptno", {{{"dp_no", "301"}, {"dp_name", QStringLiteral("機械科")}}});
    std::unique_ptr<DeptWindow> form = DeptWindow::create(*ws_);
    ASSERT_NE(form, nullptr);
    form->show();
    // The boxes store their text when they lose the focus, and focus events need an active window,
    // hence the wait below as well.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The typing has to happen in edit mode; in browse mode the boxes are disabled, as the code
    // box in the search test shows.
    form->frame().actions()->press(SltBtn::Edit);
    lib::FieldEdit* mark = form->box(QStringLiteral("dp_mark"));
    lib::FieldEdit* name = form->box(QStringLiteral("dp_name"));
    EXPECT_EQ(mark->caption(), QStringLiteral("記號"));
    EXPECT_EQ(name->caption(), QStringLiteral("名稱"));

    mark->setFocus();
    // With the old content selected the first key replaces it. dp_mark holds one byte, so X goes
    // in and Y and Z are dropped.
    mark->selectAll();
    QTest::keyClicks(mark, QStringLiteral("XYZ"));
    EXPECT_EQ(mark->text(), QStringLiteral("X"));
    name->setFocus();
    name->selectAll();
    for (QChar c : QStringLiteral("一二三四五六七八九十甲乙")) {  // 24 bytes for 20
        // As the input method hands each character over, past any validator.
        QInputMethodEvent typed;
        typed.setCommitString(QString(c));
        QApplication::sendEvent(name, &typed);
    }
    // Each character takes two bytes in Big5: ten of them fill the 20 bytes of dp_name, and 甲 and
    // 乙, the eleventh and twelfth, are refused.
    EXPECT_EQ(name->text(), QStringLiteral("一二三四五六七八九十"));
    QInputMethodEvent pasted;
    pasted.setCommitString(QStringLiteral("丙丁"));
    // Put at the start on purpose: a box that inserted first and cut the end afterwards would lose
    // 九十 in favour of 丙丁. In a full box it is the new text that must give way.
    name->setCursorPosition(0);
    QApplication::sendEvent(name, &pasted);
    EXPECT_EQ(name->text(), QStringLiteral("一二三四五六七八九十")) << "the text kept, the entry cut";
    // Text that does not fit is dropped in silence while typing; no message box may come up for
    // it.
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();
    mark->setFocus();  // the name box left: stored
    // No trimming is needed, as the ten characters fill the field exactly. dp_mark below was
    // stored earlier, when the focus went from its box to the name box.
    EXPECT_EQ(text::decodeBig5(cursor(u"deptno")->current().field(u"dp_name")).value(),
              QStringLiteral("一二三四五六七八九十"));
    EXPECT_EQ(cursor(u"deptno")->current().field(u"dp_mark"), QByteArrayView("X"));
}

TEST_F(CodeForms, DepartmentViewButtonBrowsesEveryDepartmentInBothModes) {
    fill(u"deptno", {Row{{"dp_no", "301"}}, Row{{"dp_no", "302"}}});
    std::unique_ptr<DeptWindow> form = DeptWindow::create(*ws_);
    int shown = 0;
    // Stands in for the browse window for as long as it lives: the lambda gets the cursor the form
    // passes and moves it as a person would.
    lib::ScopedBrowseRecorder browse([&](Cursor& c) {
        ++shown;
        EXPECT_EQ(c.alias().toLower(), QStringLiteral("deptno"));
        EXPECT_EQ(*c.count(), 2u);
        ASSERT_TRUE(c.last().ok());  // the person ends on the last department
    });
    EXPECT_TRUE(form->viewButton()->isEnabled());
    EXPECT_EQ(form->viewButton()->text(), QStringLiteral("看看(&V)"));
    form->viewButton()->click();
    // The browse and the form share the cursor, so after the lambda's move to the last department
    // the form has to redraw its boxes; it opened on 301.
    EXPECT_EQ(form->box(QStringLiteral("dp_no"))->text(), QStringLiteral("302"));
    form->frame().actions()->press(SltBtn::Edit);
    EXPECT_TRUE(form->viewButton()->isEnabled());
    form->viewButton()->click();
    // One call from browse mode and one from edit mode.
    EXPECT_EQ(shown, 2);
}

TEST_F(CodeForms, DepartmentAddedAndLeftBlankSortsFirst) {
    fill(u"deptno", {{{"dp_no", "301"}}});
    std::unique_ptr<DeptWindow> form = DeptWindow::create(*ws_);
    // 新增 adds the row at once, so leaving it untouched and going back to browse mode still keeps
    // it, with blank fields.
    form->frame().actions()->press(SltBtn::New);
    form->frame().actions()->press(SltBtn::Edit);  // 流覽
    Cursor* dept = cursor(u"deptno");
    ASSERT_TRUE(dept->first().ok());
    // A blank is 0x20 and the digit 3 is 0x33, so three blanks come before 301 in the code order.
    EXPECT_EQ(dept->current().field(u"dp_no"), QByteArrayView("   "));
    EXPECT_EQ(*dept->count(), 2u);
}

// --- the comment form and the cadre code forms --------------------------------------------

TEST_F(CodeForms, CommentFormQueryChangesNothing) {
    fill(u"comment", {{{"cm_no", "01"}, {"cm_txt", QStringLiteral("品學兼優")}},
                      {{"cm_no", "02"}, {"cm_txt", QStringLiteral("熱心服務")}}});
    std::unique_ptr<CommentWindow> form = CommentWindow::create(*ws_);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("導師評語代碼作業視窗"));
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("導師評語代碼作業"));
    // Starts from the second row, so that a 查詢 which jumped to the first would change the record
    // number.
    form->grid()->setCurrentIndex(form->grid()->model()->index(1, 0));
    const engine::RecNo before = cursor(u"comment")->recno();
    form->frame().actions()->press(SltBtn::Query);
    EXPECT_EQ(form->searchBox(), nullptr);
    EXPECT_EQ(cursor(u"comment")->recno(), before);
    EXPECT_EQ(form->frame().actions()->mode, 0);
    // Looks at the whole record of calls and not at message texts alone: the button must leave the
    // user interface entirely quiet.
    EXPECT_TRUE(ui_.calls.empty());
    form->show();
    form->close();
    EXPECT_FALSE(form->isVisible()) << "the comment form can be closed";
}

TEST_F(CodeForms, CadreCodeFormsSearchOneUpperCaseCode) {
    fill(u"stutask", {{{"tk_no", "2"}, {"tk_name", QStringLiteral("副班長")}},
                      {{"tk_no", "A"}, {"tk_name", QStringLiteral("風紀股長")}}});
    fill(u"grptask", {{{"grp_no", "1"}, {"grp_name", QStringLiteral("社長")}}});
    // Both kinds are the same window class over different tables, so everything but the title must
    // come out alike.
    for (auto kind : {CadreCodeWindow::Kind::Class, CadreCodeWindow::Kind::Club}) {
        std::unique_ptr<CadreCodeWindow> form = CadreCodeWindow::create(*ws_, kind);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), kind == CadreCodeWindow::Kind::Class
                                           ? QStringLiteral("班級幹部片語視窗")
                                           : QStringLiteral("社團幹部片語視窗"));
        EXPECT_EQ(form->grid()->model()->headerData(1, Qt::Horizontal).toString(),
                  QStringLiteral("幹部名稱"));
        EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
        form->show();
        form->close();
        // Unlike the comment form, this one ignores close(); 離開 below hides it.
        EXPECT_TRUE(form->isVisible());
        form->frame().actions()->press(SltBtn::Query);
        EXPECT_EQ(form->searchBox()->promptLabel->text(),
                  QStringLiteral("請輸入您要查詢代碼的資料"));
        EXPECT_EQ(form->searchBox()->input->inputMask(), QStringLiteral(">x!"));
        // Pressed with the search box still open: 查詢 does not leave browse mode, so 離開 works.
        form->frame().actions()->press(SltBtn::Exit);
        EXPECT_FALSE(form->isVisible());
    }
    std::unique_ptr<CadreCodeWindow> form =
        CadreCodeWindow::create(*ws_, CadreCodeWindow::Kind::Class);
    form->frame().actions()->press(SltBtn::Query);
    // What the box's mask leaves of a typed "a".
    form->searchBox()->input->setText(QStringLiteral("a"));
    EXPECT_EQ(form->searchBox()->input->text(), QStringLiteral("A"));
    form->searchBox()->logic().text = form->searchBox()->input->text();
    form->searchBox()->logic().pressStart();
    // Digits sort before letters (0x32 for 2, 0x41 for A), so the code A is row 1.
    EXPECT_EQ(form->grid()->model()->currentRow(), 1);
    form->frame().actions()->press(SltBtn::Query);
    form->searchBox()->logic().text = QStringLiteral("Z");
    form->searchBox()->logic().pressStart();
    // One message in all: the searches opened in the loop above were never started, and the search
    // for A succeeded.
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("查不到您所輸入的資料<Z>")});
    EXPECT_EQ(form->grid()->model()->currentRow(), 1);
}

// --- every code form: print and delete ----------------------------------------------------

TEST_F(CodeForms, PrintOpensTheExportDialogOverTheFormsTableAndDeleteTouchesNoOtherTable) {
    // Each table gets at least two rows, so the later deletion leaves one behind and the count can
    // fall without reaching zero.
    fillPhrases(u"awph");
    fillPhrases(u"puph");
    fill(u"deptno", {Row{{"dp_no", "301"}}, Row{{"dp_no", "302"}}});
    fill(u"comment", {Row{{"cm_no", "01"}}, Row{{"cm_no", "02"}}});
    fill(u"stutask", {Row{{"tk_no", "1"}}, Row{{"tk_no", "2"}}});
    fill(u"grptask", {Row{{"grp_no", "1"}}, Row{{"grp_no", "2"}}});
    {
        // Written by hand because w_ul is a number and fill() stores text only. Year 15 and
        // semester 1 are the term of the fixture's session, so the calendar's filter shows both
        // weeks.
        auto t = engine::Table::open(QDir(dataFolder()).filePath(QStringLiteral("weekday.dbf")));
        for (const char* week : {"01", "02"}) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(u"w_year", "15").ok());
            ASSERT_TRUE(r.setNumber(u"w_ul", 1).ok());
            ASSERT_TRUE(r.setText(u"w_order", week).ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }
    struct Case {
        QString table;
        // Called inside the loop, so each form is created on its turn and destroyed before the
        // next one opens.
        std::function<std::unique_ptr<lib::MirelForm>()> open;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("deptno"), [&] { return DeptWindow::create(*ws_); }},
        {QStringLiteral("awph"), [&] { return PhraseWindow::create(*ws_, PhraseKind::Reward); }},
        {QStringLiteral("puph"),
         [&] { return PhraseWindow::create(*ws_, PhraseKind::Punishment); }},
        {QStringLiteral("comment"), [&] { return CommentWindow::create(*ws_); }},
        {QStringLiteral("weekday"), [&] { return CalendarWindow::create(*ws_); }},
        {QStringLiteral("stutask"),
         [&] { return CadreCodeWindow::create(*ws_, CadreCodeWindow::Kind::Class); }},
        {QStringLiteral("grptask"),
         [&] { return CadreCodeWindow::create(*ws_, CadreCodeWindow::Kind::Club); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.table));
        std::unique_ptr<lib::MirelForm> form = c.open();
        ASSERT_NE(form, nullptr);
        // Opening the form may already leave its table current. With class selected in between,
        // the export sees the right table only if 列印 selects it itself.
        ASSERT_TRUE(data::use(*ws_, u"class").ok());  // another table current when 列印 is pressed
        QString exported;
        {
            // The recorder takes the place of the export dialog and notes which table is current
            // at that moment; the block ends it before the deletion.
            lib::ScopedExportRecorder recorder(
                [&](engine::Workspace& ws) { exported = ws.current()->alias(); });
            form->frame().actions()->press(SltBtn::Print);
        }
        EXPECT_EQ(exported.toLower(), c.table);

        // Taken again in each round, so the deletions of earlier rounds are part of the starting
        // state and do not count as changes.
        const std::map<QString, QByteArray> before = otherFiles(c.table);
        Cursor* t = cursor(c.table);
        const std::size_t rows = *t->count();
        // Queued for the question the deletion asks; it is added after printing so that nothing
        // before it can use it up.
        ui_.answers.push_back(lib::Answer::Yes);
        form->frame().actions()->press(SltBtn::Delete);
        EXPECT_EQ(*t->count(), rows - 1);
        EXPECT_EQ(otherFiles(c.table), before);
    }
}

// --- the school calendar ------------------------------------------------------------------

class Calendar : public CodeForms {
  protected:
    // A week of a term: year, semester, week and its Monday (the other days follow).
    void addWeek(const char* year, int ul, const char* week, QDate monday, bool saturday = true) {
        // Goes to the file through its own Table, past ws_, as fill() does; the tests open or
        // reopen the calendar after calling it.
        auto t = engine::Table::open(QDir(dataFolder()).filePath(QStringLiteral("weekday.dbf")));
        ASSERT_TRUE(t.ok());
        engine::Record r = (*t)->blankRecord();
        ASSERT_TRUE(r.setText(u"w_year", year).ok());
        ASSERT_TRUE(r.setNumber(u"w_ul", ul).ok());
        ASSERT_TRUE(r.setText(u"w_order", week).ok());
        // Day d falls d - 1 days after Monday: 1 is Monday itself, 6 is Saturday. Without saturday
        // the sixth date stays blank, which makes the week incomplete for the fill.
        for (int d = 1; d <= (saturday ? 6 : 5); ++d) {
            ASSERT_TRUE(r.setDate(data::weekday::dateField(d), monday.addDays(d - 1)).ok());
        }
        ASSERT_TRUE((*t)->append(r).ok());
    }

    // The week's row of the term ("01" ...): Monday and Saturday as ROC dates.
    std::pair<QString, QString> week(const char* year, int ul, int w) {
        Cursor* c = cursor(u"weekday");
        // Needed to find weeks of another term, which the form's filter hides. The cursor is the
        // one the form uses, so the filter is gone afterwards as well: the tests check the grid's
        // row count before they call week().
        c->clearFilter();
        auto found =
            c->seek(data::weekday::weekKey(QString::fromLatin1(year), QString::number(ul), w));
        if (!found.ok() || !*found) {
            // Two empty strings mean that the week has no row; the tests compare with an empty
            // pair to show that nothing was added.
            return {};
        }
        const engine::RecordView r = c->current();
        return {text::dateDisplayText(*r.date(c->fieldIndex(u"w_date1"))),
                text::dateDisplayText(*r.date(c->fieldIndex(u"w_date6")))};
    }

    std::unique_ptr<CalendarWindow> open(int year, int semester) {
        // A copy of the running session with just the term changed, so the root folder stays the
        // same. The year is passed in full (115) while the table stores two digits (15).
        lib::Session s = lib::session();
        s.term = *lib::makeTermKeys(year, semester, 1);
        // Ends the old scope before the new one begins. Assigning straight away would build the
        // new ScopedSession first and destroy the old one after it, which is not the order of
        // nested scopes.
        session_.reset();
        session_ = std::make_unique<lib::ScopedSession>(s);
        return CalendarWindow::create(*ws_);
    }
};

TEST_F(Calendar, FillFromWeekOneAcrossTheNewYear) {
    addWeek("89", 1, "01", QDate(2000, 9, 4));
    std::unique_ptr<CalendarWindow> form = open(89, 1);
    ASSERT_NE(form, nullptr);
    form->fillButton()->click();
    EXPECT_TRUE(ui_.calls.empty());
    // Week 01 was there and 23 were added, up to week 24.
    EXPECT_EQ(form->grid()->model()->rowCount(), 24);
    EXPECT_EQ(week("89", 1, 2),
              (std::pair(QStringLiteral("89/09/11"), QStringLiteral("89/09/16"))));
    // Week n starts 7 * (n - 1) days after week 1: for 24 that is 161 days after 2000-09-04, or
    // 2001-02-12. The ROC year is the Gregorian year less 1911, so it turns from 89 to 90 on the
    // way.
    EXPECT_EQ(week("89", 1, 24),
              (std::pair(QStringLiteral("90/02/12"), QStringLiteral("90/02/17"))));
}

TEST_F(Calendar, FillFromALaterFirstWeekOfATermThatStartsMidWeekAcrossAMonthEnd) {
    // School starts on Wednesday 115/09/02; its first week (numbered 03) runs from
    // Monday 08/31 to Saturday 09/05.
    addWeek("15", 1, "03", QDate(2026, 8, 31));
    addWeek("15", 2, "01", QDate(2027, 2, 15));  // another term's week
    std::unique_ptr<CalendarWindow> form = open(115, 1);
    form->fill();
    // The fill starts at the first week present and ends at number 24: weeks 03 to 24 are 22 rows.
    // Weeks 01 and 02 are not made up, as the next check shows.
    EXPECT_EQ(form->grid()->model()->rowCount(), 22);
    EXPECT_EQ(week("15", 1, 1), (std::pair<QString, QString>()));
    EXPECT_EQ(week("15", 1, 3),
              (std::pair(QStringLiteral("115/08/31"), QStringLiteral("115/09/05"))));
    EXPECT_EQ(week("15", 1, 4),
              (std::pair(QStringLiteral("115/09/07"), QStringLiteral("115/09/12"))));
    EXPECT_EQ(week("15", 1, 9),
              (std::pair(QStringLiteral("115/10/12"), QStringLiteral("115/10/17"))));
    // Counted from week 03: 21 weeks, or 147 days, after 2026-08-31 is 2027-01-25.
    EXPECT_EQ(week("15", 1, 24),
              (std::pair(QStringLiteral("116/01/25"), QStringLiteral("116/01/30"))));
    // Every date of week 07, Monday to Saturday, crossing into October.
    Cursor* c = cursor(u"weekday");
    // The key is year, semester and two-digit week put together: 15, 1, 07. Four weeks after 08/31
    // is Monday 09/28, so its Saturday is 10/03.
    ASSERT_TRUE(*c->seek("15107"));
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(*c->current().date(c->fieldIndex(data::weekday::dateField(d))),
                  QDate(2026, 9, 28).addDays(d - 1))
            << d;
    }
    EXPECT_EQ(week("15", 2, 1),
              (std::pair(QStringLiteral("116/02/15"), QStringLiteral("116/02/20"))));
    // The other semester keeps its single week: the fill adds rows for the form's term and no
    // other.
    EXPECT_EQ(week("15", 2, 2), (std::pair<QString, QString>()));
}

TEST_F(Calendar, FillRefusesATermWithoutWeeksOrWithAnIncompleteFirstWeek) {
    std::unique_ptr<CalendarWindow> form = open(115, 1);
    form->fill();
    EXPECT_EQ(ui_.messages(),
              (std::vector<lib::Message>{{QStringLiteral("訊息視窗"), lib::Icon::Stop,
                                          lib::Buttons::Ok, QStringLiteral("請先新增一週資料")}}));
    // Monday to Friday are set and Saturday is blank. The fill needs all six dates, because the
    // later weeks are derived from them.
    addWeek("15", 1, "01", QDate(2026, 8, 31), /*saturday=*/false);
    form = open(115, 1);
    form->fill();
    // The second message of the list, since ui_ still holds the one from the fill without weeks.
    EXPECT_EQ(ui_.messageTexts().value(1), QStringLiteral("請先新補齊第一週的日期資料"));
    // The refusal comes before anything is written: just the incomplete week is there.
    EXPECT_EQ(form->grid()->model()->rowCount(), 1);
}

TEST_F(Calendar, FillTwiceGivesNoWeekASecondRowAndKeepsItsMarks) {
    addWeek("15", 1, "01", QDate(2026, 8, 24));
    std::unique_ptr<CalendarWindow> form = open(115, 1);
    form->fill();
    Cursor* c = cursor(u"weekday");
    ASSERT_TRUE(*c->seek("15110"));
    // A mark set by hand on week 10 between the two fills; the second may replace the dates of
    // that row but not this field.
    ASSERT_TRUE(c->replaceLogical(u"w_rest", true).ok());
    // The first week corrected by a week, then filled again.
    ASSERT_TRUE(*c->seek("15101"));
    for (int d = 1; d <= 6; ++d) {
        ASSERT_TRUE(
            c->replaceDate(data::weekday::dateField(d), QDate(2026, 8, 31).addDays(d - 1)).ok());
    }
    form->fill();
    EXPECT_TRUE(ui_.calls.empty());
    c->clearFilter();
    // Counted without the filter, so a doubled row would show whatever term it carried. Appending
    // again would give 47 rows.
    EXPECT_EQ(*c->count(), 24u);
    // One week after the corrected Monday 08/31. The first fill had put 08/31 here, so 09/07 shows
    // that the dates of existing rows are written again.
    EXPECT_EQ(week("15", 1, 2),
              (std::pair(QStringLiteral("115/09/07"), QStringLiteral("115/09/12"))));
    // week() above moved the cursor to week 02, so week 10 has to be found again.
    ASSERT_TRUE(*c->seek("15110"));
    EXPECT_TRUE(c->current().logical(c->fieldIndex(u"w_rest")));
}

// A date the calendar could not take was refused naming the field ("w_date1"): the
// refusal names the column by its heading.
TEST_F(Calendar, ARefusedDateNamedTheFieldNotTheColumn) {
    addWeek("15", 1, "01", QDate(2026, 8, 31));
    std::unique_ptr<CalendarWindow> form = open(115, 1);
    form->frame().actions()->press(SltBtn::Edit);
    QAbstractItemModel* m = form->grid()->model();
    ASSERT_EQ(m->rowCount(), 1);
    // Column 3 is Monday, after year, semester and week. Month 13 does not exist, so setData must
    // return false and report it.
    EXPECT_FALSE(m->setData(m->index(0, 3), QStringLiteral("115/13/01")));
    // ASSERT, because the checks below index the first message.
    ASSERT_EQ(ui_.messageTexts().size(), 1);
    EXPECT_TRUE(ui_.messageTexts()[0].startsWith(QStringLiteral("「星期一」的日期不正確")))
        << ui_.messageTexts()[0].toStdString();
    EXPECT_FALSE(ui_.messageTexts()[0].contains(QStringLiteral("w_date")));
}

// The calendar showed only two weekdays until it was maximised: at its opening size
// every column is in view, each date whole.
TEST_F(Calendar, ShowedOnlyTwoWeekdaysAtItsOpeningSize) {
    addWeek("15", 1, "01", QDate(2026, 8, 31));
    std::unique_ptr<CalendarWindow> form = open(115, 1);
    // Takes the size the form itself asks for, so the checks measure its layout and not a size
    // given by the test.
    form->adjustSize();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTableView* grid = form->grid();
    // A scroll bar whose maximum is 0 has nothing to scroll, which means that all columns fit in
    // the view.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "a column out of view";
    const int dateWidth = grid->fontMetrics().horizontalAdvance(QStringLiteral("115/08/31"));
    // Columns 3 to 8 are Monday to Saturday. Each must be as wide as a full nine-character date in
    // the grid's own font, so the check holds for any font size.
    for (int c = 3; c <= 8; ++c) {
        EXPECT_GE(grid->columnWidth(c), dateWidth) << c;
        EXPECT_FALSE(grid->isColumnHidden(c));
    }
    // The viewport leaves out the heading row, so this is room for ten weeks of data.
    EXPECT_GE(grid->viewport()->height(), 10 * grid->verticalHeader()->defaultSectionSize());
}

TEST_F(Calendar, ShowsOnlyTheTermAndAddsItsWeeksInBrowseMode) {
    // One week shares the year and the other the semester with the term 115/1; a filter that
    // tested just one of the two would let a row through.
    addWeek("15", 2, "01", QDate(2027, 2, 15));
    addWeek("14", 1, "01", QDate(2025, 9, 1));
    std::unique_ptr<CalendarWindow> form = open(115, 1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("行事曆設定視窗"));
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("行事曆設定"));
    EXPECT_EQ(form->fillButton()->toolTip(), QStringLiteral("會自動排滿24週的資料哦!"));
    EXPECT_EQ(form->grid()->model()->rowCount(), 0);
    EXPECT_FALSE(form->grid()->isEnabled());
    EXPECT_FALSE(form->frame().actions()->button(SltBtn::Query).enabled);

    form->frame().actions()->press(SltBtn::New);
    // The row is added without leaving browse mode, unlike in the phrase and department forms.
    EXPECT_EQ(form->frame().actions()->mode, 0);
    ASSERT_EQ(form->grid()->model()->rowCount(), 1);
    Cursor* c = cursor(u"weekday");
    // The new row carries the year and semester of the term from the start; blank ones would fail
    // the form's filter and the row would vanish from the grid.
    EXPECT_EQ(c->current().field(u"w_year"), QByteArrayView("15"));
    EXPECT_EQ(*c->current().number(c->fieldIndex(u"w_ul")), 1.0);
    EXPECT_FALSE(form->grid()->model()->flags(form->grid()->model()->index(0, 2)) &
                 Qt::ItemIsEditable);

    // In edit mode a week typed as "7" is stored as "07", where the readers find it.
    form->frame().actions()->press(SltBtn::Edit);
    EXPECT_TRUE(form->grid()->isEnabled());
    lib::CursorModel* m = form->grid()->model();
    EXPECT_TRUE(m->setData(m->index(0, 2), QStringLiteral("7")));
    EXPECT_TRUE(m->setData(m->index(0, 3), QStringLiteral("115/10/12")));
    form->frame().actions()->press(SltBtn::Edit);
    EXPECT_TRUE(form->frame().actions()->button(SltBtn::Query).enabled);
    // weekKey builds the key with 07, so the row is found only if the typed 7 was padded when
    // stored. Only the Monday is compared, as no Saturday was typed.
    EXPECT_EQ(week("15", 1, 7).first, QStringLiteral("115/10/12"));
    EXPECT_EQ(week("15", 2, 1).first, QStringLiteral("116/02/15"));
    EXPECT_TRUE(ui_.calls.empty()) << S(ui_.messageTexts().join('\n'));
}

TEST_F(Calendar, SemesterOptionButtonsTakeAClickOnlyInEditMode) {
    addWeek("15", 1, "01", QDate(2026, 8, 31));
    std::unique_ptr<CalendarWindow> form = open(115, 1);
    form->resize(1200, 400);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    lib::CursorGrid* grid = form->grid();
    // Clicks four pixels inside the left or right edge of the semester cell, where its two options
    // lie. The rectangle is asked for at each call, so a changed layout does not make the point
    // stale.
    const auto clickHalf = [&](bool right) {
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        const QPoint at(right ? cell.right() - 4 : cell.left() + 4, cell.center().y());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    };
    Cursor* c = cursor(u"weekday");
    clickHalf(true);  // browse mode: the grid is disabled
    EXPECT_EQ(*c->current().number(c->fieldIndex(u"w_ul")), 1.0);
    form->frame().actions()->press(SltBtn::Edit);
    clickHalf(true);
    // Semester 2 takes the week out of the form's term, so the cursor may no longer stand on it.
    // It is fetched by record number, being the first row of the table.
    ASSERT_TRUE(c->goTo(1).ok());
    EXPECT_EQ(*c->current().number(c->fieldIndex(u"w_ul")), 2.0) << "下 stores 2";
}

TEST(WeekNumbers, PaddedToTwoDigits) {
    const std::pair<const char*, const char*> cases[] = {{"1", "01"}, {" 7", "07"}, {"7 ", "07"},
                                                         {"", "00"},  {"  ", "00"}, {"12", "12"}};
    // Blanks on either side are dropped before the padding, and an empty entry becomes 00 and does
    // not stay blank.
    for (auto [typed, stored] : cases) {
        EXPECT_EQ(data::weekday::padWeek(QString::fromLatin1(typed)), QString::fromLatin1(stored))
            << typed;
    }
    // Year 15, semester 1 and week 3 padded to 03 join without separators; the fixed widths keep
    // the parts apart.
    EXPECT_EQ(data::weekday::weekKey(QStringLiteral("15"), QStringLiteral("1"), 3), "15103");
}

}  // namespace
}  // namespace lumhold::basedata
