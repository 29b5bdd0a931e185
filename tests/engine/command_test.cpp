// The command language run on a real class list: every statement on the shared
// workspace, expressions and functions, the errors that stop a run at its line, and a
// run whose lines change the table they were read from.
#include "engine/command/interpreter.h"
#include "engine/workspace.h"
#include "support/engine_fixtures.h"
#include "text/big5.h"
#include "text/clock.h"

#include <gtest/gtest.h>

using namespace lumhold::engine;
using namespace lumhold::engine::command;
using namespace lumhold::engine::testing;

namespace {

// One definition serves twice: SetUp creates the file from its fields alone, and the catalog hands
// the whole of it to the interpreter. The two tags therefore come from the catalog when a line
// opens stud. The field order matters to firstfield() in LentFunctions, which reads field 0, here
// st_no.
TableDef studDef() {
    return {
        QStringLiteral("stud"),
        {FieldDef::text(QStringLiteral("st_no"), 8), FieldDef::text(QStringLiteral("st_name"), 10),
         FieldDef::text(QStringLiteral("st_cls"), 5),
         FieldDef::number(QStringLiteral("st_score"), 5, 1),
         FieldDef::date(QStringLiteral("st_birth")), FieldDef::logical(QStringLiteral("st_ok")),
         FieldDef::memo(QStringLiteral("st_note"))},
        {TagDef::on(QStringLiteral("st_no"), {QStringLiteral("st_no")}),
         TagDef::on(QStringLiteral("clsno"), {QStringLiteral("st_cls"), QStringLiteral("st_no")})}};
}

// One row of the fixture as plain values. SetUp turns the name into Big5 before storing it, and an
// invalid QDate stands for a blank date, as in the row of Amy Lin.
struct Student {
    const char* no;
    const char* name;  // UTF-8
    const char* cls;
    double score;
    QDate birth;
    bool ok;
};

// A class of four, two of them in another class, in no key order.
const Student kStudents[] = {
    {"11010003", "王小明", "30111", 81.5, QDate(2010, 3, 1), true},
    {"11010001", "李大同", "30111", 59, QDate(2010, 7, 10), false},
    {"11020002", "陳美玲", "30112", 92, QDate(2009, 12, 31), true},
    {"11020001", "Amy Lin", "30112", 70, QDate(), false},
};

// Gives a test its own folder holding stud with four rows and class with one, a workspace over
// that folder, and an interpreter whose environment lends one name, a catalog and a browse hook.
// The tables start closed, so a test opens what it needs with use lines.
class CommandLanguage : public ::testing::Test {
  protected:
    // The tables are filled through cursors local to this method, which end with it, before a test
    // body opens the files by name. A failed ASSERT here leaves SetUp at once, and GoogleTest then
    // skips the test body, so no test runs on a half-filled table.
    void SetUp() override {
        auto t = IndexedTable::create(dir.path(QStringLiteral("stud.dbf")), studDef().fields, {});
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        Cursor c(QStringLiteral("stud"), *t);
        for (const Student& s : kStudents) {
            Record r = c.blankRecord();
            ASSERT_TRUE(r.setText(u"st_no", s.no).ok());
            // Field widths count bytes and a Chinese character takes two in Big5, so the three
            // characters of record 1 fill 6 of the 10 bytes. Storing the UTF-8 bytes would need 9
            // and would not read back through decodeBig5 in field().
            ASSERT_TRUE(
                r.setText(u"st_name", *lumhold::text::encodeBig5(QString::fromUtf8(s.name))).ok());
            ASSERT_TRUE(r.setText(u"st_cls", s.cls).ok());
            ASSERT_TRUE(r.setNumber(u"st_score", s.score).ok());
            ASSERT_TRUE(r.setDate(u"st_birth", s.birth).ok());
            ASSERT_TRUE(r.setLogical(u"st_ok", s.ok).ok());
            ASSERT_TRUE(c.append(r).ok());
        }
        // The one row is for class 30111. The students of 30112 have no match here, which matters
        // to a test that looks a class up from a student's row.
        auto cls = IndexedTable::create(dir.path(QStringLiteral("class.dbf")),
                                        {FieldDef::text(QStringLiteral("cl_no"), 5),
                                         FieldDef::text(QStringLiteral("cl_name"), 10)},
                                        {});
        ASSERT_TRUE(cls.ok());
        Cursor k(QStringLiteral("class"), *cls);
        Record r = k.blankRecord();
        ASSERT_TRUE(r.setText(u"cl_no", "30111").ok());
        ASSERT_TRUE(r.setText(u"cl_name", *lumhold::text::encodeBig5(u"資一甲")).ok());
        ASSERT_TRUE(k.append(r).ok());

        ws = std::make_unique<Workspace>(dir.path());
        Environment env;
        env.workspace = ws.get();
        // The value is text, not a number, so gvaryear + "1" joins to 151 instead of adding up to
        // 16. The key is in capitals while the lines below write the name in small letters.
        env.names[QStringLiteral("GVARYEAR")] = Value::text("15");
        // Returns the address of the fixture's def, which must stay alive as long as the
        // interpreter may ask. Names are compared without regard to case, and a name other than
        // stud gives null, which is how class comes to be opened without tags.
        env.catalog = [this](QStringView name) -> const TableDef* {
            return name.compare(u"stud", Qt::CaseInsensitive) == 0 ? &def : nullptr;
        };
        // Stands in for the window: it notes the alias it was called with and reports success, so
        // a test can tell which cursor the browse line passed on.
        env.browse = [this](Cursor& c) {
            browsed << c.alias();
            return Status();
        };
        in = std::make_unique<Interpreter>(env);
    }

    // Runs the lines; fails the test when one fails.
    QStringList run(const QStringList& lines) {
        // The check is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value. The output gathered up to a failing line is still returned to the caller.
        RunReport r = runLines(*in, lines);
        EXPECT_TRUE(r.status.ok()) << r.status.toString().toStdString();
        return r.output;
    }
    // The value of an expression on the current row, as ? shows it.
    QString value(const QString& expr) {
        // Goes through the ? statement, so the expression passes the same parsing, checking and
        // formatting as a typed line. The last output line is used, so output left by an earlier
        // direct in->run does not disturb the answer.
        Status st = in->run(QStringLiteral("? ") + expr);
        EXPECT_TRUE(st.ok()) << expr.toStdString() << ": " << st.toString().toStdString();
        const QStringList out = in->takeOutput();
        return out.isEmpty() ? QString() : out.last();
    }
    // Reads the bytes of the current record directly instead of through an expression, so tests of
    // movement do not lean on the evaluator. A table must be current and the name must be one of
    // its fields, since neither is checked.
    QString field(const char* name) {
        Cursor* c = ws->current();
        const int i = c->fieldIndex(QString::fromLatin1(name));
        // The blanks that pad a text field to its width are trimmed before decoding, so the
        // expected strings can be written without padding.
        return *lumhold::text::decodeBig5(
            lumhold::text::trimBlankBytes(c->current().field(i).toByteArray()));
    }

    TableDef def = studDef();
    DataFolder dir;
    // Declared before the interpreter, which holds a plain pointer to it through env.workspace.
    // Members are destroyed in reverse order, so the interpreter goes first and the pointer does
    // not outlive the workspace.
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<Interpreter> in;
    QStringList browsed;
};

TEST_F(CommandLanguage, UseSelectAndCloseTables) {
    // A use line adds a table and makes it current without closing the one before it; the select
    // would fail if opening class had closed stud.
    run({"use stud", "use class alias k", "select stud"});
    EXPECT_EQ(ws->current()->alias(), QStringLiteral("stud"));
    EXPECT_TRUE(ws->isOpen(u"k"));
    // stud came with its catalog tags; class (not in the catalog) has none.
    EXPECT_NE(ws->cursor(u"stud")->source().tag(u"clsno"), nullptr);
    EXPECT_TRUE(ws->cursor(u"k")->source().tags().empty());
    // A bare use closes the current table, here stud. No other table takes its place: k is still
    // open, yet current() is null until a line selects or opens one.
    run({"use"});
    EXPECT_FALSE(ws->isOpen(u"stud"));
    EXPECT_EQ(ws->current(), nullptr);

    // An exclusive open of a table this program holds shared is refused by the engine.
    run({"use class alias k"});
    // The refusal comes from the share mode, not from the alias: k2 is a free name, but k already
    // has the same file open shared.
    Status st = in->run(u"use class alias k2 exclusive");
    EXPECT_FALSE(st.ok());
}

TEST_F(CommandLanguage, UseOfAnOpenAliasOnAnotherTableOpensThatTable) {
    // The last line reuses the alias t for a different file, so the table under t must be replaced
    // rather than merely selected again.
    run({"use stud alias t", "locate for st_cls = \"30112\"", "use class alias t"});
    // cl_no is the first field of class and no field of stud, so index 0 shows that t now stands
    // for the other table.
    EXPECT_EQ(ws->cursor(u"t")->fieldIndex(u"cl_no"), 0);
    EXPECT_FALSE(ws->isOpen(u"stud"));
    // The locate of the table that was open under t is forgotten.
    Status st = in->run(u"continue");
    EXPECT_FALSE(st.ok());
    // Opening the same table again under its alias keeps its position.
    run({"go 1", "use class alias t"});
    EXPECT_EQ(ws->cursor(u"t")->recno(), 1u);
}

TEST_F(CommandLanguage, MovesOrderAndFilter) {
    // In st_no order the records run 2, 1, 4, 3, that is 11010001, 11010003, 11020001, 11020002.
    // The moves below follow this order and not the record numbers.
    run({"use stud", "set order to st_no", "go top"});
    EXPECT_EQ(field("st_no"), QStringLiteral("11010001"));
    run({"skip 2"});
    EXPECT_EQ(field("st_no"), QStringLiteral("11020001"));
    run({"skip -1"});
    EXPECT_EQ(field("st_no"), QStringLiteral("11010003"));
    run({"go bottom"});
    EXPECT_EQ(field("st_no"), QStringLiteral("11020002"));
    // One step beyond the last row is not an error: the line succeeds and leaves the cursor at
    // eof.
    run({"skip"});
    EXPECT_TRUE(ws->current()->eof());
    // Skipping on from eof is accepted as well. The go then takes a record number, not a place in
    // the order: record 3 is 11020002, while the third row in st_no order is 11020001.
    run({"skip 5", "go 3"});
    EXPECT_EQ(field("st_no"), QStringLiteral("11020002"));

    // Set order to without a name goes back to record order. With the filter on 30112 the first
    // visible row is record 3, so go top lands there and not on record 1.
    run({"set order to", "set filter to st_cls = \"30112\"", "go top"});
    EXPECT_EQ(field("st_no"), QStringLiteral("11020002"));
    EXPECT_EQ(run({"count"}), QStringList{QStringLiteral("2 筆記錄")});
    run({"set filter to", "go top"});
    EXPECT_EQ(run({"count"}), QStringList{QStringLiteral("4 筆記錄")});
    // The scores of class 30111 are 81.5 and 59, so one row meets both conditions. Records 3 and 4
    // pass the score but belong to 30112.
    EXPECT_EQ(run({"count for st_score >= 70 .and. st_cls = \"30111\""}),
              QStringList{QStringLiteral("1 筆記錄")});
}

TEST_F(CommandLanguage, LocateContinueAndSeek) {
    // Without an order the search runs by record number, so the two students of 30112 are met as
    // records 3 and 4 by this line and the continue after it.
    EXPECT_EQ(run({"use stud", "locate for st_cls = \"30112\""}),
              QStringList{QStringLiteral("記錄 = 3")});
    EXPECT_EQ(run({"continue"}), QStringList{QStringLiteral("記錄 = 4")});
    // Running out of matches is an answer and not a failure: run() expects success, the message is
    // ordinary output, and the cursor is left at eof.
    EXPECT_EQ(run({"continue"}), QStringList{QStringLiteral("找不到符合的記錄")});
    EXPECT_TRUE(ws->current()->eof());
    // The cursor stands at eof from the search above, yet record 1 is found, so a new locate
    // begins at the top. The $ operator asks whether the left text occurs inside the right one.
    EXPECT_EQ(run({"locate for \"明\" $ st_name"}), QStringList{QStringLiteral("記錄 = 1")});

    // The clsno key is the class followed by the student number, and the seek gives just the class
    // part. It stops at the first key beginning with 30112, which is student 11020001, record 4,
    // although record 3 comes earlier in the file.
    EXPECT_EQ(run({"set order to clsno", "seek \"30112\""}),
              QStringList{QStringLiteral("記錄 = 4")});
    EXPECT_EQ(run({"seek \"30113\""}), QStringList{QStringLiteral("找不到符合的記錄")});
    // The argument of seek is an expression, so a name works as well as a literal. Its value 15
    // begins no key in the table.
    EXPECT_EQ(run({"seek gvaryear"}), QStringList{QStringLiteral("找不到符合的記錄")});
}

// The functions a dBase user types first were missing: RECCOUNT() RECNO() EOF() BOF()
// DELETED() FOUND() ALIAS(), each of the current table or of the alias named.
TEST_F(CommandLanguage, TheTableFunctionsADbaseUserTypesFirstWereMissing) {
    // Both tables stay open, which lets the cases ask about class by its alias while stud is the
    // current table. Class was just opened and stands on its single row.
    run({"use stud", "use class"});
    run({"select stud", "go 2"});
    // Found() is false here because no locate has run yet. An alias is shown in capitals, whatever
    // the case in which the line named it.
    const struct {
        const char* expr;
        const char* shown;
    } cases[] = {
        {"reccount()", "4"},         {"recno()", "2"},        {"eof()", ".F."},
        {"bof()", ".F."},            {"deleted()", ".F."},    {"alias()", "STUD"},
        {"found()", ".F."},          {"reccount(\"class\")", "1"}, {"recno(\"class\")", "1"},
        {"eof(\"class\")", ".F."}, {"alias(\"class\")", "CLASS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value(QString::fromLatin1(c.expr)), QString::fromLatin1(c.shown)) << c.expr;
    }
    // Over the rows a condition walks, RECNO() is each row's own number.
    EXPECT_EQ(run({"count for recno() > 2"}), QStringList{QStringLiteral("2 筆記錄")});
    run({"locate for st_cls = \"30112\""});
    EXPECT_EQ(value("found()"), QStringLiteral(".T."));
    // A search without a match clears found() and leaves the cursor past the end, where recno()
    // gives one more than the four rows.
    run({"locate for st_cls = \"39999\""});
    EXPECT_EQ(value("found()"), QStringLiteral(".F."));
    EXPECT_EQ(value("eof()"), QStringLiteral(".T."));
    EXPECT_EQ(value("recno()"), QStringLiteral("5"));  // past the last row: reccount() + 1
    // Delete marks the row without moving off it, so deleted() can still be asked of the same row,
    // record 1.
    run({"go top", "delete"});
    EXPECT_EQ(value("deleted()"), QStringLiteral(".T."));
    // An unknown alias and an argument of the wrong type are both reported as InvalidArgument. The
    // lines are run directly because run() would fail the test on the expected error.
    EXPECT_EQ(in->run(u"? recno(\"nosuch\")").kind(), Status::Kind::InvalidArgument);
    EXPECT_EQ(in->run(u"? recno(1)").kind(), Status::Kind::InvalidArgument);
}

// Text = compared whole, where a dBase user expects the left side to begin with the
// right; == is the exact comparison.
TEST_F(CommandLanguage, TextEqualsComparedWholeWhereDbaseComparesThePrefix) {
    run({"use stud", "go 1"});
    // The row is record 1 with class 30111. With = the left text has to begin with the right one,
    // so an empty right side matches and the reversed "301" = st_cls does not. The <> and #
    // operators are the opposite of =, and blanks at the end of the right side do not count.
    const struct {
        const char* expr;
        const char* shown;
    } cases[] = {
        {"st_cls = \"301\"", ".T."},   {"st_cls == \"301\"", ".F."},
        {"st_cls = \"30111\"", ".T."}, {"st_cls == \"30111\"", ".T."},
        {"st_cls = \"\"", ".T."},      {"\"301\" = st_cls", ".F."},
        {"st_cls <> \"301\"", ".F."},  {"st_cls # \"302\"", ".T."},
        {"st_cls = \"30111  \"", ".T."}, {"st_score == 81.5", ".T."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value(QString::fromLatin1(c.expr)), QString::fromLatin1(c.shown)) << c.expr;
    }
    // 3011 begins both 30111 and 30112, so = counts the four rows, while the == below finds none
    // because no class is exactly 3011.
    EXPECT_EQ(run({"count for st_cls = \"3011\""}), QStringList{QStringLiteral("4 筆記錄")});
    EXPECT_EQ(run({"count for st_cls = \"30112\""}), QStringList{QStringLiteral("2 筆記錄")});
    EXPECT_EQ(run({"count for st_cls == \"3011\""}), QStringList{QStringLiteral("0 筆記錄")});
}

TEST_F(CommandLanguage, ReplaceAppendDeleteRecall) {
    // Record 2 goes from 59 to 60 and becomes ok. The later delete for st_ok depends on this
    // second change, since it makes record 2 one of the rows it deletes.
    run({"use stud", "go 2", "replace st_score with st_score + 1, st_ok with .t."});
    EXPECT_EQ(value("st_score"), QStringLiteral("60"));
    EXPECT_EQ(value("st_ok"), QStringLiteral(".T."));

    // Replace all walks the table to change records 3 and 4, then puts the cursor back on record
    // 2, where the next replace line has to act.
    EXPECT_EQ(run({"replace all st_cls with \"30113\" for st_cls = \"30112\""}),
              QStringList{QStringLiteral("2 筆記錄已修改")});
    EXPECT_EQ(run({"count for st_cls = \"30113\""}), QStringList{QStringLiteral("2 筆記錄")});
    // The cursor stays where it was.
    EXPECT_EQ(ws->current()->recno(), 2u);

    // A text longer than the field is cut at the field's width, not inside a character.
    run({"replace st_name with \"一二三四五六\""});
    // The six characters take 12 bytes in Big5 and the field holds 10, so five characters remain.
    EXPECT_EQ(field("st_name"), QStringLiteral("一二三四五"));

    // Append blank moves to the new record 5, so the replace after it fills that row. Dates are
    // written with years counted from 1911: 115 is 2026.
    run({"append blank", "replace st_no with \"11030001\", st_birth with {115/07/10}"});
    EXPECT_EQ(ws->current()->recno(), 5u);
    EXPECT_EQ(value("dtoc(st_birth)"), QStringLiteral("115/07/10"));

    // A deleted row stays in the file but is left out of count, so five rows give 4.
    run({"go 1", "delete"});
    EXPECT_EQ(run({"count"}), QStringList{QStringLiteral("4 筆記錄")});
    // The count in between did not move the cursor, so recall takes the mark off record 1 again.
    run({"recall"});
    // Records 1, 2 and 3 are ok, record 2 because of the first replace. Record 5 was appended
    // blank and its st_ok is not true, so records 4 and 5 are left.
    EXPECT_EQ(run({"delete all for st_ok"}), QStringList{QStringLiteral("3 筆記錄已刪除")});
    EXPECT_EQ(run({"count"}), QStringList{QStringLiteral("2 筆記錄")});
    // Records 3 and 4 both have class 30113, but record 4 was not deleted. The reported number is
    // of rows that were in fact recalled, so it is 1.
    EXPECT_EQ(run({"recall all for st_cls = \"30113\""}),
              QStringList{QStringLiteral("1 筆記錄已恢復")});
    EXPECT_EQ(run({"count"}), QStringList{QStringLiteral("3 筆記錄")});

    // Every change reached the file: another workspace sees it.
    Workspace other(dir.path());
    // Opened while the first workspace still holds the file shared. What this one sees must have
    // been written out, not merely kept in the cursor of the first.
    auto c = other.use(QStringLiteral("stud.dbf"), QString());
    ASSERT_TRUE(c.ok());
    // Records 3, 4 and 5 are left; the cursor's count leaves out the deleted records 1 and 2 just
    // as the count line does.
    EXPECT_EQ(*(*c)->count(), 3u);
}

TEST_F(CommandLanguage, ReplaceThatFailsOnOneRowChangesNone) {
    // 100 / (score - 70) divides by zero on the row whose score is 70.
    run({"use stud"});
    // The row with score 70 is record 4, the last one. The three before it compute without
    // trouble, so leaving them unchanged requires the new values to be worked out for the whole
    // table before the first is written.
    RunReport r = runLines(*in, {"replace all st_score with 100 / (st_score - 70)"});
    ASSERT_FALSE(r.status.ok());
    EXPECT_TRUE(r.status.message().contains(QStringLiteral("除數是零")));
    EXPECT_EQ(run({"count for st_score = 81.5 .or. st_score = 59"}),
              QStringList{QStringLiteral("2 筆記錄")});
}

TEST_F(CommandLanguage, Expressions) {
    // Holds today at 10 July 2026, so the cases that use date() give the same answer on whatever
    // day the test runs.
    lumhold::text::PinnedClock clock(QDate(2026, 7, 10));
    // Stud stands on record 1 and class on its single row. The class-> cases read that row of the
    // other table while stud stays current.
    run({"use stud", "use class", "select stud", "go 1"});
    // Lengths count Big5 bytes: three characters give 6, and left(st_name, 3) drops the half
    // character at the cut and keeps one. Years are counted from 1911, so 2010 shows as 99. Mod
    // takes the sign of the divisor, hence 2 for mod(-7, 3), and a number too wide for str()
    // becomes stars. From 1 March 2010 to 10 July 2026 is 5975 days.
    struct Case {
        const char* expr;
        const char* shown;
    } const cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"-st_score + 1.5", "-80"},
        {"7 / 2", "3.5"},
        {"mod(-7, 3)", "2"},
        {"int(-3.7)", "-3"},
        {"round(2.345, 2)", "2.35"},
        {"abs(-4)", "4"},
        {"trim(st_name) + \"!\"", "王小明!"},
        {"\"  a \" + \"b\"", "  a b"},
        {"ltrim(\"  a\")", "a"},
        {"alltrim(\"  a  \") + \"|\"", "a|"},
        {"upper(\"ab\" + st_name)", "AB王小明"},
        {"lower(\"AB\")", "ab"},
        {"left(st_name, 3)", "王"},
        {"right(trim(st_name), 2)", "明"},
        {"substr(st_no, 3, 2)", "01"},
        {"substr(st_no, 7)", "03"},
        {"len(st_no)", "8"},
        {"len(trim(st_name))", "6"},
        {"len(space(3))", "3"},
        {"str(st_score, 6, 1)", "  81.5"},
        {"str(12345, 3)", "***"},
        {"val(\" 12.5x\") + 1", "13.5"},
        {"val(\"abc\")", "0"},
        {"st_birth", "99/03/01"},
        {"st_birth + 30", "99/03/31"},
        {"date() - st_birth", "5975"},
        {"dtoc(date())", "115/07/10"},
        {"dtos(st_birth)", "20100301"},
        {"ctod(\"115/7/1\")", "115/07/01"},
        {"empty(ctod(\"not a date\"))", ".T."},
        {"year(st_birth)", "99"},
        {"month(date())", "7"},
        {"day(date())", "10"},
        {"st_cls = \"30111\"", ".T."},
        {"st_cls == \"30111   \"", ".T."},
        {"st_cls <> \"30111\"", ".F."},
        {"st_cls # \"30112\"", ".T."},
        {"st_no < \"11010004\"", ".T."},
        {"st_score > 80 .and. st_ok", ".T."},
        {".not. st_ok .or. st_score < 60", ".F."},
        {"!st_ok", ".F."},
        {"\"小\" $ st_name", ".T."},
        {"\"x\" $ st_name", ".F."},
        {"empty(st_name)", ".F."},
        {"empty(0)", ".T."},
        {"iif(st_ok, \"yes\", \"no\")", "yes"},
        {"class->cl_no = st_cls", ".T."},
        {"trim(class->cl_name)", "資一甲"},
        {"gvaryear + \"1\"", "151"},
        {"{} < st_birth", ".T."},
        {"{89/7/10} = ctod(\"89/07/10\")", ".T."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(QString::fromUtf8(c.expr)), QString::fromUtf8(c.shown)) << c.expr;
    }
}

TEST_F(CommandLanguage, PastTheLastRowFieldsAreBlank) {
    // Leaves the cursor one step beyond the last row. Reading there is allowed and gives blank
    // values, while the replace further down is refused because there is no row to write.
    run({"use stud", "go bottom", "skip"});
    EXPECT_EQ(value("empty(st_no)"), QStringLiteral(".T."));
    EXPECT_EQ(value("st_score"), QStringLiteral("0"));
    RunReport r = runLines(*in, {"replace st_no with \"x\""});
    EXPECT_FALSE(r.status.ok());
}

TEST_F(CommandLanguage, BadLinesAreRefusedBeforeAnythingChanges) {
    run({"use stud", "go 1"});
    // The cases share one cursor on record 1, so a refused line that still moved, changed or
    // selected something would show in the checks after the loop. The second member is a piece of
    // the expected message, mostly the name or value at fault: 1000000, for example, does not fit
    // a field of width 5.
    struct Case {
        const char* line;
        const char* says;  // part of the message
    } const cases[] = {
        {"replace st_score with \"x\"", "數值"},
        {"replace st_nope with 1", "st_nope"},
        {"replace st_note with \"x\"", "備註"},
        {"replace st_score with 1000000", "1000000"},
        {"count for st_score", "邏輯值"},
        {"? st_score + st_name", "+"},
        {"? nothere", "nothere"},
        {"? nosuch->x", "nosuch"},
        {"? frob(1)", "frob"},
        {"? substr(st_no)", "SUBSTR"},
        {"? left(st_no, \"a\")", "LEFT"},
        {"? 1 / 0", "除數是零"},
        {"? \"\xF0\x9F\x98\x80\"", ""},
        {"? st_note", "備註"},
        {"go 99", "99"},
        {"set order to nosuch", "nosuch"},
        {"select nosuch", "nosuch"},
        {"continue", "locate"},
        {"use nosuchtable", "nosuchtable"},
        {"use ../stud", ""},
        {"use /etc/passwd", ""},
        {"! ls", ""},
        {"run ls", "run"},
    };
    for (const Case& c : cases) {
        Status st = in->run(QString::fromUtf8(c.line));
        ASSERT_FALSE(st.ok()) << c.line;
        EXPECT_TRUE(st.message().contains(QString::fromUtf8(c.says)))
            << c.line << ": " << st.message().toStdString();
    }
    // 81.5 is the score of record 1, so this covers both the value and the position: neither the
    // refused replaces nor go 99 had an effect. The alias check below shows that the failed select
    // and use lines kept stud current.
    EXPECT_EQ(value("st_score"), QStringLiteral("81.5"));
    EXPECT_EQ(ws->current()->alias(), QStringLiteral("stud"));
}

TEST_F(CommandLanguage, NoTableOpen) {
    // The message has to contain use, the statement that opens a table, so it tells the user what
    // to do next.
    for (const char* line :
         {"go top", "skip", "replace a with 1", "count", "append blank", "browse"}) {
        Status st = in->run(QString::fromUtf8(line));
        ASSERT_FALSE(st.ok()) << line;
        EXPECT_TRUE(st.message().contains(QStringLiteral("use"))) << line;
    }
    // Names the program gives work without a table.
    EXPECT_EQ(value("gvaryear"), QStringLiteral("15"));
}

TEST_F(CommandLanguage, RunStopsAtTheFailingLineAndNamesIt) {
    // The list has a blank line and a note on purpose: they count as lines, which keeps the
    // reported number equal to the line's place in the list.
    RunReport r = runLines(*in, {"use stud", "  ", "* a note", "go 2", "replace st_cls with 5",
                                 "replace st_cls with \"99999\""});
    EXPECT_EQ(r.failedLine, 5);
    EXPECT_EQ(r.linesRun, 4);
    EXPECT_TRUE(r.status.message().startsWith(QStringLiteral("第 5 行「replace st_cls with 5」：")))
        << r.status.message().toStdString();
    EXPECT_EQ(field("st_cls"), QStringLiteral("30111"));  // line 6 never ran
}

TEST_F(CommandLanguage, VariablesAreSetAndReadBack) {
    lumhold::text::PinnedClock clock(QDate(2026, 7, 10));
    run({"use stud", "go 1"});
    // The cases run in order on one interpreter and build on each other. N starts at 1, and (1 +
    // 1) * 10 makes it 20. The skip in the fourth case moves to record 2 with score 59, which is
    // why ok comes out false and st_no reads 11010001 in later cases.
    struct Case {
        const char* lines;  // run in order, separated by ';'
        const char* expr;
        const char* shown;
    } const cases[] = {
        {"n = 1", "n", "1"},
        {"n = n + 1; n = n * 10", "n", "20"},
        {"store \"王\" to a, b", "a + b", "王王"},
        {"store st_score to s; skip", "s", "81.5"},  // the value at the time, not the field
        {"d = date() + 1", "dtoc(d)", "115/07/11"},
        {"ok = st_score > 80", "ok", ".F."},                 // on row 2 now
        {"n = \"now a text\"", "n", "now a text"},           // a variable may change type
        {"st_no = \"x\"", "st_no + m->st_no", "11010001x"},  // the field first; M-> the variable
        {"STORE 3 TO Mixed", "mixed + MIXED", "6"},
        {"k = {}", "empty(k)", ".T."},
    };
    for (const Case& c : cases) {
        run(QString::fromUtf8(c.lines).split(u';'));
        EXPECT_EQ(value(QString::fromUtf8(c.expr)), QString::fromUtf8(c.shown)) << c.lines;
    }
    // A filter keeps the value the variable had when it was set.
    run({"c = \"30112\"", "set filter to st_cls = c", "c = \"30111\""});
    // The filter still asks for 30112, the value of c when the filter was set, although c has been
    // changed since.
    EXPECT_EQ(run({"count"}), QStringList{QStringLiteral("2 筆記錄")});
    // Variables outlive the tables and the runs.
    run({"set filter to", "use"});
    // The table is closed by now and the variable was set several runs earlier, so variables
    // belong to the interpreter and not to a table or a run.
    EXPECT_EQ(value("n + \"!\""), QStringLiteral("now a text!"));
    // Names are stored in capitals: the line wrote Mixed, the key is MIXED, and the expression
    // found it under either spelling.
    EXPECT_EQ(in->variables().count(QStringLiteral("MIXED")), 1u);
}

TEST_F(CommandLanguage, AssignmentsThatCannotBeAreRefusedAndChangeNothing) {
    run({"use stud", "n = 5"});
    // Store 1 to n, gvaryear names a variable that may be set before one that may not. The line is
    // refused as a whole, so n must still be 5 after the loop; assigning from left to right while
    // checking would leave 1 there.
    struct Case {
        const char* line;
        const char* says;
    } const cases[] = {
        {"gvaryear = \"99\"", "gvaryear"}, {"store 1 to n, gvaryear", "gvaryear"},
        {"n = nothere", "nothere"},        {"n = 1 / 0", "除數是零"},
        {"n = st_score +", "值"},          {"store 1 n", "to"},
        {"store 1 to", "變數名稱"},        {"n = 1 2", "多了"},
        {"? m->nothere", "nothere"},
    };
    for (const Case& c : cases) {
        Status st = in->run(QString::fromUtf8(c.line));
        ASSERT_FALSE(st.ok()) << c.line;
        EXPECT_TRUE(st.message().contains(QString::fromUtf8(c.says)))
            << c.line << ": " << st.message().toStdString();
    }
    EXPECT_EQ(value("n"), QStringLiteral("5"));
    EXPECT_EQ(value("gvaryear"), QStringLiteral("15"));
}

// Functions the program lends: a pure one, one over the row the expression is on, a
// look-up that moves `class`, and a setting read by its bare name.
class LentFunctions : public CommandLanguage {
  protected:
    // The base SetUp has to come first because it creates the interpreter whose function table is
    // filled here.
    void SetUp() override {
        CommandLanguage::SetUp();
        // Taken by reference, so the entries land in the interpreter's own environment. The keys
        // are in capitals, and the lines may call the functions in either case.
        FunctionTable& t = in->environment().functions;
        Function twice;
        twice.args = {Type::Text, Type::Number};
        // Two types are listed and one argument is required, so the number may be left out. The
        // refusals for twice() and for three arguments quote this range as 1 to 2.
        twice.required = 1;
        twice.result = Type::Text;
        twice.call = [](const std::vector<Value>& a, const CallContext&) -> Result<Value> {
            // An omitted second argument means twice. The call has to look at the size first,
            // because the vector holds just the arguments the line gave.
            const int times = a.size() > 1 ? static_cast<int>(a[1].asNumber()) : 2;
            if (times < 0) {
                return Status::invalidArgument(QStringLiteral("次數不能是負數"));
            }
            return Value::text(a[0].asText().repeated(times));
        };
        t[QStringLiteral("TWICE")] = twice;
        Function rowNo;  // the first field of the row the expression is on
        rowNo.result = Type::Text;
        rowNo.call = [](const std::vector<Value>&, const CallContext& c) -> Result<Value> {
            // The row comes from the call context and not from the workspace cursor, so within a
            // count or replace it is the row being walked. A dash is returned when the expression
            // has no row.
            return Value::text(c.row.valid() ? c.row.field(0).toByteArray() : QByteArray("-"));
        };
        t[QStringLiteral("FIRSTFIELD")] = rowNo;
        Function name;  // moves class to the code's row
        name.args = {Type::Text};
        name.required = 1;
        name.result = Type::Text;
        // Declares which table's cursor the call disturbs. The interpreter uses it to refuse the
        // function in a filter, in an expression over that same table, and when the table is not
        // open.
        name.moves = QStringLiteral("class");
        name.call = [](const std::vector<Value>& a, const CallContext& c) -> Result<Value> {
            // The pointer is used without a null check. That rests on the declaration above: a
            // call is refused beforehand when class is not open.
            Cursor* k = c.workspace->cursor(u"class");
            (void)k->setOrder(QString());
            // The order is cleared first, so the search walks the records themselves. The code is
            // compared byte for byte with cl_no, which a five-letter class number fills without
            // padding.
            Result<bool> found = k->locate([code = a[0].asText()](const RecordView& r) {
                return r.field(0) == QByteArrayView(code);
            });
            // A failed search and a search without a match both give a question mark, so an
            // unknown code does not stop the line.
            return Value::text(found && *found ? k->current().field(1).toByteArray() : "?");
        };
        t[QStringLiteral("CLNAME")] = name;
        Function setting;
        setting.result = Type::Number;
        // Lets the lines use the name without parentheses, as in s_limit + 1; s_limit() works as
        // well. Twice lacks this mark, so the bare word twice is refused as an unknown name.
        setting.bare = true;
        setting.call = [](const std::vector<Value>&, const CallContext&) -> Result<Value> {
            return Value::number(21);
        };
        t[QStringLiteral("S_LIMIT")] = setting;
    }
};

TEST_F(LentFunctions, AreCalledWithCheckedArguments) {
    // Class is opened before stud so that stud ends up current while class is open for clname() to
    // search.
    run({"use class", "use stud", "go 1"});
    struct Case {
        const char* expr;
        const char* shown;
    } const cases[] = {
        {"twice(\"ab\")", "abab"},    {"TWICE(\"ab\", 3)", "ababab"},
        {"firstfield()", "11010003"}, {"trim(clname(st_cls))", "資一甲"},
        {"clname(\"nope\")", "?"},    {"s_limit + 1", "22"},
        {"s_limit()", "21"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(QString::fromUtf8(c.expr)), QString::fromUtf8(c.shown)) << c.expr;
    }
    // A condition gives each row it walks its own row.
    EXPECT_EQ(run({"count for firstfield() = st_no"}), QStringList{QStringLiteral("4 筆記錄")});
    // The first four letters of st_no are 1102 on records 3 and 4. The function has to see the
    // walked row for this: the cursor was on record 1, whose number begins with 1101.
    EXPECT_EQ(run({"count for left(firstfield(), 4) = \"1102\""}),
              QStringList{QStringLiteral("2 筆記錄")});
    // The first letter of st_no is 1, and three times gives 111. The count below then finds that
    // name on the two changed rows.
    EXPECT_EQ(run({"replace all st_name with twice(left(st_no, 1), 3) for st_cls = \"30112\""}),
              QStringList{QStringLiteral("2 筆記錄已修改")});
    EXPECT_EQ(run({"count for st_name = \"111\""}), QStringList{QStringLiteral("2 筆記錄")});
    // A function's own refusal stops the line and names the function.
    Status st = in->run(u"? twice(\"a\", -1)");
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(st.message().contains(QStringLiteral("twice"))) << st.message().toStdString();
    // A setting is a name the program gives: the lines cannot set it.
    EXPECT_FALSE(in->run(u"s_limit = 5").ok());
}

TEST_F(LentFunctions, WrongArgumentsAndUnsafeLookUpsAreRefusedBeforeRunning) {
    run({"use class", "use stud", "go 1"});
    // Argument and result types are checked against the declaration, without calling the function.
    // That is why twice("a") is refused as a score or as a condition: its declared result is text.
    struct Case {
        const char* line;
        const char* says;
    } const cases[] = {
        {"? twice(1)", "第 1 個參數要是文字，卻是數值"},
        {"? twice(\"a\", \"b\")", "第 2 個參數要是數值，卻是文字"},
        {"? twice()", "需要 1 到 2 個參數"},
        {"? twice(\"a\", 1, 2)", "需要 1 到 2 個參數"},
        {"? firstfield(1)", "需要 0 個參數"},
        {"? clname(st_score)", "要是文字"},
        {"replace st_score with twice(\"a\")", "數值"},
        {"count for twice(\"a\")", "邏輯值"},
        {"? twice", "twice"},  // not a bare name
        // A look-up in a filter would run inside every walk of the table.
        {"set filter to clname(st_cls) = \"x\"", "set filter"},
    };
    for (const Case& c : cases) {
        Status st = in->run(QString::fromUtf8(c.line));
        ASSERT_FALSE(st.ok()) << c.line;
        EXPECT_TRUE(st.message().contains(QString::fromUtf8(c.says)))
            << c.line << ": " << st.message().toStdString();
    }
    EXPECT_EQ(value("st_name"), QStringLiteral("王小明"));
    // The refused set filter line must not leave a filter behind, not even one without effect.
    EXPECT_FALSE(ws->current()->hasFilter());

    // A look-up over the table the expression walks, under any alias, is refused.
    run({"select class"});
    // The count walks class while clname() would move the same cursor and change its order, so the
    // walk would lose its place.
    Status st = in->run(u"count for clname(cl_no) = \"x\"");
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(st.message().contains(QStringLiteral("select"))) << st.message().toStdString();
    run({"use class alias k"});
    // The current table is now k, which is the class file under another alias. The refusal
    // therefore compares the tables and not the alias names.
    EXPECT_FALSE(in->run(u"? clname(\"30111\")").ok());
    // And so is one whose table is not open.
    run({"select stud", "select class", "use", "select stud"});
    // Class has been closed under its own name, while k still has the file open. The function asks
    // for the alias class, so that does not help it.
    st = in->run(u"? clname(st_cls)");
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(st.message().contains(QStringLiteral("沒有開啟"))) << st.message().toStdString();
}

TEST_F(CommandLanguage, AHeldTableIsOpenedExclusivelyAndKeepsItsName) {
    // Names tables that must be opened exclusively, even when the line does not ask for it.
    in->environment().heldTables = {QStringLiteral("class")};
    run({"use class", "use"});
    run({"use class"});
    EXPECT_EQ(ws->cursor(u"class")->table().share(), Share::Exclusive);
    run({"use"});
    // The held name may not be used as an alias for another table, or lines that say class would
    // reach stud. The refused line opens nothing under that name.
    Status st = in->run(u"use stud alias class");
    ASSERT_FALSE(st.ok());
    EXPECT_FALSE(ws->isOpen(u"class"));
    // The name is matched without regard to case and against the table itself, so another alias
    // does not get round the exclusive open.
    run({"use CLASS alias k"});  // the table under another name is held too
    EXPECT_EQ(ws->cursor(u"k")->table().share(), Share::Exclusive);
}

TEST_F(CommandLanguage, BrowseGoesToTheBrowseWindow) {
    // The alias differs from the table name here, so the recorded k shows that the hook received
    // the current cursor under the name the lines gave it.
    run({"use class alias k", "browse"});
    EXPECT_EQ(browsed, QStringList{QStringLiteral("k")});
}

}  // namespace
