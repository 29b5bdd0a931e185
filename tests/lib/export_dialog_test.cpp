// The export dialog `output` and the browse window as the person meets them: every
// control with its caption, tooltip and default; the buttons driving the export; the
// grid over a cursor showing what its filter and order let through, following the
// cursor's record and writing a changed cell through it.
#include "lib/export_dialog.h"

#include "lib/browse.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "support/big5.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace lumhold::lib {
namespace {

using engine::FieldDef;
using engine::RecNo;
using text::Result;

std::string S(const QString& s) {
    return s.toStdString();
}

using lumhold::testsupport::big5;

// A suite root whose data folder holds `deptno` (four departments, one deleted), open
// in the workspace in descending number order without 302, current, on 303.
class DialogAndBrowse : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("data")));
        {
            // The inner scope ends the life of this Table before the workspace opens the same
            // file.
            auto made = engine::Table::create(root + QStringLiteral("/data/deptno.dbf"),
                                              {FieldDef::text(QStringLiteral("d_no"), 3),
                                               FieldDef::text(QStringLiteral("d_name"), 6),
                                               FieldDef::number(QStringLiteral("d_count"), 3, 0),
                                               FieldDef::date(QStringLiteral("d_since")),
                                               FieldDef::logical(QStringLiteral("d_open")),
                                               FieldDef::memo(QStringLiteral("d_note"))});
            ASSERT_TRUE(made.ok()) << S(made.status().toString());
            const struct {
                const char *no, *name;
                bool deleted;
            } rows[] = {{"301", "資訊科", false},
                        {"302", "電子科", false},
                        {"303", "機械科", false},
                        {"304", "廢科", true},
                        {"305", "汽車科", false}};
            for (const auto& r : rows) {
                engine::Record rec = (*made)->blankRecord();
                ASSERT_TRUE(rec.setText(0, r.no).ok());
                // Names are stored as Big5, two bytes to a Chinese character, so the field width
                // of 6 holds exactly three characters such as 資訊科.
                ASSERT_TRUE(rec.setText(1, big5(r.name)).ok());
                ASSERT_TRUE(rec.setNumber(2, 12).ok());
                ASSERT_TRUE(rec.setDate(3, QDate(2026, 3, 15)).ok());
                ASSERT_TRUE(rec.setLogical(4, true).ok());
                Result<RecNo> n = (*made)->append(rec);
                ASSERT_TRUE(n.ok());
                if (r.deleted) {
                    // Deleting only marks the record: 304 keeps its place as record 4, and 305 is
                    // therefore record 5.
                    ASSERT_TRUE((*made)->setDeleted(*n, true).ok());
                }
            }
        }
        workspace = std::make_unique<engine::Workspace>(root + QStringLiteral("/data"));
        engine::TagDef down =
            engine::TagDef::on(QStringLiteral("d_no_down"), {QStringLiteral("d_no")});
        // Must be set before the tag is handed to use() below, which receives its own list of
        // definitions.
        down.descending = true;
        Result<engine::Cursor*> used =
            workspace->use(QStringLiteral("deptno.dbf"), QStringLiteral("deptno"), {down});
        ASSERT_TRUE(used.ok()) << S(used.status().toString());
        form = *used;
        ASSERT_TRUE(form->setOrder(QStringLiteral("d_no_down")).ok());
        // Hides record 2. With record 4 deleted and the numbers descending, the form shows records
        // 5, 3, 1; the tests below expect this list.
        form->setFilter(
            [](const engine::RecordView& r) { return r.field(0) != QByteArrayView("302"); });
        // goTo takes a record number. Record 3 is the middle one of 5, 3, 1, so a browse window
        // opens on row 1.
        ASSERT_TRUE(form->goTo(3).ok());
        places = exportPlacesFor(root);
    }

    // Declared first so that it is destroyed last, after the workspace that has files open in it.
    QTemporaryDir tmp;
    QString root;
    std::unique_ptr<engine::Workspace> workspace;
    // Points to the cursor got from the workspace, and serves to check that the form's table is
    // current again after a browse.
    engine::Cursor* form = nullptr;
    ExportPlaces places;
    ScopedScriptedUi scripted;
};

TEST_F(DialogAndBrowse, TheDialogOpensWithEveryControlCaptionTooltipAndDefault) {
    // The dialog is not shown here, so these values come from its construction alone.
    OutputDialog dialog(*workspace, places);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("output"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("檔案輸出格式視窗"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.targetLabel->text(), QStringLiteral("[輸出檔名]"));
    EXPECT_EQ(dialog.sourceLabel->text(), QStringLiteral("[來源]"));
    EXPECT_EQ(dialog.df->objectName(), QStringLiteral("df"));
    EXPECT_EQ(dialog.sf->objectName(), QStringLiteral("sf"));
    EXPECT_EQ(dialog.df->text(), root + QStringLiteral("/DATA1"));
    EXPECT_EQ(dialog.sf->text(), QString());
    const struct {
        QWidget* control;
        const char* tip;
    } tips[] = {{dialog.df, "來源檔案路徑名稱"},
                {dialog.sf, "來源檔案路徑名稱"},
                {dialog.openSourceButton, "開啟來源檔案"},
                {dialog.startButton, "開始執行合併檔案"},
                {dialog.endButton, "結束目前工作回到建檔工作"}};
    for (const auto& t : tips) {
        EXPECT_EQ(t.control->toolTip(), QString::fromUtf8(t.tip)) << t.tip;
    }
    EXPECT_EQ(dialog.startButton->text(), QStringLiteral("開始轉出(&T)"));
    EXPECT_EQ(dialog.endButton->text(), QStringLiteral("結束作業(&X)"));
    EXPECT_TRUE(dialog.openSourceButton->text().isEmpty());
    EXPECT_EQ(dialog.dbaseOption->text(), QStringLiteral("資料庫格式"));
    EXPECT_EQ(dialog.excelOption->text(), QStringLiteral("MS-EXCEL"));
    EXPECT_EQ(dialog.textOption->text(), QStringLiteral("純文字檔"));
    EXPECT_TRUE(dialog.dbaseOption->isChecked());
    EXPECT_EQ(dialog.kind(), ExportKind::Dbase);
    EXPECT_TRUE(dialog.explanation->text().startsWith(QStringLiteral("本功能會依<輸出檔名>")));
    // There is no result to report until an export has been run.
    EXPECT_FALSE(dialog.lastEnd().has_value());
}

TEST_F(DialogAndBrowse, TheButtonsRunTheExportAndTheDialogStaysForAnother) {
    // Records the browses asked for, with alias and visible records, and has to be in place before
    // the first click.
    ScopedBrowseRecorder browsed;
    OutputDialog dialog(*workspace, places);
    // Shown so that isVisible() after the export proves the dialog stayed open.
    dialog.show();
    dialog.textOption->setChecked(true);
    EXPECT_EQ(dialog.kind(), ExportKind::Text);
    // The blanks are trimmed and the extension of the chosen kind is added, so " first " is
    // written as first.txt in the suite root.
    dialog.df->setText(QStringLiteral(" first "));
    QTest::mouseClick(dialog.startButton, Qt::LeftButton);
    EXPECT_EQ(dialog.lastEnd(), ExportEnd::Exported);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/first.txt")));
    ASSERT_EQ(browsed.shown.size(), 1u);
    // With an empty source box the form's own table is browsed, under its filter and in its
    // descending order.
    EXPECT_EQ(browsed.shown[0].records, (std::vector<RecNo>{5, 3, 1}));
    EXPECT_TRUE(dialog.isVisible());

    // The picture button: the file dialog puts the chosen path into the source box,
    // the table is browsed and closed again; a cancel empties the box.
    scripted.files = {root + QStringLiteral("/data/deptno.dbf"), std::nullopt};
    // Uses up the first scripted answer, the path; the second click gets the other one, a cancel.
    QTest::mouseClick(dialog.openSourceButton, Qt::LeftButton);
    EXPECT_EQ(dialog.sf->text(), root + QStringLiteral("/data/deptno.dbf"));
    ASSERT_EQ(browsed.shown.size(), 2u);
    // The form already holds the alias deptno, so the second opening of the file gets a suffix.
    EXPECT_EQ(browsed.shown[1].alias, QStringLiteral("deptno_2"));
    // This opening has neither the form's filter nor its order: 302 is back, the rows stand as
    // stored, and only the deleted record 4 is missing.
    EXPECT_EQ(browsed.shown[1].records, (std::vector<RecNo>{1, 2, 3, 5}));
    // An export with an empty source box works on the current table, so browsing another one has
    // to give the form's table back.
    EXPECT_EQ(workspace->current(), form);
    QTest::mouseClick(dialog.openSourceButton, Qt::LeftButton);
    EXPECT_EQ(dialog.sf->text(), QString());

    QTest::mouseClick(dialog.endButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DialogAndBrowse, TheChosenPathIsInTheSourceBoxWhileItsTableIsBrowsed) {
    const QString file = root + QStringLiteral("/data/deptno.dbf");
    const struct {
        const char* what;
        std::optional<QString> answer;        // the file dialog's answer
        std::optional<QString> whileBrowsed;  // the box during the browse; none: no browse
        QString after;
    } cases[] = {
        {"chosen", file, file, file},
        {"chosen with blanks", QStringLiteral(" ") + file + QStringLiteral(" "), file, file},
        {"cancelled", std::nullopt, std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        OutputDialog dialog(*workspace, places);
        // Text from before the click makes the cancelled case prove that the box is emptied, not
        // merely left empty.
        dialog.sf->setText(QStringLiteral("old.dbf"));
        std::vector<std::string> seen;
        // The callback runs while the browse is under way and notes what the box holds at that
        // moment; a check after the click could not tell whether the path was put in before or
        // after the browse. It refers to dialog and seen, so both are declared first and outlive
        // the recorder.
        ScopedBrowseRecorder browsed(
            [&](engine::Cursor&) { seen.push_back(S(dialog.sf->text())); });
        scripted.files = {c.answer};
        QTest::mouseClick(dialog.openSourceButton, Qt::LeftButton);
        // One entry means one browse with that text in the box; an empty list means that no browse
        // took place.
        const std::vector<std::string> expected = c.whileBrowsed
                                                      ? std::vector<std::string>{S(*c.whileBrowsed)}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(seen, expected) << c.what;
        EXPECT_EQ(S(dialog.sf->text()), S(c.after)) << c.what;
        EXPECT_EQ(workspace->current(), form) << c.what;
    }
}

TEST_F(DialogAndBrowse, TheGridShowsWhatTheCursorLetsThroughAndFollowsItsRecord) {
    // The window works on the form's own cursor, not on a second opening, so its rows are 5, 3, 1
    // and moving in it moves the form.
    BrowseWindow window(*form);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("deptno"));
    BrowseModel& model = *window.model();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 6);
    const QStringList headers{"d_no", "d_name", "d_count", "d_since", "d_open", "d_note"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
    }
    // Row 0 is record 5. The year is 2026 - 1911 = 115, a true logical shows as T, and a memo
    // column shows the word memo in place of its contents.
    const QStringList first{"305", "汽車科", "12", "115/03/15", "T", "memo"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model.data(model.index(0, c)).toString(), first[c]) << S(headers[c]);
    }
    // As the memo cell holds only that word, it is closed to typing, while the text column beside
    // it is open.
    EXPECT_FALSE(model.flags(model.index(0, 5)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));

    // It opens on the cursor's record; moving in the grid moves the cursor.
    EXPECT_EQ(window.grid()->currentIndex().row(), 1);
    // Row 2 is record 1; changing the grid's current cell is enough to move the cursor, without a
    // click.
    window.grid()->setCurrentIndex(model.index(2, 0));
    EXPECT_EQ(form->recno(), 1u);
}

TEST_F(DialogAndBrowse, ACellIsWrittenThroughTheCursorOrRefusedWithAStopBox) {
    BrowseWindow window(*form);
    BrowseModel& model = *window.model();
    // A new code reaches the file at once and the tag sees it.
    ASSERT_TRUE(model.setData(model.index(2, 0), QStringLiteral("309")));
    // The write went to row 2, which is record 1, and left the cursor there instead of on record
    // 3.
    EXPECT_EQ(form->recno(), 1u);
    EXPECT_EQ(form->current().field(0), QByteArrayView("309"));
    // Going to the first row uses the tag: 309 is now above 305, so record 1 has moved from last
    // place to first.
    ASSERT_TRUE(form->first().ok());
    EXPECT_EQ(form->recno(), 1u) << "309 is first in descending order";
    {
        // Opens the file a second time to read the stored bytes, in a scope of its own so that it
        // is closed before the refusals are tried.
        Result<std::unique_ptr<engine::Table>> again =
            engine::Table::open(root + QStringLiteral("/data/deptno.dbf"));
        ASSERT_TRUE(again.ok());
        EXPECT_EQ((*again)->record(1).field(0), QByteArrayView("309"));
    }
    EXPECT_TRUE(scripted.calls.empty());

    // Each value fails its own field: five characters need 10 bytes where 6 fit, abc is no number,
    // 1234 has four digits for a width of 3, there is no month 13, and X is no logical value.
    const struct {
        int column;
        const char* typed;
    } refused[] = {{1, "資訊工程科"}, {2, "abc"}, {2, "1234"}, {3, "115/13/40"}, {4, "X"}};
    for (const auto& r : refused) {
        // The recorded calls are dropped so that exactly one box must come from this attempt.
        scripted.calls.clear();
        const QString before = model.data(model.index(0, r.column)).toString();
        EXPECT_FALSE(model.setData(model.index(0, r.column), QString::fromUtf8(r.typed)))
            << r.typed;
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u) << r.typed;
        EXPECT_EQ(boxes[0].icon, Icon::Stop);
        EXPECT_EQ(boxes[0].title, QStringLiteral("訊息視窗"));
        // Reading the cell again through the model shows that a refused value leaves nothing
        // behind in the grid.
        EXPECT_EQ(model.data(model.index(0, r.column)).toString(), before) << r.typed;
    }
}

}  // namespace
}  // namespace lumhold::lib
