/*
 * Checks how a typed command line is read, first as tokens and then as a statement. tokenize turns
 * the text into tokens that carry a kind, a value and a column; parseStatement turns a whole line
 * into a Statement with its kind, names, assignments and expression trees. Both report bad input
 * through a status of kind InvalidArgument instead of a partial result. The tests work on text
 * alone: no table is opened and no state is shared, so they can run in any order.
 */
#include "engine/command/lexer.h"
#include "engine/command/parser.h"

#include <gtest/gtest.h>

namespace lumhold::engine::command {
namespace {

using K = Statement::Kind;

// One line covers many token kinds. The spellings #, != and <> all become NotEqual, and the list
// closes with an End token that has no text of its own in the line.
TEST(CommandLexer, TokensOfEveryKind) {
    auto t = tokenize(u"a->b <= 3.5 .and. \"x y\" {115/07/10} {} # != <> == $ ?");
    ASSERT_TRUE(t) << t.status().toString().toStdString();
    std::vector<TokenKind> kinds;
    for (const Token& k : *t) {
        kinds.push_back(k.kind);
    }
    const std::vector<TokenKind> want = {
        TokenKind::Name,   TokenKind::Arrow,     TokenKind::Name,     TokenKind::LessEqual,
        TokenKind::Number, TokenKind::And,       TokenKind::Text,     TokenKind::Date,
        TokenKind::Date,   TokenKind::NotEqual,  TokenKind::NotEqual, TokenKind::NotEqual,
        TokenKind::SameAs, TokenKind::Contained, TokenKind::Question, TokenKind::End};
    EXPECT_EQ(kinds, want);
    EXPECT_EQ((*t)[4].number, 3.5);
    EXPECT_EQ((*t)[6].text, QStringLiteral("x y"));
    // Years in a date literal count from 1911, so 115 is 2026. The empty braces still make a Date
    // token, holding a null date.
    EXPECT_EQ((*t)[7].date, QDate(2026, 7, 10));
    EXPECT_TRUE((*t)[8].date.isNull());
    // Columns count from 1: in "a->b" the name b is the fourth character.
    EXPECT_EQ((*t)[2].column, 4);
}

// The cases are an unclosed text, a month 13, an unknown character, an unknown dotted word and an
// unclosed date. The character 第 in the message is taken as the sign that a position is named.
TEST(CommandLexer, BadInputNamesTheColumn) {
    for (const char* line :
         {"a = \"open", "x = {115/13/40}", "x = @", "x = .maybe.", "x = {115/1/1"}) {
        auto t = tokenize(QString::fromUtf8(line));
        ASSERT_FALSE(t) << line;
        EXPECT_EQ(t.status().kind(), text::Status::Kind::InvalidArgument);
        EXPECT_TRUE(t.status().message().contains(QStringLiteral("第"))) << line;
    }
}

// Keywords match in either case, and some statements stay valid with their argument left out:
// "use", "set order to" and "set filter to" keep their kind. A && inside quotes is text, while one
// outside starts a note that runs to the end of the line.
TEST(CommandParser, StatementKinds) {
    struct Case {
        const char* line;
        K kind;
    };
    const Case cases[] = {
        {"", K::Nothing},
        {"* a note", K::Nothing},
        {"&& another", K::Nothing},
        {"use stud", K::Use},
        {"USE stud ALIAS s EXCLUSIVE", K::Use},
        {"use", K::Use},
        {"select s", K::Select},
        {"set order to cl_no", K::SetOrder},
        {"set order to", K::SetOrder},
        {"set filter to cl_no = \"153\"", K::SetFilter},
        {"set filter to", K::SetFilter},
        {"go top", K::GoTop},
        {"goto bottom", K::GoBottom},
        {"go 3", K::GoRecord},
        {"skip", K::Skip},
        {"skip -2", K::Skip},
        {"locate for name $ \"王\"", K::Locate},
        {"continue", K::Continue},
        {"seek \"1530\"", K::Seek},
        {"replace a with 1, b with \"x\" for c > 2", K::Replace},
        {"append blank", K::AppendBlank},
        {"delete", K::Delete},
        {"delete all for .not. empty(a)", K::Delete},
        {"recall all", K::Recall},
        {"count for a = 1 .or. b = 2", K::Count},
        {"? 1 + 2, trim(name)", K::Print},
        {"browse", K::Browse},
        {"count for a = \"&&\" && how many say &&", K::Count},
        {"store 1 to a", K::Store},
        {"n = n + 1", K::Store},
        {"count = 1", K::Store},  // no statement has "=" after its word
    };
    for (const Case& c : cases) {
        auto s = parseStatement(QString::fromUtf8(c.line));
        ASSERT_TRUE(s) << c.line << ": " << s.status().toString().toStdString();
        EXPECT_EQ(s->kind, c.kind) << c.line;
    }
}

TEST(CommandParser, PartsOfStatements) {
    auto use = parseStatement(u"use stud alias s exclusive");
    ASSERT_TRUE(use);
    EXPECT_EQ(use->name, QStringLiteral("stud"));
    EXPECT_EQ(use->alias, QStringLiteral("s"));
    EXPECT_TRUE(use->exclusive);

    auto rep = parseStatement(u"replace all a with 1, b with a * 2 for c > 2");
    ASSERT_TRUE(rep);
    // ALL and FOR may stand together: the flag is set and the condition is kept as well.
    EXPECT_TRUE(rep->all);
    ASSERT_EQ(rep->assignments.size(), 2u);
    EXPECT_EQ(rep->assignments[1].field, QStringLiteral("b"));
    ASSERT_TRUE(rep->condition);
    EXPECT_EQ(rep->condition->op, Op::Greater);

    // .OR. binds looser than .AND., which binds looser than comparison; * before +.
    auto c = parseStatement(u"count for a = 1 .or. b = 2 .and. c + 2 * 3 > 0");
    ASSERT_TRUE(c);
    // The expected tree is Or(a = 1, And(b = 2, Greater(Add(c, Multiply(2, 3)), 0))). The
    // reference points into the statement held by `c`, which has to stay alive while the tree is
    // walked.
    const NodePtr& top = c->condition;
    ASSERT_EQ(top->op, Op::Or);
    EXPECT_EQ(top->args[0]->op, Op::Equal);
    ASSERT_EQ(top->args[1]->op, Op::And);
    const NodePtr& gt = top->args[1]->args[1];
    ASSERT_EQ(gt->op, Op::Greater);
    EXPECT_EQ(gt->args[0]->op, Op::Add);
    EXPECT_EQ(gt->args[0]->args[1]->op, Op::Multiply);

    auto st = parseStatement(u"store trim(a) to x, y");
    ASSERT_TRUE(st);
    // STORE makes one assignment for each name, while the single value sits in the statement's own
    // expression. The column is that of the name, where y is the 21st character of the line.
    ASSERT_EQ(st->assignments.size(), 2u);
    EXPECT_EQ(st->assignments[1].field, QStringLiteral("y"));
    EXPECT_EQ(st->assignments[1].column, 21);
    EXPECT_EQ(st->expr->kind, Node::Kind::Call);

    auto q = parseStatement(u"? s->name, substr(a, 1, 2)");
    ASSERT_TRUE(q);
    // Commas inside the call's brackets separate its arguments, not the printed items, which gives
    // two items and three arguments.
    ASSERT_EQ(q->items.size(), 2u);
    EXPECT_EQ(q->items[0]->kind, Node::Kind::AliasField);
    EXPECT_EQ(q->items[0]->alias, QStringLiteral("s"));
    EXPECT_EQ(q->items[1]->kind, Node::Kind::Call);
    EXPECT_EQ(q->items[1]->args.size(), 3u);
}

// Lines fail for a missing part, for words left over ("go top now"), for an unknown word, or for
// being a bare expression such as "3 + 4", which needs a leading question mark. "a == 1" fails
// because == compares and does not assign.
TEST(CommandParser, NotStatements) {
    for (const char* line : {"frobnicate",  "set order cl_no", "set colour to red",
                             "select",      "replace a 1",     "replace a with",
                             "append",      "go top now",      "count for (a = 1",
                             "? f(1,",      "locate",          "3 + 4",
                             "use a alias", "! dir",           "run ls",
                             "store 1",     "store to a",      "store 1 to a b",
                             "a =",         "a = = 1",         "a == 1"}) {
        auto s = parseStatement(QString::fromUtf8(line));
        ASSERT_FALSE(s) << line;
        EXPECT_EQ(s.status().kind(), text::Status::Kind::InvalidArgument) << line;
        EXPECT_FALSE(s.status().message().isEmpty()) << line;
    }
}

}  // namespace
}  // namespace lumhold::engine::command
