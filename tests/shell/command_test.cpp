// The command window over its table `command`: made when missing, held exclusively,
// lines kept from one opening to the next, a run that reads its lines before the first
// runs (so a line that adds to `command` does not lengthen it), a failing line that
// stops the run in a stop box, "清除(C)", and the window's grid and buttons.
#include "shell/command.h"
#include "shell/command_widget.h"
#include "shell/reorganise.h"

#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace lumhold::shell {
namespace {

using engine::FieldDef;

// A suite root whose data folder holds a small class list `stud`, and no `command`.
class CommandWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("data")));
        lib::Session s;
        s.rootFolder = root.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session = std::make_unique<lib::ScopedSession>(s);
        ws = std::make_unique<engine::Workspace>(lib::session().dataFolder());
        auto stud = ws->createWorkTable(QStringLiteral("stud"),
                                        {FieldDef::text(QStringLiteral("st_no"), 8),
                                         FieldDef::number(QStringLiteral("st_score"), 5, 1)},
                                        {}, QString(), engine::Share::Shared);
        ASSERT_TRUE(stud.ok()) << stud.status().toString().toStdString();
        for (const char* no : {"11010001", "11010002", "11010003"}) {
            engine::Record r = (*stud)->blankRecord();
            ASSERT_TRUE(r.setText(u"st_no", no).ok());
            ASSERT_TRUE(r.setNumber(u"st_score", 60).ok());
            ASSERT_TRUE((*stud)->append(r).ok());
        }
        ws->closeAll();
    }
    void TearDown() override {
        ws.reset();
        (void)lib::closeWorkspace();
    }

    CommandForm openForm() {
        auto f = CommandForm::open(*ws);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return std::move(*f);
    }
    void setLines(CommandForm& f, const QStringList& lines) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            ASSERT_TRUE(f.setLine(static_cast<int>(i), lines[i]).ok()) << lines[i].toStdString();
        }
    }
    // A student's score as another program reads the file.
    double score(const char* no) {
        engine::Workspace other(lib::session().dataFolder());
        auto c = other.use(QStringLiteral("stud.dbf"), QString());
        EXPECT_TRUE(c.ok());
        if (!c.ok()) {
            return -1;
        }
        engine::Cursor& k = **c;
        const int f = k.fieldIndex(u"st_score");
        const int n = k.fieldIndex(u"st_no");
        for ((void)k.first(); !k.eof(); (void)k.next()) {
            if (k.current().field(n) == QByteArrayView(no)) {
                return *k.current().number(f);
            }
        }
        return -1;
    }

    QTemporaryDir root;
    std::unique_ptr<lib::ScopedSession> session;
    std::unique_ptr<engine::Workspace> ws;
    lib::ScopedScriptedUi ui;
};

TEST_F(CommandWindow, MakesItsTableWithOneEmptyLineAndKeepsLinesFromOneOpeningToTheNext) {
    {
        CommandForm f = openForm();
        EXPECT_EQ(f.lines(), QStringList{QString()});
        EXPECT_TRUE(QFileInfo::exists(root.filePath("data/command.dbf")));
        ASSERT_TRUE(f.setLine(0, QStringLiteral("use stud")).ok());
        ASSERT_TRUE(f.setLine(1, QStringLiteral("? \"王小明\"")).ok());
        f.close();
    }
    CommandForm again = openForm();
    EXPECT_EQ(again.lines(),
              (QStringList{QStringLiteral("use stud"), QStringLiteral("? \"王小明\"")}));
    EXPECT_EQ(ws->cursor(kCommandTable)->recno(), 1u);  // the first line is current
}

TEST_F(CommandWindow, IsHeldExclusivelyWhileOpen) {
    CommandForm f = openForm();
    // Another workstation's program.
    engine::Workspace other(lib::session().dataFolder());
    auto second = CommandForm::open(other);
    ASSERT_FALSE(second.ok());
    EXPECT_TRUE(second.status().message().contains(QStringLiteral("command")));
    f.close();
    EXPECT_TRUE(CommandForm::open(other).ok());
}

TEST_F(CommandWindow, RefusesLinesItCannotStore) {
    CommandForm f = openForm();
    EXPECT_FALSE(f.setLine(0, QString(kCommandLineWidth + 1, u'x')).ok());
    EXPECT_FALSE(f.setLine(0, QString(kCommandLineWidth / 2 + 1, u'王')).ok());
    EXPECT_TRUE(f.setLine(0, QString(kCommandLineWidth / 2, u'王')).ok());
    EXPECT_FALSE(f.setLine(0, QStringLiteral("? \"\U0001F600\"")).ok());
    EXPECT_FALSE(f.setLine(5, QStringLiteral("go top")).ok());
    EXPECT_EQ(f.lines().size(), 1);
}

TEST_F(CommandWindow, RunsEveryLineOnTheSharedTables) {
    CommandForm f = openForm();
    setLines(f, {QStringLiteral("  use stud  "), QString(),
                 QStringLiteral("replace all st_score with st_score + 5 for st_no >= \"11010002\""),
                 QStringLiteral("count for st_score = 65"), QStringLiteral("? gvaryear")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    EXPECT_EQ(r.output, (QStringList{QStringLiteral("2 筆記錄已修改"), QStringLiteral("2 筆記錄"),
                                     QStringLiteral("15")}));
    EXPECT_EQ(score("11010001"), 60);
    EXPECT_EQ(score("11010003"), 65);
    // What the lines left is what the program's forms find.
    EXPECT_EQ(ws->current()->alias(), QStringLiteral("stud"));
}

TEST_F(CommandWindow, ALineThatAddsToCommandDoesNotLengthenTheRun) {
    CommandForm f = openForm();
    // Each run appends a copy of the counting line to `command`; only the lines read
    // before the run start run.
    setLines(f, {QStringLiteral("use stud"), QStringLiteral("count"),
                 QStringLiteral("select command"), QStringLiteral("append blank"),
                 QStringLiteral("replace fld with \"count\""), QStringLiteral("go top")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    EXPECT_EQ(r.linesRun, 6);
    EXPECT_EQ(r.output, QStringList{QStringLiteral("3 筆記錄")});
    ASSERT_EQ(f.lines().size(), 7);
    EXPECT_EQ(f.lines().last(), QStringLiteral("count"));
}

TEST_F(CommandWindow, ALineThatClosesCommandDoesNotLoseIt) {
    CommandForm f = openForm();
    setLines(f, {QStringLiteral("select command"), QStringLiteral("use")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    EXPECT_EQ(f.lines().size(), 2);  // opened again
    ASSERT_TRUE(f.setLine(2, QStringLiteral("go top")).ok());
    engine::Workspace other(lib::session().dataFolder());
    EXPECT_FALSE(CommandForm::open(other).ok());  // and held exclusively again
}

TEST_F(CommandWindow, AFailingLineStopsTheRun) {
    CommandForm f = openForm();
    setLines(f, {QStringLiteral("use stud"), QStringLiteral("replace st_score with 99"),
                 QStringLiteral("replace st_score with \"x\""), QStringLiteral("go 2"),
                 QStringLiteral("replace st_score with 1")});
    engine::command::RunReport r = f.run();
    EXPECT_EQ(r.failedLine, 3);
    EXPECT_TRUE(r.status.message().startsWith(QStringLiteral("第 3 行")));
    EXPECT_EQ(score("11010001"), 99);
    EXPECT_EQ(score("11010002"), 60);
}

TEST_F(CommandWindow, ClearRemovesEveryLineAndTheNextOpeningAddsOne) {
    {
        CommandForm f = openForm();
        ASSERT_TRUE(f.clear().ok());
        EXPECT_TRUE(f.lines().isEmpty());
        ASSERT_TRUE(f.reload().ok());
        EXPECT_TRUE(f.lines().isEmpty());
        f.close();
    }
    {
        engine::Workspace other(lib::session().dataFolder());
        auto c = other.use(QStringLiteral("command.dbf"), QString());
        ASSERT_TRUE(c.ok());
        EXPECT_EQ((*c)->table().recordCount(), 0u);
    }
    CommandForm f = openForm();
    EXPECT_EQ(f.lines(), QStringList{QString()});
}

TEST_F(CommandWindow, TheReorganisationClosingCommandUnderTheWindowLosesNothing) {
    CommandForm f = openForm();
    setLines(f, {QStringLiteral("count"), QStringLiteral("go top")});
    PackForm pack = PackForm::open(*ws);  // closes every table, command too
    EXPECT_FALSE(ws->isOpen(kCommandTable));
    ASSERT_TRUE(pack.run());  // packs command.dbf among the others
    ASSERT_TRUE(f.setLine(1, QStringLiteral("go bottom")).ok());
    EXPECT_EQ(f.lines(), (QStringList{QStringLiteral("count"), QStringLiteral("go bottom")}));
    engine::Workspace other(lib::session().dataFolder());
    EXPECT_FALSE(CommandForm::open(other).ok());
}

// The window itself, on the program's workspace.
TEST_F(CommandWindow, TheWindowEditsRunsAndReports) {
    ws.reset();
    std::unique_ptr<QWidget> w = CommandWidget::create();
    ASSERT_NE(w, nullptr) << ui.messageTexts().join('\n').toStdString();
    auto* cw = static_cast<CommandWidget*>(w.get());
    EXPECT_EQ(cw->windowTitle(), commandtext::kCaption);
    EXPECT_EQ(cw->model()->headerData(0, Qt::Horizontal).toString(), commandtext::kHeader);
    ASSERT_EQ(cw->model()->rowCount(), 1);
    EXPECT_EQ(cw->grid()->currentIndex().row(), 0);

    ASSERT_TRUE(cw->model()->setData(cw->model()->index(0, 0), QStringLiteral("use stud")));
    // Down on the last line adds a line and goes to it.
    QTest::keyClick(cw->grid(), Qt::Key_Down);
    ASSERT_EQ(cw->model()->rowCount(), 2);
    EXPECT_EQ(cw->grid()->currentIndex().row(), 1);
    ASSERT_TRUE(cw->model()->setData(cw->model()->index(1, 0), QStringLiteral("count")));
    QTest::keyClick(cw->grid(), Qt::Key_Down);
    ASSERT_TRUE(cw->model()->setData(cw->model()->index(2, 0), QStringLiteral("go 99")));
    // A line Big5 cannot hold is refused in a stop box.
    EXPECT_FALSE(cw->model()->setData(cw->model()->index(2, 0), QStringLiteral("\U0001F600")));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, lib::Icon::Stop);

    cw->runButton()->click();
    EXPECT_EQ(cw->outputPane()->toPlainText(), QStringLiteral("3 筆記錄"));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].title, commandtext::kBoxTitle);
    EXPECT_TRUE(ui.messages()[1].text.startsWith(QStringLiteral("第 3 行「go 99」")))
        << ui.messages()[1].text.toStdString();

    cw->clearButton()->click();
    EXPECT_EQ(cw->model()->rowCount(), 0);
    // Down in the emptied list starts a new line.
    QTest::keyClick(cw->grid(), Qt::Key_Down);
    EXPECT_EQ(cw->model()->rowCount(), 1);

    w->close();
    EXPECT_FALSE(lib::workspace().isOpen(kCommandTable));
}

}  // namespace
}  // namespace lumhold::shell
