// The command language's grammar: one statement a line.
//
//   use [<table> [alias <name>] [exclusive]]   open a table of the data folder (or, bare,
//                                              close the current one)
//   select <alias>                             make an open table current
//   set order to [<tag>]                       order by a tag (bare: stored order)
//   set filter to [<condition>]                show only the rows it holds for (bare: all)
//   go top | go bottom | go <number>           (goto too)
//   skip [<number>]                            forward, or back when negative
//   locate [for] <condition>   continue       find the first (next) row it holds for
//   seek <key>                                 the first row whose key begins with it
//   replace [all] <field> with <value> [, <field> with <value>]... [for <condition>]
//   append blank
//   delete [all] [for <condition>]             recall [all] [for <condition>]
//   count [for <condition>]
//   ? <value> [, <value>]...                   show values
//   store <value> to <name> [, <name>]...      set variables
//   <name> = <value>                           set a variable
//   browse                                     show the current table's rows
//
// replace, delete and recall work on the current row; with "all" on every row the
// filter shows, with "for" on those of them the condition holds for. An empty line or
// one starting with "*" or "&&" does nothing.
//
// Expressions, loosest first: .OR.; .AND.; .NOT. (or !); comparisons = == <> != # < <=
// > >= and $ (text contained in text); + -; * /; unary -; then literals, fields (name or
// alias->name), names the program gives (gvaryear ...), function calls, parentheses.
#pragma once

#include "engine/command/lexer.h"
#include "text/result.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace lumhold::engine::command {

enum class Op {
    Or,
    And,
    Not,
    Equal,       // =: a text equals when it begins with the right side (dBase's)
    ExactEqual,  // ==: the whole text, trailing blanks aside
    NotEqual,    // <>, #, !=: not =
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contained,
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
};

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
    enum class Kind { Text, Number, Date, Logical, Name, AliasField, Unary, Binary, Call };
    Kind kind = Kind::Number;
    int column = 0;
    QString text;  // Text literal; Name; AliasField's field; Call's function
    QString alias;
    double number = 0;
    QDate date;
    bool logical = false;
    Op op = Op::Add;
    std::vector<NodePtr> args;  // operands, call arguments
};

struct Assignment {
    QString field;
    int column = 0;
    NodePtr value;
};

struct Statement {
    enum class Kind {
        Nothing,
        Use,
        Select,
        SetOrder,
        SetFilter,
        GoTop,
        GoBottom,
        GoRecord,
        Skip,
        Locate,
        Continue,
        Seek,
        Replace,
        AppendBlank,
        Delete,
        Recall,
        Count,
        Print,
        Browse,
        Store,
    };
    Kind kind = Kind::Nothing;
    QString name;   // use: the table; select: the alias; set order: the tag
    QString alias;  // use ... alias
    bool exclusive = false;
    NodePtr expr;  // go, skip, seek, set filter, locate, store
    bool all = false;
    NodePtr condition;                    // for
    std::vector<Assignment> assignments;  // replace; store: the variables (value unset)
    std::vector<NodePtr> items;           // ?
};

// Parses one line. InvalidArgument naming the column and what was expected when the
// line is not a statement.
text::Result<Statement> parseStatement(QStringView line);

}  // namespace lumhold::engine::command
