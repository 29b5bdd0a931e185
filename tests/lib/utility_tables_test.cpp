// The look-ups over the shared open tables, on real tables in a fresh data folder: what
// each answers for a code found, not found and blank, and the state it leaves behind
// (order, filter, current row or past the last row, current table), which the forms
// that call them rely on.
#include "lib/utility_tables.h"

#include "lib/session.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/deptno.h"
#include "data/grpbase.h"
#include "data/stutask.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "text/big5.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;
using engine::Cursor;
using engine::FieldDef;
using engine::TableDef;
using engine::TagDef;

namespace {

// The tables hold Big5 bytes, so expected values are encoded the same way. A Chinese character
// takes two bytes: 機一甲 is 6 bytes long.
QByteArray B5(const char16_t* s) {
    return text::encodeBig5(QString::fromUtf16(s)).value();
}

// The text as a field of that width stores it.
QByteArray Fit(const char16_t* s, int width) {
    // Look-ups that return a whole field include its padding. 電一甲 is 6 bytes, so for a width of 8
    // it is filled up by two more.
    return text::fitBytes(B5(s), width);
}

// Comparing as `std::string` makes a failure print readable values, and trailing blanks still
// count in the comparison.
std::string S(const QByteArray& b) {
    return b.toStdString();
}

// The class and student tables as the school's catalog defines them.
const TableDef& classDef() {
    // The result is dereferenced without a check, so the catalog must contain this name.
    return *data::findTable(u"class");
}

const TableDef& perdataDef() {
    return *data::findTable(u"perdata");
}

// A table of the calling form: a seat list with a few rows.
TableDef rosterDef() {
    return {
        QStringLiteral("scou"),
        {FieldDef::text(QStringLiteral("sc_no"), 8), FieldDef::text(QStringLiteral("sc_stno"), 8)},
        {}};
}

TableDef absenceDef() {
    std::vector<FieldDef> f = {FieldDef::text(QStringLiteral("ab_stno"), 8)};
    // Thirteen two-byte fields, one for each slot: 1 to 9 use the digit, and slots 10 to 13 use
    // the letters a to d. Slot 10 is thus `ab_sega`.
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d"}) {
        f.push_back(FieldDef::text(QStringLiteral("ab_seg") + QLatin1String(s), 2));
    }
    return {QStringLiteral("absence"), f, {}};
}

using Row = std::vector<std::pair<const char*, QByteArray>>;

// A school's data folder with the tables the look-ups read, open in one workspace as
// the forms leave them: class, perdata, stutask, grpbase, deptno and awrec, with the
// calling form's seat list current.
class SchoolTables : public ::testing::Test {
  protected:
    // Builds all files first and opens them afterwards. Record numbers follow the order of the
    // rows below, starting at 1, and several tests go to rows by number, so adding or moving rows
    // here changes what they see.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ws_ = std::make_unique<engine::Workspace>(dir_.path());

        // The codes differ in the places the filter test looks at: 151012A1 has a 2 at index 5
        // where its neighbours have a 1, and 141011A2 begins with 14 instead of 15.
        make(classDef(), {
                             {{"cl_no", "151011A1"}, {"cl_name", B5(u"機一甲")}},
                             {{"cl_no", "151011B1"}, {"cl_name", B5(u"機一乙")}},
                             {{"cl_no", "152011A1"}, {"cl_name", B5(u"電一甲")}},
                             {{"cl_no", "151012A1"}, {"cl_name", B5(u"機二甲")}},
                             {{"cl_no", "141011A2"}, {"cl_name", B5(u"舊機甲")}},
                         });
        make(perdataDef(), {
                               {{"p_no", "15A00001"}, {"p_name", B5(u"王小明")}},
                               {{"p_no", "15A00002"}, {"p_name", B5(u"李小華")}},
                               {{"p_no", "15A00003"}, {"p_name", B5(u"陳大同")}},
                           });
        // Stored out of code order on purpose: the third row holds code 2, so stored order and
        // code order can be told apart.
        make(data::stutask::table(), {
                                         {{"tk_no", "1"}, {"tk_name", B5(u"班長")}},
                                         {{"tk_no", "3"}, {"tk_name", B5(u"風紀股長")}},
                                         {{"tk_no", "2"}, {"tk_name", B5(u"副班長")}},
                                     });
        // Club 005 exists only in term 142 and the others only in 151, so a look-up that ignored
        // the term would be noticed. Row 4 is club 003.
        make(data::grpbase::table(),
             {
                 {{"gp_yrul", "151"}, {"gp_no", "001"}, {"gp_name", B5(u"吉他社")}},
                 {{"gp_yrul", "151"}, {"gp_no", "002"}, {"gp_name", B5(u"熱舞社")}},
                 {{"gp_yrul", "142"}, {"gp_no", "005"}, {"gp_name", B5(u"棋藝社")}},
                 {{"gp_yrul", "151"}, {"gp_no", "003"}, {"gp_name", B5(u"籃球社")}},
             });
        // The name of 201 is stored with two leading blanks, which `FdDept` has to drop.
        // Department 101 is the second row although its code sorts first.
        make(data::deptno::table(), {
                                        {{"dp_no", "201"}, {"dp_name", B5(u"  電機科")}},
                                        {{"dp_no", "101"}, {"dp_name", B5(u"機械科")}},
                                    });
        // Left empty here; the reward test appends its own row.
        make(data::awrec::table(), {});
        make(rosterDef(), {
                              {{"sc_no", "151011A1"}, {"sc_stno", "15A00001"}},
                              {{"sc_no", "151011A1"}, {"sc_stno", "15A00002"}},
                              {{"sc_no", "151011A1"}, {"sc_stno", "15A00003"}},
                          });

        // The forms' own orders: perdata on p_no, deptno on deptno; the seat list is the
        // calling form's table, current, on its second row.
        ASSERT_TRUE(open(classDef(), u"class"));
        ASSERT_TRUE(open(perdataDef(), u"p_no"));
        ASSERT_TRUE(open(data::stutask::table(), u""));
        ASSERT_TRUE(open(data::grpbase::table(), u"gp_no"));
        ASSERT_TRUE(open(data::deptno::table(), u"deptno"));
        ASSERT_TRUE(open(data::awrec::table(), u"a_no"));
        // Opened last, so that the seat list ends up as the current table. Row 2 of 3 is neither
        // the first row nor the end, so a look-up that moved the list would show.
        ASSERT_TRUE(open(rosterDef(), u""));
        ASSERT_TRUE(roster().goTo(2).ok());
    }

    void make(const TableDef& def, const std::vector<Row>& rows) {
        auto t = engine::Table::create(dir_.path() + u'/' + def.fileName(), def.fields);
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        for (const Row& row : rows) {
            // Starts from a blank record, so fields a row does not name are stored blank.
            engine::Record r = (*t)->blankRecord();
            for (const auto& [field, value] : row) {
                ASSERT_TRUE(r.setText(QString::fromLatin1(field), value).ok()) << field;
            }
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }

    // Opens the table in the given order, where an empty name means stored order, and moves to its
    // first row. This must also succeed for a table without rows, as `SetUp` requires it of
    // `awrec`.
    bool open(const TableDef& def, const char16_t* order) {
        engine::UseOptions options;
        options.order = QString::fromUtf16(order);
        auto c = ws_->use(def, {}, options);
        // A non-fatal check, because the ASSERT macros return without a value and cannot be used
        // in a function that returns bool.
        EXPECT_TRUE(c.ok()) << c.status().toString().toStdString();
        return c.ok() && (*c)->first().ok();
    }

    // The alias must be open in the workspace: the cursor is dereferenced without a check.
    Cursor& table(const char16_t* alias) { return *ws_->cursor(QString::fromUtf16(alias)); }
    Cursor& roster() { return table(u"scou"); }
    std::string currentAlias() const {
        return ws_->current() ? ws_->current()->alias().toStdString() : std::string();
    }
    // Past the last row there is no valid record and the result is an empty array, which differs
    // from a blank field with its spaces.
    QByteArray field(const char16_t* alias, const char* name) {
        const engine::RecordView row = table(alias).current();
        return row.valid() ? row.field(QString::fromLatin1(name)).toByteArray() : QByteArray();
    }
    // The seat list is current and on the row it was on.
    void expectCallerUntouched(engine::RecNo row = 2) {
        EXPECT_EQ(currentAlias(), "scou");
        EXPECT_EQ(roster().recno(), row);
    }

    // Members are destroyed in reverse order, so the workspace goes first and the folder is
    // removed after it. Keep `ws_` declared below `dir_`.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/lumhold-utility-XXXXXX")};
    std::unique_ptr<engine::Workspace> ws_;
};

// --- Fdcl_name ---

TEST_F(SchoolTables, ClassNameFoundLeavesClassOnGradeDeptOnTheRow) {
    // `SetUp` opened the table in the order `class`. The look-up switches it to `gradept` and
    // leaves it there, on the row found, while the seat list stays current. The name comes back in
    // its full field width of 8 bytes.
    auto name = lib::Fdcl_name(*ws_, "152011A1");
    ASSERT_TRUE(name.ok()) << name.status().toString().toStdString();
    EXPECT_EQ(S(*name), S(Fit(u"電一甲", 8)));
    EXPECT_EQ(table(u"class").order().toStdString(), "gradept");
    EXPECT_EQ(S(field(u"class", "cl_no")), "152011A1");
    expectCallerUntouched();
}

TEST_F(SchoolTables, ClassNameNotFoundIsTheCodeAndLeavesClassPastItsEnd) {
    ASSERT_TRUE(table(u"class").setOrder(u"").ok());  // whatever order it had before
    auto name = lib::Fdcl_name(*ws_, "153011A1");
    ASSERT_TRUE(name.ok());
    // A class that is not found is answered with its own code, so the result alone does not tell a
    // miss; the table's end state does.
    EXPECT_EQ(S(*name), "153011A1");
    EXPECT_TRUE(table(u"class").eof());
    EXPECT_EQ(table(u"class").order().toStdString(), "gradept");
    expectCallerUntouched();
}

TEST_F(SchoolTables, ClassNameSearchesUnderTheMarkLimitation) {
    // The class-mark selector left only the first-grade classes of the term showing.
    table(u"class").setFilter([](const engine::RecordView& r) {
        // For 151012A1 the byte at index 5 is 2, so the row is hidden. 151011B1 has a 1 there and
        // starts with 15, so it stays visible.
        return r.field(u"cl_no").at(5) == '1' && r.field(u"cl_no").first(2) == "15";
    });
    // The class exists in the table but the filter hides it, so the look-up answers as for an
    // unknown code. It must leave the filter in place, since the form still depends on it.
    auto outside = lib::Fdcl_name(*ws_, "151012A1");
    ASSERT_TRUE(outside.ok());
    EXPECT_EQ(S(*outside), "151012A1");
    EXPECT_TRUE(table(u"class").eof());
    EXPECT_TRUE(table(u"class").hasFilter());

    // The previous look-up left the table past its end; a new search must still find a visible
    // row.
    auto inside = lib::Fdcl_name(*ws_, "151011B1");
    ASSERT_TRUE(inside.ok());
    EXPECT_EQ(S(*inside), S(Fit(u"機一乙", 8)));
    expectCallerUntouched();
}

TEST_F(SchoolTables, ClassNameOfBlankAndEmptyCodes) {
    // A blank class code is searched for like any other: it comes back unchanged and the table is
    // left past its end. The title, club and department look-ups instead leave their table alone
    // for a blank code.
    auto blank = lib::Fdcl_name(*ws_, "        ");
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(S(*blank), "        ");
    EXPECT_TRUE(table(u"class").eof());

    // An empty code would match every class; it finds none.
    ASSERT_TRUE(table(u"class").first().ok());
    auto empty = lib::Fdcl_name(*ws_, "");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(S(*empty), "");
    EXPECT_TRUE(table(u"class").eof());
    EXPECT_EQ(table(u"class").order().toStdString(), "gradept");
    expectCallerUntouched();
}

TEST_F(SchoolTables, ClassNameWhenClassIsTheCallersTable) {
    // The table searched is also the caller's own. The test asks only that it is still current
    // afterwards, and makes no promise about its row.
    ASSERT_TRUE(ws_->select(u"class").ok());
    auto name = lib::Fdcl_name(*ws_, "151011A1");
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(S(*name), S(Fit(u"機一甲", 8)));
    EXPECT_EQ(currentAlias(), "class");
}

// --- FdTask ---

TEST_F(SchoolTables, CadreTitleFoundAndNotFound) {
    auto found = lib::FdTask(*ws_, "3");
    ASSERT_TRUE(found.ok());
    // Four characters fill the 8-byte field exactly, so no padding is needed in the expected
    // value.
    EXPECT_EQ(S(*found), S(B5(u"風紀股長")));
    EXPECT_EQ(table(u"stutask").order().toStdString(), "stutask");
    EXPECT_EQ(S(field(u"stutask", "tk_no")), "3");
    expectCallerUntouched();

    auto missing = lib::FdTask(*ws_, "9");
    ASSERT_TRUE(missing.ok());
    // Seven question marks and the one-byte code make 8 bytes, the same width as a title that was
    // found.
    EXPECT_EQ(S(*missing), "???????9");
    EXPECT_TRUE(table(u"stutask").eof());
    EXPECT_EQ(table(u"stutask").order().toStdString(), "stutask");
    expectCallerUntouched();
}

TEST_F(SchoolTables, CadreTitleOfBlankCodeTouchesNoTable) {
    ASSERT_TRUE(table(u"stutask").goTo(3).ok());  // stored order, third row
    // A blank and an empty code both give 8 spaces. Stored order and row 3 must survive, which
    // shows that the answer came before any search or change of order.
    for (const char* blank : {" ", ""}) {
        auto title = lib::FdTask(*ws_, blank);
        ASSERT_TRUE(title.ok());
        EXPECT_EQ(S(*title), "        ");
        EXPECT_EQ(table(u"stutask").order().toStdString(), "");
        EXPECT_EQ(table(u"stutask").recno(), 3u);
        expectCallerUntouched();
    }
}

// --- Fd_Pname ---

TEST_F(SchoolTables, StudentNameLeavesBothTablesWhereTheyWere) {
    // The search has to reach row 3, and row 1 must be current again afterwards. Unlike the class
    // look-up, this one puts its table back, so a form can call it while it walks through
    // `perdata`.
    ASSERT_TRUE(table(u"perdata").goTo(1).ok());
    auto found = lib::Fd_Pname(*ws_, "15A00003");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(S(*found), S(Fit(u"陳大同", 10)));
    EXPECT_EQ(table(u"perdata").recno(), 1u);
    EXPECT_EQ(table(u"perdata").order().toStdString(), "p_no");
    expectCallerUntouched();

    auto missing = lib::Fd_Pname(*ws_, "15A00009");
    ASSERT_TRUE(missing.ok());
    // A missing student gives eight X's, shorter than the 10-byte name field, so callers cannot
    // count on one fixed length. A blank number gets the same answer.
    EXPECT_EQ(S(*missing), "XXXXXXXX");
    EXPECT_EQ(table(u"perdata").recno(), 1u);
    expectCallerUntouched();

    auto blank = lib::Fd_Pname(*ws_, "        ");
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(S(*blank), "XXXXXXXX");
    EXPECT_EQ(table(u"perdata").recno(), 1u);
}

TEST_F(SchoolTables, StudentNameKeepsPastTheEndPastTheEnd) {
    // Being past the end is also a position to restore. Both the searched table and the caller's
    // list start there, and neither may come back on a row.
    table(u"perdata").toEof();
    roster().toEof();
    auto found = lib::Fd_Pname(*ws_, "15A00002");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(S(*found), S(Fit(u"李小華", 10)));
    EXPECT_TRUE(table(u"perdata").eof());
    EXPECT_TRUE(roster().eof());
    EXPECT_EQ(currentAlias(), "scou");
}

TEST_F(SchoolTables, StudentNameInStoredOrderAndUnderAFilter) {
    ASSERT_TRUE(table(u"perdata").setOrder(u"").ok());
    // The search must work without the `p_no` order being active, as a form may have switched the
    // table to stored order.
    auto stored = lib::Fd_Pname(*ws_, "15A00002");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(S(*stored), S(Fit(u"李小華", 10)));

    ASSERT_TRUE(table(u"perdata").setOrder(u"p_no").ok());
    table(u"perdata").setFilter([](const engine::RecordView& r) {
        return r.field(u"p_no") != "15A00002";
    });
    // The student is in the table but hidden by the filter, so the answer is the same as for an
    // unknown number.
    auto hidden = lib::Fd_Pname(*ws_, "15A00002");
    ASSERT_TRUE(hidden.ok());
    EXPECT_EQ(S(*hidden), "XXXXXXXX");
    expectCallerUntouched();
}

TEST_F(SchoolTables, StudentNameWhenPerdataIsTheCallersTable) {
    // Here the searched table is the caller's too. The search goes to row 1, and the caller must
    // find itself on row 2 again.
    ASSERT_TRUE(ws_->select(u"perdata").ok());
    ASSERT_TRUE(table(u"perdata").goTo(2).ok());
    auto found = lib::Fd_Pname(*ws_, "15A00001");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(S(*found), S(Fit(u"王小明", 10)));
    EXPECT_EQ(currentAlias(), "perdata");
    EXPECT_EQ(table(u"perdata").recno(), 2u);
}

// --- FdGrp ---

TEST_F(SchoolTables, ClubOfTheTermFound) {
    // The result is the 3-byte number followed by the 20-byte name field, 23 bytes in all. The
    // order changes from `gp_no` to `grpbase` and stays so, with the table on the row found.
    auto club = lib::FdGrp(*ws_, "002", "151");
    ASSERT_TRUE(club.ok());
    EXPECT_EQ(S(*club), S("002" + Fit(u"熱舞社", 20)));
    EXPECT_EQ(club->size(), 23);
    EXPECT_EQ(table(u"grpbase").order().toStdString(), "grpbase");
    EXPECT_EQ(S(field(u"grpbase", "gp_no")), "002");
    expectCallerUntouched();
}

TEST_F(SchoolTables, ClubOfTheSessionsTerm) {
    lib::Session s;
    // Without a term argument, `FdGrp` takes the term from the session in force. Year 115,
    // semester 1 stands for term 151, where club 003 is found; year 114, semester 2 below stands
    // for 142, which has only 005.
    s.term = lib::makeTermKeys(115, 1, 1).value();
    const lib::ScopedSession first(s);
    auto club = lib::FdGrp(*ws_, "003");
    ASSERT_TRUE(club.ok());
    EXPECT_EQ(S(club->left(3)), "003");

    // The term statistics form moved the term to 114, semester 2, for the rest of the run.
    s.term = lib::makeTermKeys(114, 2, 1).value();
    // The second scope takes over from the first until the test ends; then the two are undone in
    // reverse order.
    const lib::ScopedSession second(s);
    auto earlier = lib::FdGrp(*ws_, "005");
    ASSERT_TRUE(earlier.ok());
    EXPECT_EQ(S(earlier->left(3)), "005");
    auto missing = lib::FdGrp(*ws_, "003");
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(S(*missing), "?(003)           ");
}

TEST_F(SchoolTables, ClubOfAnotherTermIsNotFound) {
    auto club = lib::FdGrp(*ws_, "005", "151");
    ASSERT_TRUE(club.ok());
    // A miss gives the number in brackets after a question mark, then 11 blanks: 17 bytes, not the
    // 23 of a club that was found. The number does exist, but only in term 142.
    EXPECT_EQ(S(*club), "?(005)           ");
    EXPECT_TRUE(table(u"grpbase").eof());
    EXPECT_EQ(table(u"grpbase").order().toStdString(), "grpbase");
    expectCallerUntouched();
}

TEST_F(SchoolTables, ClubLookUpRemovesTheFilter) {
    // The club registry left grpbase showing another term only.
    table(u"grpbase").setFilter([](const engine::RecordView& r) {
        return r.field(u"gp_yrul") == "142";
    });
    // The filter hides all clubs of term 151, so it has to go before the search for 003 can
    // succeed. It is not put back, in contrast to the class and student look-ups, which search
    // under the filter they find.
    auto club = lib::FdGrp(*ws_, "003", "151");
    ASSERT_TRUE(club.ok());
    EXPECT_EQ(S(club->left(3)), "003");
    EXPECT_FALSE(table(u"grpbase").hasFilter());

    // The first look-up removed the filter, so it is set again to show that a look-up that finds
    // nothing removes it as well.
    table(u"grpbase").setFilter([](const engine::RecordView& r) {
        return r.field(u"gp_yrul") == "142";
    });
    auto missing = lib::FdGrp(*ws_, "009", "151");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(table(u"grpbase").hasFilter());
    EXPECT_TRUE(table(u"grpbase").eof());
}

TEST_F(SchoolTables, ClubOfBlankNumberTouchesNoTable) {
    ASSERT_TRUE(table(u"grpbase").goTo(4).ok());
    // This filter lets every row through and serves only as a marker: if it is still set
    // afterwards, the look-up did not get as far as clearing it.
    table(u"grpbase").setFilter([](const engine::RecordView&) { return true; });
    for (const char* blank : {"   ", ""}) {
        auto club = lib::FdGrp(*ws_, blank, "151");
        ASSERT_TRUE(club.ok());
        // A blank number gives 20 spaces, the width of the name alone, without the 3 bytes for the
        // number.
        EXPECT_EQ(S(*club), std::string(20, ' '));
        EXPECT_EQ(table(u"grpbase").order().toStdString(), "gp_no");
        EXPECT_TRUE(table(u"grpbase").hasFilter());
        EXPECT_EQ(table(u"grpbase").recno(), 4u);
        expectCallerUntouched();
    }
}

TEST_F(SchoolTables, ClubLookUpPutsTheCallerBackPastItsEnd) {
    // The caller's list has no current row here, and the look-up must return it to that state
    // instead of placing it on a row.
    roster().toEof();
    auto club = lib::FdGrp(*ws_, "001", "151");
    ASSERT_TRUE(club.ok());
    EXPECT_EQ(S(club->left(3)), "001");
    EXPECT_TRUE(roster().eof());
    EXPECT_EQ(currentAlias(), "scou");
}

TEST_F(SchoolTables, ClubLookUpFromGrpbaseItselfGoesBackToTheCallersRow) {
    // When `grpbase` is itself the current table, the caller's row wins over the row found: it
    // returns to row 1 although club 003 is row 4. The changed order stays all the same, so moving
    // on from there follows `grpbase` and not `gp_no`.
    ASSERT_TRUE(ws_->select(u"grpbase").ok());
    ASSERT_TRUE(table(u"grpbase").goTo(1).ok());
    auto club = lib::FdGrp(*ws_, "003", "151");
    ASSERT_TRUE(club.ok());
    EXPECT_EQ(S(club->left(3)), "003");
    EXPECT_EQ(currentAlias(), "grpbase");
    EXPECT_EQ(table(u"grpbase").recno(), 1u);
    EXPECT_EQ(table(u"grpbase").order().toStdString(), "grpbase");
}

// --- FdDept ---

TEST_F(SchoolTables, DepartmentNameFoundNotFoundAndBlank) {
    auto found = lib::FdDept(*ws_, "201");
    ASSERT_TRUE(found.ok());
    // The stored name begins with two blanks and the expected value has none, so the result is the
    // bare 6 bytes and not the padded field.
    EXPECT_EQ(S(*found), S(B5(u"電機科")));
    EXPECT_EQ(S(field(u"deptno", "dp_no")), "201");
    EXPECT_EQ(table(u"deptno").order().toStdString(), "deptno");
    expectCallerUntouched();

    auto missing = lib::FdDept(*ws_, "301");
    ASSERT_TRUE(missing.ok());
    // Two question marks and the code as given: 5 bytes for a code of 3.
    EXPECT_EQ(S(*missing), "??301");
    EXPECT_TRUE(table(u"deptno").eof());
    EXPECT_EQ(table(u"deptno").order().toStdString(), "deptno");
    expectCallerUntouched();

    // The miss above left the table past its end. Moving to a real row first gives the blank code
    // a position it could disturb.
    ASSERT_TRUE(table(u"deptno").first().ok());
    const engine::RecNo before = table(u"deptno").recno();
    auto blank = lib::FdDept(*ws_, "   ");
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(S(*blank), "      ");
    EXPECT_EQ(table(u"deptno").recno(), before);
    expectCallerUntouched();
}

// Unlike the class, title and club look-ups, this one does not switch the order. In stored order,
// 101 is found as row 2 and the order is still empty afterwards.
TEST_F(SchoolTables, DepartmentNameKeepsTheCurrentOrder) {
    ASSERT_TRUE(table(u"deptno").setOrder(u"").ok());
    auto found = lib::FdDept(*ws_, "101");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(S(*found), S(B5(u"機械科")));
    EXPECT_EQ(table(u"deptno").order().toStdString(), "");
    EXPECT_EQ(table(u"deptno").recno(), 2u);
}

// --- what counts as blank ---

// Only the ASCII space is blank: a code of the ideographic space (A1 40 in Big5) is
// looked up like any other and not found, so the table is read and left past its end.
TEST_F(SchoolTables, IdeographicSpaceIsNotABlankCode) {
    // One ideographic space is two bytes in Big5, neither of them the ASCII space.
    const QByteArray wide = B5(u"\u3000");
    auto task = lib::FdTask(*ws_, wide);
    ASSERT_TRUE(task.ok());
    // The code is put after the seven question marks uncut, so this result is 9 bytes long instead
    // of 8.
    EXPECT_EQ(S(*task), S("???????" + wide));
    EXPECT_TRUE(table(u"stutask").eof());

    // The ASCII blank at the end remains part of the code and appears in the answer: it is neither
    // trimmed nor enough to make the code count as blank.
    auto dept = lib::FdDept(*ws_, wide + " ");
    ASSERT_TRUE(dept.ok());
    EXPECT_EQ(S(*dept), S("??" + wide + " "));
    EXPECT_TRUE(table(u"deptno").eof());

    auto club = lib::FdGrp(*ws_, wide + " ", "151");
    ASSERT_TRUE(club.ok());
    // The code is again 3 bytes, two for the wide space and one for the blank, so the answer has
    // the usual 11 blanks after the bracket.
    EXPECT_EQ(S(*club), S("?(" + wide + " )" + QByteArray(11, ' ')));
    EXPECT_TRUE(table(u"grpbase").eof());
    expectCallerUntouched();
}

// --- tables not open ---

// A look-up over a table no form had open failed with "grpbase: the table is not open"
// (the name strips with "加印社團代碼" ticked): it opens the table in the forms' order.
TEST_F(SchoolTables, LookUpOverATableNoFormHadOpenFailedAsNotOpen) {
    // Closes the five tables the look-ups search. Their files stay in the folder, so each look-up
    // can open its own again.
    for (const char16_t* alias : {u"class", u"stutask", u"grpbase", u"perdata", u"deptno"}) {
        ws_->close(alias);
    }
    auto name = lib::Fdcl_name(*ws_, "151011B1");
    ASSERT_TRUE(name.ok()) << name.status().message().toStdString();
    EXPECT_EQ(S(*name), S(Fit(u"機一乙", 8)));
    auto task = lib::FdTask(*ws_, "3");
    ASSERT_TRUE(task.ok()) << task.status().message().toStdString();
    EXPECT_EQ(S(*task), S(Fit(u"風紀股長", 8)));
    auto club = lib::FdGrp(*ws_, "003", "151");
    ASSERT_TRUE(club.ok()) << club.status().message().toStdString();
    EXPECT_EQ(S(*club), S("003" + Fit(u"籃球社", 20)));
    auto person = lib::Fd_Pname(*ws_, "15A00003");
    ASSERT_TRUE(person.ok()) << person.status().message().toStdString();
    EXPECT_EQ(S(*person), S(Fit(u"陳大同", 10)));
    // `Fd_Pname` and `FdDept` do not leave an order of their own on the table, so the one seen
    // after opening must be the order the forms use. The same holds for `deptno` below.
    EXPECT_EQ(table(u"perdata").order(), QStringLiteral("p_no"));
    auto dept = lib::FdDept(*ws_, "101");
    ASSERT_TRUE(dept.ok()) << dept.status().message().toStdString();
    EXPECT_EQ(S(*dept), S(B5(u"機械科")));
    EXPECT_EQ(table(u"deptno").order(), QStringLiteral("deptno"));
    // Opening a table would normally make it current, as `SetUp` relies on, so each look-up also
    // has to select the seat list again.
    expectCallerUntouched();
}

// --- current-row words ---

TEST_F(SchoolTables, AttendanceWordsOfTheCurrentRecord) {
    make(absenceDef(), {{{"ab_stno", "15A00001"},
                         {"ab_seg3", "A "},
                         {"ab_seg4", "BC"},
                         {"ab_sega", "A "},
                         {"ab_segb", "AD"}}});
    // `ABdsp` reads the current table, so `absence` has to be opened last and stay current for the
    // checks that follow.
    ASSERT_TRUE(open(absenceDef(), u""));
    struct Case {
        int slot;
        const char16_t* word;
    } cases[] = {{3, u"曠"}, {4, u"病"}, {10, u"×"}, {11, u"事"}, {1, u"  "}, {13, u"  "}};
    // The word depends on the slot as well as on the stored code: "A " reads 曠 in slot 3 but × in
    // slot 10, which is `ab_sega`. Slots 1 and 13 were left blank and give two spaces. Words are
    // compared as Unicode text, not as Big5 bytes like the names above.
    for (const auto& c : cases) {
        EXPECT_EQ(lib::ABdsp(*ws_, c.slot).toStdString(), QString::fromUtf16(c.word).toStdString())
            << c.slot;
    }
    // Past the last row the answer is two spaces, as for a blank slot. That differs from the empty
    // string given when the current table has no such fields.
    table(u"absence").toEof();
    EXPECT_EQ(lib::ABdsp(*ws_, 3).toStdString(), "  ");
    // The current table without attendance fields gives nothing.
    ASSERT_TRUE(ws_->select(u"scou").ok());
    EXPECT_EQ(lib::ABdsp(*ws_, 3).toStdString(), "");
}

TEST_F(SchoolTables, RewardSentenceOfTheCurrentAwrecRow) {
    Cursor& aw = table(u"awrec");
    engine::Record r = aw.blankRecord();
    ASSERT_TRUE(r.setText(u"a_no", "151001").ok());
    ASSERT_TRUE(r.setText(u"a_itema1", "1").ok());
    ASSERT_TRUE(r.setText(u"a_itema3", "2").ok());
    ASSERT_TRUE(r.setText(u"a_itemb3", "1").ok());
    // `awrec` was empty until now, and the appended row becomes its current one, so no move is
    // needed before the sentence is read.
    ASSERT_TRUE(aw.append(r).ok());
    // Unlike `ABdsp`, these two functions read `awrec` by name, so they must work while another
    // table is current.
    ASSERT_TRUE(ws_->select(u"scou").ok());
    // `a_itema1` with 1 gives 大功壹次 and `a_itema3` with 2 gives 嘉獎貳次. Items that are blank are left
    // out, and the 1 in `a_itemb3` adds nothing to either sentence.
    EXPECT_EQ(lib::AwPuWD(*ws_).toStdString(), "大功壹次嘉獎貳次");
    // The short form of the same row: plain digits in place of the written numerals, and no 次.
    EXPECT_EQ(lib::AwPuWD1(*ws_).toStdString(), "大功1嘉獎2");
    // Without a current row both forms are empty strings, with no padding.
    aw.toEof();
    EXPECT_EQ(lib::AwPuWD(*ws_).toStdString(), "");
    EXPECT_EQ(lib::AwPuWD1(*ws_).toStdString(), "");
}

}  // namespace
