/*
 * Turns the tokens of one line into a Statement by recursive descent, without looking at tables or
 * variables. parseStatement drops empty and note lines, tokenizes the rest and hands the list to a
 * Parser, whose statement() picks a branch by the first word and fills only the fields that kind
 * uses. Conditions and values go through a chain of methods from orExpr down to primary, one per
 * level of binding, which share the position pos_ and build a tree of nodes. An expression ends at
 * the first token that cannot continue it, so words such as `for`, `to` and `with` need no special
 * treatment inside expressions. Whatever a branch leaves unread is refused by needEnd.
 */
#include "engine/command/parser.h"

#include "engine/errors.h"
#include "text/big5.h"

namespace lumhold::engine::command {

using text::Result;
using text::Status;

namespace {

// Serves one line and is used once: pos_ only moves forward and is not reset. The token list must
// end with an End token, as the one from tokenize does.
class Parser {
  public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    Result<Statement> statement();

  private:
    const Token& peek() const { return tokens_[pos_]; }
    // Stays on the End token instead of moving past it, so peek() remains valid. The returned
    // reference stays good after further calls because tokens_ is not changed after construction;
    // sum and product depend on that.
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool atEnd() const { return peek().kind == TokenKind::End; }
    // Leaves the position alone when the word does not match, so optional words can be tried one
    // after another. The word must be given in upper case by convention; the comparison ignores
    // case.
    bool takeWord(const char* word) {
        if (peek().isWord(word)) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Advances without the bound that take() has, so it must not be called with End.
    bool takeKind(TokenKind k) {
        if (peek().kind == k) {
            ++pos_;
            return true;
        }
        return false;
    }
    // At the end of the line there is no token to point at, so the message says what is lacking
    // there instead of naming a column.
    Status expected(const QString& what) const {
        const Token& t = peek();
        return Status::invalidArgument(
            t.kind == TokenKind::End
                ? QStringLiteral("行尾少了%1").arg(what)
                : QStringLiteral("第 %1 個字元：這裡應該是%2").arg(t.column).arg(what));
    }
    Status needWord(const char* word) {
        if (takeWord(word)) {
            return {};
        }
        return expected(QStringLiteral("「%1」").arg(QString::fromLatin1(word).toLower()));
    }
    Status needEnd() const {
        if (atEnd()) {
            return {};
        }
        return Status::invalidArgument(
            QStringLiteral("第 %1 個字元：多了不明的內容").arg(peek().column));
    }
    // Accepts keywords too, since the lexer has no separate kind for them: `select order` makes
    // the alias `order`.
    Result<QString> name(const QString& what) {
        if (peek().kind != TokenKind::Name) {
            return expected(what);
        }
        return take().text;
    }

    // Expressions, loosest first.
    Result<NodePtr> expression() { return orExpr(); }
    Result<NodePtr> orExpr();
    Result<NodePtr> andExpr();
    Result<NodePtr> notExpr();
    Result<NodePtr> comparison();
    Result<NodePtr> sum();
    Result<NodePtr> product();
    Result<NodePtr> unary();
    Result<NodePtr> primary();

    Status scope(Statement& s);

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

NodePtr binary(Op op, int column, NodePtr l, NodePtr r) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Binary;
    n->op = op;
    n->column = column;
    n->args = {std::move(l), std::move(r)};
    return n;
}

NodePtr unaryNode(Op op, int column, NodePtr operand) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Unary;
    n->op = op;
    n->column = column;
    n->args = {std::move(operand)};
    return n;
}

// Loops rather than recursing on the right, so operators group from the left: `a .or. b .or. c`
// becomes (a or b) or c. The test of l ends the loop on a failed left side, and that error is then
// returned.
Result<NodePtr> Parser::orExpr() {
    Result<NodePtr> l = andExpr();
    while (l && peek().kind == TokenKind::Or) {
        const int column = take().column;
        Result<NodePtr> r = andExpr();
        if (!r) {
            return r;
        }
        l = binary(Op::Or, column, *l, *r);
    }
    return l;
}

Result<NodePtr> Parser::andExpr() {
    Result<NodePtr> l = notExpr();
    while (l && peek().kind == TokenKind::And) {
        const int column = take().column;
        Result<NodePtr> r = notExpr();
        if (!r) {
            return r;
        }
        l = binary(Op::And, column, *l, *r);
    }
    return l;
}

// Sits above comparison, so `.not. a = b` negates the whole comparison. For the same reason `a =
// !b` is refused unless the right side is in parentheses: comparison reads its operands with sum,
// which does not accept Not.
Result<NodePtr> Parser::notExpr() {
    if (peek().kind == TokenKind::Not) {
        const int column = take().column;
        Result<NodePtr> operand = notExpr();
        if (!operand) {
            return operand;
        }
        return unaryNode(Op::Not, column, *operand);
    }
    return comparison();
}

// Takes at most one operator. In `a = b = c` the second `=` is left unread and the caller reports
// it, as needEnd does at the top level.
Result<NodePtr> Parser::comparison() {
    Result<NodePtr> l = sum();
    if (!l) {
        return l;
    }
    Op op;
    switch (peek().kind) {
        case TokenKind::Equal:
            op = Op::Equal;
            break;
        case TokenKind::SameAs:
            op = Op::ExactEqual;
            break;
        case TokenKind::NotEqual:
            op = Op::NotEqual;
            break;
        case TokenKind::Less:
            op = Op::Less;
            break;
        case TokenKind::LessEqual:
            op = Op::LessEqual;
            break;
        case TokenKind::Greater:
            op = Op::Greater;
            break;
        case TokenKind::GreaterEqual:
            op = Op::GreaterEqual;
            break;
        case TokenKind::Contained:
            op = Op::Contained;
            break;
        default:
            // No comparison operator follows, so the sum stands alone; this also means op is set
            // whenever the code below is reached.
            return l;
    }
    const int column = take().column;
    Result<NodePtr> r = sum();
    if (!r) {
        return r;
    }
    return binary(op, column, *l, *r);
}

// Groups from the left, which matters for subtraction: `10 - 4 - 3` becomes (10 - 4) - 3, which is
// 3, and not 10 - (4 - 3), which is 9.
Result<NodePtr> Parser::sum() {
    Result<NodePtr> l = product();
    while (l && (peek().kind == TokenKind::Plus || peek().kind == TokenKind::Minus)) {
        const Token& t = take();
        const Op op = t.kind == TokenKind::Plus ? Op::Add : Op::Subtract;
        Result<NodePtr> r = product();
        if (!r) {
            return r;
        }
        l = binary(op, t.column, *l, *r);
    }
    return l;
}

// Both operands come from unary, so `2 * -3` needs no parentheses, and `-2 * 3` is read as (-2) *
// 3.
Result<NodePtr> Parser::product() {
    Result<NodePtr> l = unary();
    while (l && (peek().kind == TokenKind::Star || peek().kind == TokenKind::Slash)) {
        const Token& t = take();
        const Op op = t.kind == TokenKind::Star ? Op::Multiply : Op::Divide;
        Result<NodePtr> r = unary();
        if (!r) {
            return r;
        }
        l = binary(op, t.column, *l, *r);
    }
    return l;
}

// Calls itself for repeated signs, so `--5` gives two nested Negate nodes. A leading plus is
// dropped and leaves no node in the tree.
Result<NodePtr> Parser::unary() {
    if (peek().kind == TokenKind::Minus) {
        const int column = take().column;
        Result<NodePtr> operand = unary();
        if (!operand) {
            return operand;
        }
        return unaryNode(Op::Negate, column, *operand);
    }
    if (peek().kind == TokenKind::Plus) {
        take();
        return unary();
    }
    return primary();
}

Result<NodePtr> Parser::primary() {
    const Token& t = peek();
    auto n = std::make_shared<Node>();
    // The column is set before anything is consumed, so a call or an alias field is reported at
    // its first word.
    n->column = t.column;
    switch (t.kind) {
        case TokenKind::Number:
            n->kind = Node::Kind::Number;
            n->number = take().number;
            return NodePtr(n);
        case TokenKind::Text:
            n->kind = Node::Kind::Text;
            n->text = take().text;
            return NodePtr(n);
        case TokenKind::Date:
            n->kind = Node::Kind::Date;
            n->date = take().date;
            return NodePtr(n);
        case TokenKind::True:
        case TokenKind::False:
            n->kind = Node::Kind::Logical;
            n->logical = take().kind == TokenKind::True;
            return NodePtr(n);
        case TokenKind::LeftParen: {
            take();
            // Starts again at the loosest level, so parentheses can hold any expression. They
            // leave no node of their own; the shape of the tree alone keeps the grouping.
            Result<NodePtr> inner = expression();
            if (!inner) {
                return inner;
            }
            if (!takeKind(TokenKind::RightParen)) {
                return expected(QStringLiteral("「)」"));
            }
            return inner;
        }
        case TokenKind::Name: {
            // What follows the word decides its meaning: `->` makes an alias field, `(` a call,
            // anything else a plain name. Blanks are gone by now, so `f (x)` is a call as well.
            // Whether the name exists is not checked here.
            const QString word = take().text;
            if (takeKind(TokenKind::Arrow)) {
                Result<QString> field = name(QStringLiteral("欄位名稱"));
                if (!field) {
                    return field.status();
                }
                n->kind = Node::Kind::AliasField;
                n->alias = word;
                n->text = *field;
                return NodePtr(n);
            }
            if (takeKind(TokenKind::LeftParen)) {
                n->kind = Node::Kind::Call;
                n->text = word;
                // `f()` leaves args empty. Once a comma is taken another value must follow, so
                // `f(a,)` is refused.
                if (!takeKind(TokenKind::RightParen)) {
                    for (;;) {
                        Result<NodePtr> arg = expression();
                        if (!arg) {
                            return arg;
                        }
                        n->args.push_back(*arg);
                        if (takeKind(TokenKind::RightParen)) {
                            break;
                        }
                        if (!takeKind(TokenKind::Comma)) {
                            return expected(QStringLiteral("「,」或「)」"));
                        }
                    }
                }
                return NodePtr(n);
            }
            n->kind = Node::Kind::Name;
            n->text = word;
            return NodePtr(n);
        }
        default:
            return expected(QStringLiteral("一個值"));
    }
}

// [all] [for <condition>]
Status Parser::scope(Statement& s) {
    if (takeWord("ALL")) {
        s.all = true;
    }
    if (takeWord("FOR")) {
        Result<NodePtr> c = expression();
        if (!c) {
            return c.status();
        }
        s.condition = *c;
    }
    return {};
}

// The print and `<name> = <value>` forms are recognised before the verbs and return on their own,
// each after its own needEnd. The verb branches share the check at the bottom.
Result<Statement> Parser::statement() {
    Statement s;
    if (atEnd()) {
        return s;
    }
    if (takeKind(TokenKind::Question)) {
        s.kind = Statement::Kind::Print;
        for (;;) {
            Result<NodePtr> e = expression();
            if (!e) {
                return e.status();
            }
            s.items.push_back(*e);
            if (!takeKind(TokenKind::Comma)) {
                break;
            }
        }
        LUMHOLD_TRY(needEnd());
        return s;
    }
    if (peek().kind != TokenKind::Name) {
        return expected(QStringLiteral("指令"));
    }
    // <name> = <value>: no statement has "=" right after its word.
    if (tokens_[pos_ + 1].kind == TokenKind::Equal) {
        // Looking one token ahead is within bounds, since a Name is always followed by at least
        // the End token. As this comes before the verbs, `skip = 5` sets a variable called skip.
        // Only the first `=` assigns: `n = a = 3` stores the result of comparing a with 3.
        s.kind = Statement::Kind::Store;
        Assignment a;
        a.column = peek().column;
        a.field = take().text;
        // The value goes into s.expr and not into the assignment, the same shape that `store`
        // produces.
        s.assignments.push_back(a);
        take();
        Result<NodePtr> e = expression();
        if (!e) {
            return e.status();
        }
        s.expr = *e;
        LUMHOLD_TRY(needEnd());
        return s;
    }
    const Token verb = take();
    if (verb.isWord("USE")) {
        s.kind = Statement::Kind::Use;
        // Without a table name s.name stays empty, which marks the closing form. The first name is
        // taken as the table even if it is spelled like an option, so `use alias` names a table.
        // The options may come in either order, and a repeated alias replaces the earlier one.
        if (peek().kind == TokenKind::Name) {
            s.name = take().text;
            for (;;) {
                if (takeWord("ALIAS")) {
                    Result<QString> a = name(QStringLiteral("別名"));
                    if (!a) {
                        return a.status();
                    }
                    s.alias = *a;
                } else if (takeWord("EXCLUSIVE")) {
                    s.exclusive = true;
                } else {
                    break;
                }
            }
        }
    } else if (verb.isWord("SELECT")) {
        s.kind = Statement::Kind::Select;
        Result<QString> a = name(QStringLiteral("別名"));
        if (!a) {
            return a.status();
        }
        s.name = *a;
    } else if (verb.isWord("SET")) {
        if (takeWord("ORDER")) {
            s.kind = Statement::Kind::SetOrder;
            LUMHOLD_TRY(needWord("TO"));
            // An empty name stands for stored order.
            if (peek().kind == TokenKind::Name) {
                s.name = take().text;
            }
        } else if (takeWord("FILTER")) {
            s.kind = Statement::Kind::SetFilter;
            LUMHOLD_TRY(needWord("TO"));
            // expr stays null when nothing follows, which stands for removing the filter.
            if (!atEnd()) {
                Result<NodePtr> e = expression();
                if (!e) {
                    return e.status();
                }
                s.expr = *e;
            }
        } else {
            return expected(QStringLiteral("「order」或「filter」"));
        }
    } else if (verb.isWord("GO") || verb.isWord("GOTO")) {
        // The two words are tried before an expression, so a variable called top can be used as a
        // row number only in a form such as `go (top)`.
        if (takeWord("TOP")) {
            s.kind = Statement::Kind::GoTop;
        } else if (takeWord("BOTTOM")) {
            s.kind = Statement::Kind::GoBottom;
        } else {
            s.kind = Statement::Kind::GoRecord;
            Result<NodePtr> e = expression();
            if (!e) {
                return e.status();
            }
            s.expr = *e;
        }
    } else if (verb.isWord("SKIP")) {
        s.kind = Statement::Kind::Skip;
        // A bare `skip` leaves expr null. The sign of `skip -1` is part of the expression and
        // arrives as a Negate node.
        if (!atEnd()) {
            Result<NodePtr> e = expression();
            if (!e) {
                return e.status();
            }
            s.expr = *e;
        }
    } else if (verb.isWord("LOCATE")) {
        s.kind = Statement::Kind::Locate;
        // The result is ignored because the word is optional.
        takeWord("FOR");
        Result<NodePtr> e = expression();
        if (!e) {
            return e.status();
        }
        s.expr = *e;
    } else if (verb.isWord("BROWSE")) {
        s.kind = Statement::Kind::Browse;
    } else if (verb.isWord("CONTINUE")) {
        s.kind = Statement::Kind::Continue;
    } else if (verb.isWord("SEEK")) {
        s.kind = Statement::Kind::Seek;
        Result<NodePtr> e = expression();
        if (!e) {
            return e.status();
        }
        s.expr = *e;
    } else if (verb.isWord("REPLACE")) {
        s.kind = Statement::Kind::Replace;
        // `all` is looked for before the fields; scope() below accepts it after them as well.
        if (takeWord("ALL")) {
            s.all = true;
        }
        // For `replace all st_sex with "1" for st_no = "01"`, the value ends at `for` because no
        // operator joins it to "1". No comma follows, so the loop stops with one assignment, and
        // scope() reads the condition.
        for (;;) {
            Assignment a;
            a.column = peek().column;
            Result<QString> field = name(QStringLiteral("欄位名稱"));
            if (!field) {
                return field.status();
            }
            a.field = *field;
            LUMHOLD_TRY(needWord("WITH"));
            Result<NodePtr> v = expression();
            if (!v) {
                return v.status();
            }
            a.value = *v;
            s.assignments.push_back(a);
            if (!takeKind(TokenKind::Comma)) {
                break;
            }
        }
        LUMHOLD_TRY(scope(s));
    } else if (verb.isWord("STORE")) {
        s.kind = Statement::Kind::Store;
        // One value serves all the targets: `store 0 to a, b` keeps 0 in s.expr and adds two
        // assignments whose value is null. The column of each target is kept so that an error can
        // point at it.
        Result<NodePtr> e = expression();
        if (!e) {
            return e.status();
        }
        s.expr = *e;
        LUMHOLD_TRY(needWord("TO"));
        for (;;) {
            Assignment a;
            a.column = peek().column;
            Result<QString> target = name(QStringLiteral("變數名稱"));
            if (!target) {
                return target.status();
            }
            a.field = *target;
            s.assignments.push_back(a);
            if (!takeKind(TokenKind::Comma)) {
                break;
            }
        }
    } else if (verb.isWord("APPEND")) {
        s.kind = Statement::Kind::AppendBlank;
        LUMHOLD_TRY(needWord("BLANK"));
    } else if (verb.isWord("DELETE") || verb.isWord("RECALL") || verb.isWord("COUNT")) {
        s.kind = verb.isWord("DELETE")   ? Statement::Kind::Delete
                 : verb.isWord("RECALL") ? Statement::Kind::Recall
                                         : Statement::Kind::Count;
        LUMHOLD_TRY(scope(s));
    } else {
        return Status::invalidArgument(
            QStringLiteral("第 %1 個字元：不認得的指令「%2」").arg(verb.column).arg(verb.text));
    }
    // Catches leftovers from the verbs that take no operands too, such as `browse x`.
    LUMHOLD_TRY(needEnd());
    return s;
}

}  // namespace

Result<Statement> parseStatement(QStringView line) {
    const QString t = text::trimBlanks(line);
    // The star has to be tested here, on the raw text: the lexer would turn it into a
    // multiplication sign. Past this point a star is only an operator, so a note after a statement
    // needs `&&`.
    if (t.isEmpty() || t.startsWith(u'*') || t.startsWith(u"&&")) {
        return Statement{};
    }
    // Columns count within the trimmed text, which is what the lexer is given.
    Result<std::vector<Token>> tokens = tokenize(t);
    if (!tokens) {
        return tokens.status();
    }
    Parser p(std::move(*tokens));
    return p.statement();
}

}  // namespace lumhold::engine::command
