// The command window over its table `command`: made when missing, held exclusively,
// lines kept from one opening to the next, a run that reads its lines before the first
// runs (so a line that adds to `command` does not lengthen it), a failing line that
// stops the run in a stop box, "清除(C)", and the window's grid and buttons.
#include "shell/command.h"
#include "shell/command_widget.h"
#include "shell/reorganise.h"

#include "shell/maintenance_catalog.h"

#include "data/catalog.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/settings.h"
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
class CommandWindowTest : public ::testing::Test {
  protected:
    // Builds the school each test starts from: term 115/1/1 and a `stud` table of three students,
    // 11010001 to 11010003, each with a score of 60. The expected counts and scores in the tests
    // below rest on these three rows.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("data")));
        lib::Session s;
        s.rootFolder = root.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        // The session must be in place before the next line, because the workspace is made on the
        // data folder that the session reports.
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
        // Leaves no table open, so a test's own lines have to open `stud` themselves with "use
        // stud".
        ws->closeAll();
    }
    // The fixture's workspace goes first, then the program's shared one, which the window test at
    // the end uses in place of `ws`. Both are let go before the members, and with them the
    // temporary folder, are destroyed.
    void TearDown() override {
        ws.reset();
        (void)lib::closeWorkspace();
    }

    // Opens the command window's form on the fixture's workspace. ASSERT_ macros need a function
    // that returns void, so a failed opening is reported with EXPECT_ here.
    Command openForm() {
        auto f = Command::open(*ws);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return std::move(*f);
    }
    // Writes the list over the form's lines from the first one on. An index equal to the number of
    // lines adds a line, which is how a list longer than the form fits. Lines beyond the end of
    // the list stay as they were, so a test that needs exactly these lines calls clear() first. A
    // failed ASSERT_ here leaves this helper, not the calling test.
    void setLines(Command& f, const QStringList& lines) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            ASSERT_TRUE(f.setLine(static_cast<int>(i), lines[i]).ok()) << lines[i].toStdString();
        }
    }
    // A student's score as another program reads the file.
    double score(const char* no) {
        // A workspace of its own keeps the reading apart from `ws`: its cursor, current table and
        // record position are not touched, and the value comes from the file. The result is -1
        // when the table does not open or the number is not found, which no score written by these
        // tests equals.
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
            // The comparison is on the raw field bytes. It works without trimming because st_no is
            // 8 wide and the student numbers fill all 8 characters.
            if (k.current().field(n) == QByteArrayView(no)) {
                return *k.current().number(f);
            }
        }
        return -1;
    }

    // Members are destroyed in reverse order, so the folder outlives the session and the workspace
    // that depend on it. Keep it declared first.
    QTemporaryDir root;
    std::unique_ptr<lib::ScopedSession> session;
    std::unique_ptr<engine::Workspace> ws;
    // Stands in for the message boxes and records them, so a stop box does not wait for a click
    // and a test can read its icon, title and text.
    lib::ScopedScriptedUi ui;
};

TEST_F(CommandWindowTest, MakesItsTableWithOneEmptyLineAndKeepsLinesFromOneOpeningToTheNext) {
    {
        Command f = openForm();
        EXPECT_EQ(f.lines(), QStringList{QString()});
        EXPECT_TRUE(QFileInfo::exists(root.filePath("data/command.dbf")));
        ASSERT_TRUE(f.setLine(0, QStringLiteral("use stud")).ok());
        ASSERT_TRUE(f.setLine(1, QStringLiteral("? \"王小明\"")).ok());
        f.close();
    }
    Command again = openForm();
    EXPECT_EQ(again.lines(),
              (QStringList{QStringLiteral("use stud"), QStringLiteral("? \"王小明\"")}));
    EXPECT_EQ(ws->cursor(kCommandTable)->recno(), 1u);  // the first line is current
}

TEST_F(CommandWindowTest, IsHeldExclusivelyWhileOpen) {
    Command f = openForm();
    // Another workstation's program.
    engine::Workspace other(lib::session().dataFolder());
    // The second workspace is in the same process, so the hold has to work between workspaces and
    // not just between programs. The refusal must name the table, and the same opening must
    // succeed once the first form is closed.
    auto second = Command::open(other);
    ASSERT_FALSE(second.ok());
    EXPECT_TRUE(second.status().message().contains(QStringLiteral("command")));
    f.close();
    EXPECT_TRUE(Command::open(other).ok());
}

// The width limit counts Big5 bytes, not characters. 王 takes two bytes, so half the width in such
// characters still fits and one more does not, although the string is far shorter than the limit
// in characters.
TEST_F(CommandWindowTest, RefusesLinesItCannotStore) {
    Command f = openForm();
    EXPECT_FALSE(f.setLine(0, QString(kCommandLineWidth + 1, u'x')).ok());
    EXPECT_FALSE(f.setLine(0, QString(kCommandLineWidth / 2 + 1, u'王')).ok());
    EXPECT_TRUE(f.setLine(0, QString(kCommandLineWidth / 2, u'王')).ok());
    EXPECT_FALSE(f.setLine(0, QStringLiteral("? \"\U0001F600\"")).ok());
    // With one line present, index 0 overwrites and index 1 would add; index 5 would leave a gap
    // and is refused. The count below shows that no refused call left a line behind.
    EXPECT_FALSE(f.setLine(5, QStringLiteral("go top")).ok());
    EXPECT_EQ(f.lines().size(), 1);
}

TEST_F(CommandWindowTest, RunsEveryLineOnTheSharedTables) {
    Command f = openForm();
    // The blanks around "use stud" and the empty second line must do no harm. The replace reaches
    // 11010002 and 11010003 and takes them from 60 to 65, so it reports 2 records and the count of
    // 65 also finds 2. The last line prints 15 for the session's year 115. The opening and the
    // empty line print nothing, which leaves three outputs.
    setLines(f, {QStringLiteral("  use stud  "), QString(),
                 QStringLiteral("replace all st_score with st_score + 5 for st_no >= \"11010002\""),
                 QStringLiteral("count for st_score = 65"), QStringLiteral("? gvaryear")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    EXPECT_EQ(r.output, (QStringList{QStringLiteral("2 筆記錄已修改"), QStringLiteral("2 筆記錄"),
                                     QStringLiteral("15")}));
    // 11010001 sorts before the bound in the condition and keeps its 60.
    EXPECT_EQ(score("11010001"), 60);
    EXPECT_EQ(score("11010003"), 65);
    // What the lines left is what the program's forms find.
    EXPECT_EQ(ws->current()->alias(), QStringLiteral("stud"));
}

TEST_F(CommandWindowTest, ALineThatAddsToCommandDoesNotLengthenTheRun) {
    Command f = openForm();
    // Each run appends a copy of the counting line to `command`; only the lines read
    // before the run start run.
    setLines(f, {QStringLiteral("use stud"), QStringLiteral("count"),
                 QStringLiteral("select command"), QStringLiteral("append blank"),
                 QStringLiteral("replace fld with \"count\""), QStringLiteral("go top")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    // Six lines were read and six were run, although `command` holds seven afterwards. Had the
    // added line run too, it would have counted `command`, the current table by then, and given a
    // second output.
    EXPECT_EQ(r.linesRun, 6);
    EXPECT_EQ(r.output, QStringList{QStringLiteral("3 筆記錄")});
    ASSERT_EQ(f.lines().size(), 7);
    EXPECT_EQ(f.lines().last(), QStringLiteral("count"));
}

TEST_F(CommandWindowTest, ALineThatClosesCommandDoesNotLoseIt) {
    // A bare "use" closes the current table, which the line before has made `command`. The run
    // goes on from the lines already read, and the form opens its table again afterwards.
    Command f = openForm();
    setLines(f, {QStringLiteral("select command"), QStringLiteral("use")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    EXPECT_EQ(f.lines().size(), 2);  // opened again
    ASSERT_TRUE(f.setLine(2, QStringLiteral("go top")).ok());
    engine::Workspace other(lib::session().dataFolder());
    EXPECT_FALSE(Command::open(other).ok());  // and held exclusively again
}

TEST_F(CommandWindowTest, AFailingLineStopsTheRun) {
    Command f = openForm();
    setLines(f, {QStringLiteral("use stud"), QStringLiteral("replace st_score with 99"),
                 QStringLiteral("replace st_score with \"x\""), QStringLiteral("go 2"),
                 QStringLiteral("replace st_score with 1")});
    engine::command::RunReport r = f.run();
    // Lines are counted from 1 in failedLine and in the message, while setLine counts from 0.
    EXPECT_EQ(r.failedLine, 3);
    EXPECT_TRUE(r.status.message().startsWith(QStringLiteral("第 3 行")));
    // What ran before the failing line stays done: a stopped run is not rolled back.
    EXPECT_EQ(score("11010001"), 99);
    EXPECT_EQ(score("11010002"), 60);
}

// Used to fail: a line could open the accounts table `sirno`, print a password
// ("? acc, pwd") or raise every account ("replace all op_level with 1"). It is refused
// under any spelling or alias, and also when a form left it open or current.
TEST_F(CommandWindowTest, RefusesTheAccountsTableUnderAnyNameOrAlias) {
    {
        auto sirno = ws->createWorkTable(QStringLiteral("sirno"),
                                         {FieldDef::text(QStringLiteral("acc"), 10),
                                          FieldDef::text(QStringLiteral("pwd"), 4),
                                          FieldDef::text(QStringLiteral("op_level"), 1)},
                                         {}, QString(), engine::Share::Shared);
        ASSERT_TRUE(sirno.ok()) << sirno.status().toString().toStdString();
        engine::Record r = (*sirno)->blankRecord();
        ASSERT_TRUE(r.setText(u"acc", "clerk").ok());
        ASSERT_TRUE(r.setText(u"pwd", "1234").ok());
        ASSERT_TRUE(r.setText(u"op_level", "5").ok());
        ASSERT_TRUE((*sirno)->append(r).ok());
        ws->closeAll();
    }
    Command f = openForm();
    const struct {
        QStringList lines;
        int failed;
    } cases[] = {
        {{QStringLiteral("use sirno")}, 1},
        {{QStringLiteral("use SIRNO")}, 1},
        {{QStringLiteral("use Sirno alias acc")}, 1},
        {{QStringLiteral("use sirno exclusive")}, 1},
        {{QStringLiteral("select accts")}, 1},
        {{QStringLiteral("? pwd")}, 1},
        {{QStringLiteral("replace all op_level with \"1\"")}, 1},
        {{QStringLiteral("use stud"), QStringLiteral("? accts->pwd")}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        // A form has the accounts open, and current, under an alias of its own.
        ASSERT_TRUE(ws->use(QStringLiteral("sirno.dbf"), QStringLiteral("accts")).ok());
        // One form serves the cases in turn, so the lines of the case before are removed first;
        // setLines alone would leave a longer case's second line standing.
        ASSERT_TRUE(f.clear().ok());
        setLines(f, c.lines);
        engine::command::RunReport r = f.run();
        EXPECT_EQ(r.failedLine, c.failed);
        EXPECT_TRUE(r.status.message().contains(QStringLiteral("sirno")))
            << r.status.message().toStdString();
        // The refusal has to come before anything is printed, so no part of an account shows up in
        // the output.
        EXPECT_TRUE(r.output.isEmpty());
        // The next case opens the accounts under this same alias again.
        ws->close(QStringLiteral("accts"));
    }
    engine::Workspace other(lib::session().dataFolder());
    auto c = other.use(QStringLiteral("sirno.dbf"), QString());
    ASSERT_TRUE(c.ok());
    // Read through another workspace, the level is still 5, so the refused replace wrote nothing
    // to the file.
    EXPECT_EQ((*c)->current().field(u"op_level"), QByteArrayView("5"));
    // Other tables still open as before.
    ASSERT_TRUE(f.clear().ok());
    setLines(f, {QStringLiteral("use stud"), QStringLiteral("count")});
    EXPECT_TRUE(f.run().status.ok());
}

TEST_F(CommandWindowTest, ClearRemovesEveryLineAndTheNextOpeningAddsOne) {
    {
        Command f = openForm();
        ASSERT_TRUE(f.clear().ok());
        EXPECT_TRUE(f.lines().isEmpty());
        // Reading the table again must not add the empty line; that happens on opening only, as
        // the last check shows.
        ASSERT_TRUE(f.reload().ok());
        EXPECT_TRUE(f.lines().isEmpty());
        f.close();
    }
    {
        engine::Workspace other(lib::session().dataFolder());
        auto c = other.use(QStringLiteral("command.dbf"), QString());
        ASSERT_TRUE(c.ok());
        // The file itself holds no records after the window is closed, so the empty line seen next
        // was made by the new opening and not left over.
        EXPECT_EQ((*c)->table().recordCount(), 0u);
    }
    Command f = openForm();
    EXPECT_EQ(f.lines(), QStringList{QString()});
}

TEST_F(CommandWindowTest, TheReorganisationClosingCommandUnderTheWindowLosesNothing) {
    Command f = openForm();
    setLines(f, {QStringLiteral("count"), QStringLiteral("go top")});
    Pack pack = Pack::open(*ws);  // closes every table, command too
    EXPECT_FALSE(ws->isOpen(kCommandTable));
    ASSERT_TRUE(pack.run());  // packs command.dbf among the others
    // The table is closed at this point. Writing a line has to open it again by itself, and
    // exclusively, or the edit would be lost or the hold given up.
    ASSERT_TRUE(f.setLine(1, QStringLiteral("go bottom")).ok());
    EXPECT_EQ(f.lines(), (QStringList{QStringLiteral("count"), QStringLiteral("go bottom")}));
    engine::Workspace other(lib::session().dataFolder());
    EXPECT_FALSE(Command::open(other).ok());
}

TEST_F(CommandWindowTest, ALineThatOpensCommandAgainTakesTheExclusiveHold) {
    Command f = openForm();
    // After the bare "use" closes `command`, the third line opens it again and leaves it current.
    // The count therefore counts the window's own four lines.
    setLines(f, {QStringLiteral("select command"), QStringLiteral("use"),
                 QStringLiteral("use command"), QStringLiteral("count")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    EXPECT_EQ(r.output, QStringList{QStringLiteral("4 筆記錄")});
    ASSERT_TRUE(ws->isOpen(kCommandTable));
    EXPECT_EQ(ws->cursor(kCommandTable)->table().share(), engine::Share::Exclusive);
    EXPECT_EQ(ws->current()->alias(), kCommandTable);  // what the line opened stays current
    engine::Workspace other(lib::session().dataFolder());
    EXPECT_FALSE(Command::open(other).ok());
    EXPECT_FALSE(other.use(QStringLiteral("command.dbf"), QString()).ok());

    // No line may put another table under the window's name.
    setLines(f, {QStringLiteral("use"), QStringLiteral("use stud alias command")});
    // The first line closes `command`, which frees its name, and the second tries to give that
    // name to `stud`. If it were let through, the form would find student rows where it looks for
    // its lines.
    r = f.run();
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_TRUE(r.status.message().contains(QStringLiteral("command")));
    // The two new lines replaced the first two of the four, so the count is unchanged.
    EXPECT_EQ(f.lines().size(), 4);
    // The line field is the first one of the table found under the name, which shows that it is
    // `command` and not `stud`.
    EXPECT_EQ(ws->cursor(kCommandTable)->fieldIndex(kCommandField), 0);
}

TEST_F(CommandWindowTest, ASharedCopyOfCommandIsTakenBackExclusively) {
    Command f = openForm();
    f.close();
    // Something other than the window opened it shared meanwhile, and a form's table is
    // current.
    ASSERT_TRUE(ws->use(QStringLiteral("command.dbf"), kCommandTable).ok());
    ASSERT_TRUE(ws->use(QStringLiteral("stud.dbf"), QString()).ok());
    // Taking the table back must change the share from shared to exclusive without changing which
    // table is current, because a form may be working on its own.
    ASSERT_TRUE(f.reload().ok());
    EXPECT_EQ(ws->cursor(kCommandTable)->table().share(), engine::Share::Exclusive);
    EXPECT_EQ(ws->current()->alias(), QStringLiteral("stud"));
}

TEST_F(CommandWindowTest, VariablesLiveWhileTheWindowIsOpen) {
    {
        Command f = openForm();
        // The first run leaves n at 1 + 1 = 2, so the second run, after the lines were cleared,
        // prints 2 * 10 = 20.
        setLines(f, {QStringLiteral("store 1 to n"), QStringLiteral("n = n + 1")});
        ASSERT_TRUE(f.run().status.ok());
        ASSERT_TRUE(f.clear().ok());  // 清除 removes the lines, not the variables
        setLines(f, {QStringLiteral("? n * 10")});
        engine::command::RunReport r = f.run();
        ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
        EXPECT_EQ(r.output, QStringList{QStringLiteral("20")});
        f.close();
    }
    Command again = openForm();
    engine::command::RunReport r = again.run();
    EXPECT_EQ(r.failedLine, 1);
    EXPECT_TRUE(r.status.message().contains(QStringLiteral("n")))
        << r.status.toString().toStdString();
}

TEST_F(CommandWindowTest, SettingsAreReadByNameAndCannotBeSet) {
    lib::Settings s;
    s.set(QStringLiteral("s_wdir"), QStringLiteral("h:\\sltcor.dbf"));
    s.set(QStringLiteral("s_limit"), 21.0);
    s.set(QStringLiteral("s_awdate"), QDate(2026, 7, 10));
    ASSERT_TRUE(lib::saveSettings(s).ok());
    Command f = openForm();
    // The names are matched without regard to case, as S_AWDATE shows. The expected output is 21 +
    // 1 = 22, the path in capitals, and the date with its year counted from 1911: 2026 - 1911 =
    // 115.
    setLines(f, {QStringLiteral("? s_limit + 1, upper(s_wdir), dtoc(S_AWDATE)")});
    engine::command::RunReport r = f.run();
    ASSERT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    EXPECT_EQ(r.output, QStringList{QStringLiteral("22 H:\\SLTCOR.DBF 115/07/10")});

    // Read afresh for each run.
    ASSERT_TRUE(
        lib::changeSettings([](lib::Settings& x) { x.set(QStringLiteral("s_limit"), 5.0); }).ok());
    // The first line prints the value changed since the last run, and the second is refused. The
    // stored limit is still 5 afterwards, not 30.
    setLines(f, {QStringLiteral("? s_limit"), QStringLiteral("s_limit = 30")});
    r = f.run();
    EXPECT_EQ(r.output, QStringList{QStringLiteral("5")});
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_EQ(lib::readSettings()->number(QStringLiteral("s_limit")), 5.0);
}

// The shared procedures over a school's tables: the answers the procedures give in
// their own tests, called from the lines.
class CommandProcedures : public CommandWindowTest {
  protected:
    using Row = std::vector<std::pair<const char*, QString>>;
    // The base class goes first because make() writes into the data folder of the session it sets
    // up. Rows name only the fields a test reads. Club 005 is there only under 142, not under the
    // current term's 151, so that its look-up misses, and the department name starts with blanks
    // to show that they are trimmed.
    void SetUp() override {
        CommandWindowTest::SetUp();
        make(u"class", {{{"cl_no", "151011A1"}, {"cl_name", "機一甲"}},
                        {{"cl_no", "152011A1"}, {"cl_name", "電一甲"}}});
        make(u"perdata", {{{"p_no", "15A00001"}, {"p_name", "王小明"}},
                          {{"p_no", "15A00003"}, {"p_name", "陳大同"}}});
        make(u"stutask",
             {{{"tk_no", "1"}, {"tk_name", "班長"}}, {{"tk_no", "3"}, {"tk_name", "風紀股長"}}});
        make(u"grpbase", {{{"gp_yrul", "151"}, {"gp_no", "002"}, {"gp_name", "熱舞社"}},
                          {{"gp_yrul", "142"}, {"gp_no", "005"}, {"gp_name", "棋藝社"}}});
        make(u"deptno", {{{"dp_no", "201"}, {"dp_name", "  電機科"}}});
        make(u"awrec",
             {{{"a_itema1", "1"}, {"a_itema3", "2"}}, {{"a_itemb2", "1"}, {"a_itemb3", "3"}}});
        make(u"absence", {{{"ab_seg1", "BC"}, {"ab_seg3", "A"}, {"ab_sega", "A"}}});
    }
    // Creates the table file from the program's own catalog definition, so its fields are those of
    // the real table, and writes the rows straight to it without going through `ws`. Text is
    // encoded as Big5 before it is stored, and fields not given stay blank.
    void make(const char16_t* table, const std::vector<Row>& rows) {
        const engine::TableDef* def = data::findTable(QString::fromUtf16(table));
        ASSERT_NE(def, nullptr);
        auto t = engine::Table::create(lib::session().dataFolder() + u'/' + def->fileName(),
                                       def->fields);
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        for (const Row& row : rows) {
            engine::Record r = (*t)->blankRecord();
            for (const auto& [field, value] : row) {
                ASSERT_TRUE(r.setText(QString::fromLatin1(field), *text::encodeBig5(value)).ok())
                    << field;
            }
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }
    // Runs the lines in a fresh window; fails the test when one fails.
    QStringList run(const QStringList& lines) {
        Command f = openForm();
        // The form does not get a catalog from openForm(), so each new form has to be given one
        // before it runs its lines.
        f.catalog = maintenanceCatalog();
        // The lines of an earlier run are still in the table; without this, any beyond the new
        // list would run as well.
        EXPECT_TRUE(f.clear().ok());
        setLines(f, lines);
        engine::command::RunReport r = f.run();
        EXPECT_TRUE(r.status.ok()) << r.status.toString().toStdString();
        f.close();
        return r.output;
    }
};

TEST_F(CommandProcedures, EachProcedureGivesItsWorkedResult) {
    // `stud` is opened last so that it is the current table while the procedures look things up in
    // the others.
    const QStringList open = {QStringLiteral("use class"),   QStringLiteral("use perdata"),
                              QStringLiteral("use stutask"), QStringLiteral("use grpbase"),
                              QStringLiteral("use deptno"),  QStringLiteral("use awrec"),
                              QStringLiteral("use stud")};
    // The cases pair an expression with what it prints. A trailing "|" makes blanks at the end
    // visible. Attendance codes are two characters wide: "A " gives 曠, but a bare "A" gives
    // blanks. A look-up that misses differs by procedure: a class gives back its number, a task or
    // department gives question marks and the code, and a student gives a row of X.
    struct Case {
        const char* expr;
        const char16_t* shown;
    } const cases[] = {
        {"NTCONVERT2(15)", u"十五"},
        {"NTCONVERT2(105)", u"一佰五"},
        {"ntconvert1(1) + \"|\"", u"\u3000一|"},
        {"NTCONVERT1(115)", u"一佰十五"},
        {"len(NTCONVERT1(0))", u"2"},
        {"NtConvert(89)", u"捌拾玖"},
        {"NtConvert(10000)", u"壹萬"},
        {"ABdsp1(\"A \") + ABdsp1(\"B \") + ABdsp1(\"AG\")", u"曠遲其"},
        {"empty(ABdsp1(\"BC\")) .and. empty(ABdsp1(\"A\"))", u".T."},
        {"ABdsp2(\"A \") + ABdsp2(\"B \") + ABdsp2(\"AC\")", u"缺缺病"},
        {"Fdcl_name(\"152011A1\")", u"電一甲"},
        {"Fdcl_name(\"153011A1\")", u"153011A1"},
        {"FdTask(\"3\")", u"風紀股長"},
        {"FdTask(\"9\")", u"???????9"},
        {"len(FdTask(\" \"))", u"8"},
        {"Fd_Pname(\"15A00003\")", u"陳大同"},
        {"Fd_Pname(\"15A00002\")", u"XXXXXXXX"},
        {"FdGrp(\"002\")", u"002熱舞社"},
        {"FdGrp(\"005\") + \"|\"", u"?(005)           |"},
        {"FdDept(\"201\") + \"|\"", u"電機科|"},
        {"FdDept(\"999\")", u"??999"},
        {"AwPuWD()", u"大功壹次嘉獎貳次"},
        {"AwPuWD1()", u"大功1嘉獎2"},
    };
    QStringList lines = open;
    // The award procedures read the row `awrec` stands on, so it is set to its first row, and then
    // `stud` is made current again to show that they do not need `awrec` to be current.
    lines << QStringLiteral("select awrec") << QStringLiteral("go top")
          << QStringLiteral("select stud");
    for (const Case& c : cases) {
        lines << QStringLiteral("? ") + QString::fromUtf8(c.expr);
    }
    const QStringList out = run(lines);
    // Each case adds one printing line and the lines before them print nothing, so output i
    // belongs to case i. This check must hold before the loop indexes the output.
    ASSERT_EQ(out.size(), static_cast<qsizetype>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(out[static_cast<qsizetype>(i)].toStdString(),
                  QString::fromUtf16(cases[i].shown).toStdString())
            << cases[i].expr;
    }
    // The look-ups leave their tables as the forms expect, and the lines' table current.
    EXPECT_EQ(ws->cursor(u"class")->order(), QStringLiteral("gradept"));
    EXPECT_EQ(ws->cursor(u"stutask")->order(), QStringLiteral("stutask"));
    EXPECT_EQ(ws->current()->alias(), QStringLiteral("stud"));
}

TEST_F(CommandProcedures, CurrentRowProceduresReadTheRowTheyAreOn) {
    // ABdsp on the attendance row; AwPuWD on each awrec row a condition walks.
    EXPECT_EQ(run({QStringLiteral("use absence"), QStringLiteral("? ABdsp(1), ABdsp(3), ABdsp(10), "
                                                                 "len(ABdsp(2)), len(ABdsp(14))")}),
              QStringList{QStringLiteral("病 曠 × 2 0")});
    // The condition is worked out afresh on each row, so only the second row matches and the count
    // is 1. After "go 2" the last line still reads that row, although `stud` is the current table
    // by then.
    EXPECT_EQ(run({QStringLiteral("use awrec"),
                   QStringLiteral("count for AwPuWD() = \"小過壹次警告參次\""),
                   QStringLiteral("go 2"), QStringLiteral("? AwPuWD1()"),
                   QStringLiteral("use stud"), QStringLiteral("? AwPuWD()")}),
              (QStringList{QStringLiteral("1 筆記錄"), QStringLiteral("小過1警告3"),
                           QStringLiteral("小過壹次警告參次")}));
}

TEST_F(CommandProcedures, WrongArgumentsAreRefusedBeforeTheLineRuns) {
    struct Case {
        const char* line;
        const char* says;
    } const cases[] = {
        {"? NTCONVERT1(\"1\")", "要是數值，卻是文字"},
        {"? NtConvert()", "需要 1 個參數"},
        {"? ABdsp1(1)", "要是文字，卻是數值"},
        {"? ABdsp(\"1\")", "要是數值"},
        {"? AwPuWD(1)", "需要 0 個參數"},
        {"replace all st_no with Fdcl_name(st_score)", "要是文字，卻是數值"},
        {"replace all st_score with FdDept(\"201\")", "數值"},
        {"? NTCONVERT2(1.5)", "不是整數"},
        {"? Fdcl_name(st_no)", "沒有開啟"},
        {"set filter to FdDept(st_no) = \"x\"", "set filter"},
    };
    for (const Case& c : cases) {
        Command f = openForm();
        f.catalog = maintenanceCatalog();
        ASSERT_TRUE(f.clear().ok());
        setLines(f, {QStringLiteral("use deptno"), QStringLiteral("use stud"),
                     QString::fromUtf8(c.line)});
        engine::command::RunReport r = f.run();
        EXPECT_EQ(r.failedLine, 3) << c.line;
        EXPECT_TRUE(r.status.message().contains(QString::fromUtf8(c.says)))
            << c.line << ": " << r.status.message().toStdString();
        f.close();
    }
    // The two replace cases were stopped before they touched a record, so the score is still 60.
    EXPECT_EQ(score("11010001"), 60);
}

// The window itself, on the program's workspace.
TEST_F(CommandWindowTest, TheWindowEditsRunsAndReports) {
    // The window works on lib::workspace(), so the fixture's own workspace is dropped first and
    // cannot hold a table the window needs.
    ws.reset();
    std::unique_ptr<QWidget> w = CommandWindow::create();
    // A window that cannot open its table comes back as null and says why in a message box, hence
    // the box texts in the failure output.
    ASSERT_NE(w, nullptr) << ui.messageTexts().join('\n').toStdString();
    auto* cw = static_cast<CommandWindow*>(w.get());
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
    // What the lines before the failing one printed is still shown.
    EXPECT_EQ(cw->outputPane()->toPlainText(), QStringLiteral("3 筆記錄"));
    // The first box came from the refused edit, so the run has added exactly one.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].title, lib::kBoxTitle);
    EXPECT_TRUE(ui.messages()[1].text.startsWith(QStringLiteral("第 3 行「go 99」")))
        << ui.messages()[1].text.toStdString();

    cw->clearButton()->click();
    EXPECT_EQ(cw->model()->rowCount(), 0);
    // Down in the emptied list starts a new line.
    QTest::keyClick(cw->grid(), Qt::Key_Down);
    EXPECT_EQ(cw->model()->rowCount(), 1);

    w->close();
    // Closing the window must also close the table in the program's workspace, or the exclusive
    // hold would outlast the window.
    EXPECT_FALSE(lib::workspace().isOpen(kCommandTable));
}

}  // namespace
}  // namespace lumhold::shell
