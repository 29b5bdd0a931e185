// The upload form: whole-file copies of the ticked tables in the boxes' order with a
// pause before each, the empty-folder refusal, the folder box rule, a `s_wdir` that
// names a file, and the failures the form now reports instead of "上傳完畢".
#include "shell/upwebdata.h"
#include "shell/upwebdata_widget.h"

#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "message_print.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace lumhold::shell {
namespace {

// Runs the upload form both as a plain object, with its progress and pause callbacks replaced, and
// as the real window driven through its widgets. The fixture lays out data files, a drive map and
// school settings in a temporary folder, and a scripted UI answers and records the message boxes.
// A test then judges a run by what it left: the files in the web folder, the progress lines, the
// number of pauses and the boxes shown. The settings file is the state that forms share, since the
// `s_wdir` one form stores is what the next one opened shows. So a test that needs another stored
// folder must set it before opening the form.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves only this helper, not the calling test, which goes on with the failure
// recorded. Missing parent folders are made first, and WriteOnly empties a file that is already
// there.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Finds a box by its table name, so the tests don't depend on box numbers. The comparison is
// case-sensitive, hence "scoL" in the callers. A name not in the list gives -1, which callers cast
// straight to an index, so only listed names may be passed.
int boxOf(const char* table) {
    for (int i = 0; i < kUploadBoxCount; ++i) {
        if (uploadBoxes()[static_cast<size_t>(i)].table == QLatin1String(table)) {
            return i;
        }
    }
    return -1;
}

// A suite root whose data folder holds a few tables (memo and index files among them,
// names in mixed case), drive H mapped to the web service's folder, the term 115/1.
class UpwebdataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        lib::Session s;
        s.rootFolder = root.path();
        // The same term goes into the session here and into the settings below: year 115, semester
        // 2, exam 1. Keep the two in step, as the window test expects 115 and 2.
        s.term = *lib::makeTermKeys(115, 2, 1);
        session = std::make_unique<lib::ScopedSession>(s);
        for (const char* name : {"class.dbf", "class.fpt", "CLASS.CDX", "classic.dbf", "scol.dbf",
                                 "perdata.dbf", "perdata.fpt", "absence.dbf"}) {
            // Each file holds its own name, so a copy that landed under the wrong name would show
            // up when the contents are compared.
            writeFile(data(name), QByteArray("bytes of ") + name + QByteArray(3000, 'x'));
        }
        // Only H is mapped. The test of an unmapped drive relies on Q having no line here.
        writeFile(root.filePath("drives"), "H=" + web().toUtf8() + "\n");
        QDir().mkpath(web());
        lib::Settings school;
        school.set("s_year", 115.0);
        school.set("s_ul", 2.0);
        school.set("s_exam", 1.0);
        ASSERT_TRUE(school.write(lib::settingsPath()).ok());
    }

    QString data(const QString& name) const { return root.filePath("data/" + name); }
    // Without a name this is the folder itself, with no closing slash; tests that compare it with
    // a folder text add "/" themselves.
    QString web(const QString& name = {}) const {
        return name.isEmpty() ? root.filePath("disk/h") : root.filePath("disk/h/" + name);
    }
    // The sort is case-sensitive with capitals first, which is why "CLASS.CDX" comes before
    // "class.dbf" in the expected lists.
    QStringList webFiles() const { return QDir(web()).entryList(QDir::Files, QDir::Name); }
    // Reads the file anew on each call, so a test sees what was really stored and not what the
    // form holds in memory.
    lib::Settings settings() const { return *lib::Settings::read(lib::settingsPath()); }

    // The form as opened, with its progress line and pauses noted.
    Upwebdata openForm() {
        Upwebdata f = *Upwebdata::open();
        f.progress = [this](const QString& t) { shown << t; };
        // Counting in place of waiting keeps the tests fast. The callbacks capture the fixture,
        // not the local form, so they stay valid after the form is returned.
        f.wait = [this] { ++waits; };
        return f;
    }

    // Declared before the session so that it is destroyed after it: the folder outlives the
    // session that points into it.
    QTemporaryDir root;
    std::unique_ptr<lib::ScopedSession> session;
    // Both records add up over every form a test opens; a test that checks them per case has to
    // clear them itself.
    QStringList shown;
    int waits = 0;
};

TEST_F(UpwebdataTest, OpensWithTheStoredFolderOrSavesH) {
    // SetUp stores no `s_wdir`, so opening falls back to "h:" and writes that back at once.
    EXPECT_EQ(Upwebdata::open()->folder, "h:");
    EXPECT_EQ(settings().text("s_wdir"), "h:");
    ASSERT_TRUE(lib::setOption("s_wdir", QStringLiteral("D:\\web\\")).ok());
    EXPECT_EQ(Upwebdata::open()->folder, "D:\\web\\");
    // A stored empty text differs from a missing one: it is kept as it is, and the default "h:"
    // doesn't come back.
    ASSERT_TRUE(lib::setOption("s_wdir", QString()).ok());
    EXPECT_EQ(Upwebdata::open()->folder, "");
}

TEST_F(UpwebdataTest, CopiesEveryFileOfTheTickedTablesWholeInTheBoxesOrder) {
    // An older, shorter file under the same name, which the copy must replace completely.
    writeFile(web("class.dbf"), "last week's copy");
    lib::ScopedScriptedUi ui;
    Upwebdata f = openForm();
    // Ticked as perdata, class, scoL, but expected below as class, scoL, perdata: the order of the
    // boxes decides, not the order of ticking.
    f.ticked[static_cast<size_t>(boxOf("perdata"))] = true;
    f.ticked[static_cast<size_t>(boxOf("class"))] = true;
    f.ticked[static_cast<size_t>(boxOf("scoL"))] = true;
    ASSERT_TRUE(f.run()) << ui.messageTexts().join('\n').toStdString();

    EXPECT_EQ(shown, QStringList({"class 上傳中..請稍後", "scoL 上傳中..請稍後",
                                  "perdata 上傳中..請稍後", "上傳工作結束"}));
    // One pause for each ticked table, not for each file: three tables, six files.
    EXPECT_EQ(waits, 3);
    // "h:" with the box never left: the folder of drive H. classic.dbf is another table.
    EXPECT_EQ(webFiles(), QStringList({"CLASS.CDX", "class.dbf", "class.fpt", "perdata.dbf",
                                       "perdata.fpt", "scol.dbf"}));
    for (const QString& name : webFiles()) {
        // The web name also finds the source file because copies keep the source's spelling,
        // capitals included.
        EXPECT_EQ(readAll(web(name)), readAll(data(name))) << name.toStdString();
    }
    EXPECT_EQ(ui.messages(),
              (std::vector<lib::Message>{
                  {"訊息視窗", lib::Icon::Information, lib::Buttons::YesNo,
                   "您確定要將目前資料庫中的資料上傳至網站嗎?"},
                  {"訊息視窗", lib::Icon::Information, lib::Buttons::Ok, "上傳完畢"}}));
}

TEST_F(UpwebdataTest, ReplacesAWebFileSpelledInAnotherCase) {
    // The source is "scol.dbf". On a case-sensitive file system a plain copy would leave both
    // spellings side by side, so the test asks for a single file that keeps the old name and has
    // the new bytes.
    writeFile(web("SCOL.DBF"), "old");
    lib::ScopedScriptedUi ui;
    Upwebdata f = openForm();
    f.ticked[static_cast<size_t>(boxOf("scoL"))] = true;
    ASSERT_TRUE(f.run());
    EXPECT_EQ(webFiles(), QStringList{"SCOL.DBF"});
    EXPECT_EQ(readAll(web("SCOL.DBF")), readAll(data("scol.dbf")));
}

TEST_F(UpwebdataTest, NoBoxTickedEndsAtOnceWithoutAPause) {
    lib::ScopedScriptedUi ui;
    Upwebdata f = openForm();
    // Nothing to copy still counts as a finished run: the question is asked, the closing line and
    // box appear, and the result is true.
    EXPECT_TRUE(f.run());
    EXPECT_EQ(shown, QStringList{"上傳工作結束"});
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(ui.messageTexts(),
              QStringList({"您確定要將目前資料庫中的資料上傳至網站嗎?", "上傳完畢"}));
    EXPECT_TRUE(webFiles().isEmpty());
}

TEST_F(UpwebdataTest, NoToTheQuestionAndAnEmptyFolderCopyNothing) {
    {
        lib::ScopedScriptedUi ui;
        // The refusal must be queued, because runs without a scripted answer go ahead as if the
        // person had said yes.
        ui.answers = {lib::Answer::No};
        Upwebdata f = openForm();
        f.ticked.fill(true);
        EXPECT_FALSE(f.run());
        EXPECT_EQ(ui.messages().size(), 1u);
    }
    // The text is set directly, without leaving the box, so run() itself has to treat "   " as
    // empty. The refusal is the second box because the question comes first.
    for (const char* empty : {"", "   "}) {
        lib::ScopedScriptedUi ui;
        Upwebdata f = openForm();
        f.folder = QString::fromLatin1(empty);
        f.ticked.fill(true);
        EXPECT_FALSE(f.run());
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.messages()[1], (lib::Message{"訊息視窗", lib::Icon::Stop, lib::Buttons::Ok,
                                                  "指定目錄不可以是空白"}));
    }
    // These checks cover both blocks above, since the fixture's records were never cleared in
    // between.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(webFiles().isEmpty());
}

// The text is trimmed first and then closed with a separator unless it has one: "/srv/web" gets
// "/", while "D:\web" and "h:" get "\". An empty result stays empty, as a lone separator would no
// longer be refused as blank.
TEST(UpwebdataFolderBox, LeavingTheBoxTrimsAndClosesTheFolder) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"D:\\web", "D:\\web\\"},
        {"  D:\\web\\  ", "D:\\web\\"},
        {"h:", "h:\\"},
        {"", ""},
        {"   ", ""},
        {" /srv/web ", "/srv/web/"},
        {"/srv/web/", "/srv/web/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderBoxText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(UpwebdataTest, LeavingTheBoxStoresTheFolderAndAnEmptyBoxIsThenRefused) {
    lib::ScopedScriptedUi ui;
    Upwebdata f = openForm();
    f.folder = " D:\\web ";
    ASSERT_TRUE(f.leaveFolderBox());
    EXPECT_EQ(f.folder, "D:\\web\\");
    EXPECT_EQ(settings().text("s_wdir"), "D:\\web\\");

    f.folder = "";
    ASSERT_TRUE(f.leaveFolderBox());
    EXPECT_EQ(settings().text("s_wdir"), "");
    // A new form reads the stored empty text, so the refusal outlasts the form in which the box
    // was emptied.
    Upwebdata again = openForm();
    EXPECT_EQ(again.folder, "");
    EXPECT_FALSE(again.run());
    EXPECT_EQ(ui.messageTexts().last(), "指定目錄不可以是空白");
}

TEST_F(UpwebdataTest, TheFolderButtonStoresAChoiceAndACancelEmptiesTheBox) {
    lib::ScopedScriptedUi ui;
    // The first pick returns a folder and the second is a cancel.
    ui.folders = {web(), std::nullopt};
    Upwebdata f = openForm();
    ASSERT_TRUE(f.pickFolder());
    EXPECT_EQ(f.folder, web() + "/");
    EXPECT_EQ(settings().text("s_wdir"), web() + "/");
    // A cancel is no failure, and it empties only the box: the stored folder stays. The run below
    // goes by the box and is refused even though a good folder is still in the settings.
    ASSERT_TRUE(f.pickFolder());
    EXPECT_EQ(f.folder, "");
    EXPECT_EQ(settings().text("s_wdir"), web() + "/");
    EXPECT_FALSE(f.run());
    EXPECT_EQ(ui.messageTexts().last(), "指定目錄不可以是空白");
}

// The backup form's default "h:\sltcor.dbf" in `s_wdir` once made the upload write
// "sltcor.dbfclass.dbf" and report success.
TEST_F(UpwebdataTest, AFolderTextNamingAFileUploadsIntoThatFilesFolder) {
    // The text must lead to the same folder whether or not the file exists, so a check for an
    // existing file alone would not be enough.
    for (bool fileThere : {false, true}) {
        SCOPED_TRACE(fileThere ? "sltcor.dbf there" : "no sltcor.dbf");
        // Clears the copy made in the first round, which would otherwise satisfy the check in the
        // second. The folder is made again because a run into a missing folder fails.
        QDir(web()).removeRecursively();
        QDir().mkpath(web());
        if (fileThere) {
            writeFile(web("sltcor.dbf"), "course rosters");
        }
        ASSERT_TRUE(lib::setOption("s_wdir", QStringLiteral("h:\\sltcor.dbf")).ok());
        lib::ScopedScriptedUi ui;
        Upwebdata f = openForm();
        // The box keeps the text as stored; only the target of the copy is worked out from it.
        EXPECT_EQ(f.folder, "h:\\sltcor.dbf");
        f.ticked[static_cast<size_t>(boxOf("absence"))] = true;
        ASSERT_TRUE(f.run()) << ui.messageTexts().join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(web("absence.dbf")));
        EXPECT_FALSE(QFile::exists(web("sltcor.dbfabsence.dbf")));
    }
}

TEST_F(UpwebdataTest, TheTargetFolderOfAFolderText) {
    // Gives the cases one file and one folder that exist. The missing "absence.dbf" resolves to
    // its parent, while the missing "newdir" resolves to itself.
    writeFile(web("sltcor.dbf"), "course rosters");
    QDir().mkpath(web("web data"));
    const struct {
        const char* typed;
        QString folder;
    } cases[] = {
        {"h:", web()},
        {"h:\\", web()},
        {"  H:\\WEB DATA\\ ", web("web data")},
        {"h:\\web data", web("web data")},  // a folder, though without its "\"
        {"h:\\sltcor.dbf", web()},          // a file there
        {"h:\\sltcor.dbf\\", web()},        // the box rule applied to it
        {"h:\\absence.dbf", web()},         // a file name not there (yet)
        {"h:\\newdir", web("newdir")},      // a folder not there: refused when used
        {"/srv/none/", "/srv/none/"},
    };
    for (const auto& c : cases) {
        const text::Result<QString> t = uploadTargetFolder(QString::fromUtf8(c.typed));
        ASSERT_TRUE(t) << c.typed;
        // Cleaning both sides drops a closing slash, so the cases compare folders and not how they
        // are written.
        EXPECT_EQ(QDir::cleanPath(*t), QDir::cleanPath(c.folder)) << c.typed;
    }
}

// The old form left these to the platform's own error and went on to "上傳完畢".
TEST_F(UpwebdataTest, AMissingFolderOrTableStopsTheRunWithABox) {
    struct Case {
        const char* name;
        QString folder;
        const char* table;
        QString text;
    };
    const Case cases[] = {
        {"folder not there", web("gone") + "/", "class",
         "無法上傳到 " + web("gone") + "/：資料夾 " + web("gone") + " 不存在"},
        {"drive not mapped", "Q:\\", "class",
         "無法上傳到 Q:\\：磁碟 Q: 沒有對應的資料夾（路徑 Q:\\）"},
        {"table without files", "h:", "sir",
         root.filePath("data") + " 中找不到 sir 的檔案，上傳停止。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lib::ScopedScriptedUi ui;
        // Without this, lines from an earlier case would still be in the record checked at the end
        // of the loop.
        shown.clear();
        Upwebdata f = openForm();
        f.folder = c.folder;
        f.ticked[static_cast<size_t>(boxOf(c.table))] = true;
        EXPECT_FALSE(f.run());
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.messages()[1],
                  (lib::Message{"訊息視窗", lib::Icon::Stop, lib::Buttons::Ok, c.text}));
        // Only the closing line is ruled out, since a table's own progress line may come before
        // the failure.
        EXPECT_FALSE(shown.contains("上傳工作結束"));
    }
}

TEST_F(UpwebdataTest, TheWindowShowsItsBoxesAndAppliesTheFolderRuleOnLeavingTheBox) {
    lib::ScopedScriptedUi ui;
    std::unique_ptr<QWidget> w = UpwebdataWindow::create();
    ASSERT_NE(w, nullptr);
    // The cast is unchecked, so it holds only as long as create() returns this window class.
    auto* form = static_cast<UpwebdataWindow*>(w.get());
    EXPECT_EQ(form->windowTitle(), "上傳指定的資料檔至網站作業視窗");
    EXPECT_EQ(form->folderBox()->text(), "h:");
    EXPECT_EQ(form->box(0)->text(), "班級代碼檔(class)");
    EXPECT_EQ(form->box(10)->text(), "專案資料庫(qorin)");
    EXPECT_EQ(form->box(14)->text(), "班級課表查詢檔(clsch)");
    for (int i = 0; i < kUploadBoxCount; ++i) {
        // Boxes 0 to 10 can be ticked; those from 11 on are shown but disabled.
        EXPECT_EQ(form->box(i)->isEnabled(), i < 11) << i;
        EXPECT_FALSE(form->box(i)->isChecked()) << i;
    }
    // The term is displayed but can't be changed here, although its fields are filled.
    EXPECT_FALSE(form->termGroup()->isEnabled());
    EXPECT_EQ(form->yearBox()->value(), 115);
    EXPECT_EQ(form->semesterOptions()->checkedId(), 2);
    EXPECT_EQ(form->progressLine()->text(), "");
    EXPECT_EQ(form->runButton()->text(), "開始上傳(&U)");
    EXPECT_EQ(form->closeButton()->text(), "結束作業(&X)");

    form->folderBox()->setText("  D:\\web ");
    // The focus event is made by hand, so the test doesn't depend on the window having real focus.
    // sendEvent delivers it before returning, so an event on the stack is fine.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(form->folderBox(), &out);
    EXPECT_EQ(form->folderBox()->text(), "D:\\web\\");
    EXPECT_EQ(settings().text("s_wdir"), "D:\\web\\");

    // No focus event follows this change, so the run must take the text now in the box and not the
    // "D:\web\" stored above.
    form->folderBox()->setText("h:");
    form->box(boxOf("class"))->setChecked(true);
    // Only the pause is replaced; the window's own progress callback stays, because the progress
    // line is checked after the click.
    form->form().wait = [] {};
    form->runButton()->click();
    EXPECT_EQ(form->progressLine()->text(), "上傳工作結束");
    EXPECT_TRUE(QFile::exists(web("class.fpt")));
}

TEST(UpwebdataWait, AKeyPressEndsThePauseEarly) {
    QWidget target;
    target.show();
    // The timer fires only if the pause runs the event loop. With the widget as context, it is
    // dropped should the widget go first.
    QTimer::singleShot(30, &target, [&target] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&target, &press);
    });
    QElapsedTimer clock;
    clock.start();
    waitASecondOrAKey();
    // Well above the 30 ms at which the key arrives and well below a full second, so a pause that
    // ignored the key fails.
    EXPECT_LT(clock.elapsed(), 700);
}

}  // namespace
}  // namespace lumhold::shell
