/*
 * Turns a parsed expression tree into an Expression, a closure with a fixed result type that gives
 * a value for a row. The Compiler works from the leaves up: operands and arguments are compiled
 * first, their types are checked, and then the closure around them is built. Type errors thus
 * appear with their column before a row is read, while faults that depend on data, such as a zero
 * divisor or a table closed since, come out of evaluation. Fields are read at each evaluation,
 * whereas variables are fixed at compile time.
 */
#include "engine/command/expression.h"

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <cmath>

namespace lumhold::engine::command {

// Types without a case of their own, memo fields among them, come out as Text. The callers in this
// code ask usableField first, so such a field is refused and not read as text.
Type typeOfField(FieldType t) {
    switch (t) {
        case FieldType::Numeric:
        case FieldType::Float:
            return Type::Number;
        case FieldType::Date:
            return Type::Date;
        case FieldType::Logical:
            return Type::Logical;
        default:
            return Type::Text;
    }
}

namespace {

bool usableField(FieldType t) {
    return t == FieldType::Char || isNumberType(t) || t == FieldType::Date ||
           t == FieldType::Logical;
}

QByteArray trimRight(QByteArrayView b) {
    return text::trimBlankBytes(b, text::TrimSide::Right);
}

// Byte positions where a character of the Big5 text starts.
std::vector<bool> characterStarts(QByteArrayView b) {
    // One entry more than there are bytes: the end counts as a start too, so contained() can
    // accept a match that runs to the end of the text.
    std::vector<bool> starts(static_cast<std::size_t>(b.size()) + 1, false);
    qsizetype i = 0;
    while (i < b.size()) {
        starts[static_cast<std::size_t>(i)] = true;
        // A lead byte with nothing after it is stepped over as one byte. The bytes A5 C0 41 give
        // starts at 0, 2 and, for the end, 3.
        i += (text::isLeadByte(b[i]) && i + 1 < b.size()) ? 2 : 1;
    }
    starts[static_cast<std::size_t>(b.size())] = true;
    return starts;
}

bool contained(QByteArrayView needle, QByteArrayView hay) {
    // An empty text is contained in nothing, although the = operator lets it match anything.
    if (needle.isEmpty()) {
        return false;
    }
    const std::vector<bool> starts = characterStarts(hay);
    for (qsizetype pos = hay.indexOf(needle); pos >= 0; pos = hay.indexOf(needle, pos + 1)) {
        // A byte search can hit the second half of a character, so both ends of the match must lie
        // on character boundaries. Looking for 6E in A9 6E 41 hits at 1, which is no start, and
        // the search goes on from the next byte.
        if (starts[static_cast<std::size_t>(pos)] &&
            starts[static_cast<std::size_t>(pos + needle.size())]) {
            return true;
        }
    }
    return false;
}

// ASCII letters changed case; the bytes of two-byte characters are left as they are
// (their second byte may be a letter).
QByteArray changeCase(QByteArrayView b, bool upper) {
    QByteArray out(b.data(), b.size());
    qsizetype i = 0;
    while (i < out.size()) {
        // Without this step UPPER() would change the 6E in the character A9 6E to 4E and so turn
        // it into another character.
        if (text::isLeadByte(out[i]) && i + 1 < out.size()) {
            i += 2;
            continue;
        }
        const char c = out[i];
        if (upper && c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
        ++i;
    }
    return out;
}

// dBase's STR(): the number right-aligned in `width` characters with `decimals` places;
// asterisks when it does not fit.
QByteArray numberText(double v, int width, int decimals) {
    QByteArray s = QByteArray::number(v, 'f', decimals);
    // Sign and decimal point count towards the width. 12.5 with width 6 and one decimal gets two
    // blanks in front; 12345 in width 3 becomes three asterisks.
    if (s.size() > width) {
        return QByteArray(width, '*');
    }
    return QByteArray(width - s.size(), ' ') + s;
}

// Writes at most six decimals and drops the idle ones: 2.5 goes from "2.500000" to "2.5", and 3
// from "3.000000" over "3." to "3". A tiny negative number would end as "-0" and is shown as "0".
QString shortNumber(double v) {
    QString s = QString::number(v, 'f', 6);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) {
            s.chop(1);
        }
        if (s.endsWith(u'.')) {
            s.chop(1);
        }
    }
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

// A number that must be a whole count (widths, positions).
Result<int> whole(const Value& v, int column) {
    const double d = v.asNumber();
    // Tested before the cast, because converting a NaN or a number beyond the range of int is
    // undefined.
    if (!std::isfinite(d) || d < -1e6 || d > 1e6) {
        return errorAt(column, QStringLiteral("數值超出範圍"));
    }
    // Rounds down and not towards zero: 2.9 gives 2 and -0.5 gives -1.
    return static_cast<int>(std::floor(d));
}

// Answers EMPTY(): text of blanks or of no length, zero, the null date and false all count as
// empty.
bool isEmptyValue(const Value& v) {
    switch (v.type()) {
        case Type::Text:
            return trimRight(v.asText()).isEmpty();
        case Type::Number:
            return v.asNumber() == 0;
        case Type::Date:
            return v.asDate().isNull();
        case Type::Logical:
            return !v.asLogical();
    }
    return true;
}

// Comparison of two values of one type: <0, 0, >0. Texts without trailing blanks, byte
// by byte (the order of the tags); the blank date before every date.
int compareValues(const Value& a, const Value& b) {
    // Only the type of a is looked at, so both values must be of one type; binary() refuses mixed
    // types before a comparison is built.
    switch (a.type()) {
        case Type::Text: {
            const QByteArray x = trimRight(a.asText());
            const QByteArray y = trimRight(b.asText());
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case Type::Number:
            return a.asNumber() < b.asNumber() ? -1 : (b.asNumber() < a.asNumber() ? 1 : 0);
        case Type::Date: {
            const qint64 x = a.asDate().isNull() ? -1 : a.asDate().toJulianDay();
            const qint64 y = b.asDate().isNull() ? -1 : b.asDate().toJulianDay();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        case Type::Logical:
            // False sorts before true, but binary() lets logical values be compared only with =,
            // == and <>, so just zero or not zero matters.
            return static_cast<int>(a.asLogical()) - static_cast<int>(b.asLogical());
    }
    return 0;
}

// Text = text as a dBase user expects it: the left side begins with the right one,
// trailing blanks of both aside, so cl_no = "153" holds for every class of 153 and
// anything = "" holds. == asks for the whole text.
bool beginsWith(const Value& a, const Value& b) {
    // The test is one-sided: "153" = "15" holds, while "15" = "153" does not.
    return trimRight(a.asText()).startsWith(trimRight(b.asText()));
}

using Eval = Expression::Eval;

// The value is copied into the closure and the row is ignored. A variable changed later does not
// reach an expression that is already compiled.
Expression constant(Value v) {
    const Type t = v.type();
    return Expression(t, [v](const RecordView&) -> Result<Value> { return v; });
}

// Lives only while a tree is being compiled and holds the scope by reference. The closures it
// builds outlive it, so they must capture copies or pointers taken from the scope, and neither
// scope_ nor this.
class Compiler {
  public:
    explicit Compiler(const Scope& scope) : scope_(scope) {}

    Result<Expression> compile(const NodePtr& n);

  private:
    Result<Expression> name(const Node& n);
    Result<Expression> aliasField(const Node& n);
    Result<Expression> unary(const Node& n);
    Result<Expression> binary(const Node& n);
    Result<Expression> call(const Node& n);
    Result<Expression> lent(const Node& n, const Function& f, std::vector<Expression> args);
    Result<Expression> tableFunction(const Node& n, const QString& fname,
                                     const std::vector<Expression>& args);

    Status wrongType(const Node& n, const QString& what) const { return errorAt(n.column, what); }

    const Scope& scope_;
};

// Literals become constants here; the other kinds go to their own method, which calls back into
// compile() for its operands. The node is dereferenced at once and must not be null.
Result<Expression> Compiler::compile(const NodePtr& node) {
    const Node& n = *node;
    switch (n.kind) {
        case Node::Kind::Text: {
            // Encoded once at compile time, since fields hold Big5 bytes and texts are compared
            // byte by byte. A text that cannot be encoded is refused with its column.
            Result<QByteArray> b = text::encodeBig5(n.text);
            if (!b) {
                return errorAt(n.column, b.status().message());
            }
            return constant(Value::text(*b));
        }
        case Node::Kind::Number:
            return constant(Value::number(n.number));
        case Node::Kind::Date:
            return constant(Value::date(n.date));
        case Node::Kind::Logical:
            return constant(Value::logical(n.logical));
        case Node::Kind::Name:
            return name(n);
        case Node::Kind::AliasField:
            return aliasField(n);
        case Node::Kind::Unary:
            return unary(n);
        case Node::Kind::Binary:
            return binary(n);
        case Node::Kind::Call:
            return call(n);
    }
    return errorAt(n.column, QStringLiteral("無法辨識的運算式"));
}

// The blank value of a field's type: what a field reads past the last row.
Value blankOf(const Layout::Field& f) {
    switch (typeOfField(f.def.type)) {
        case Type::Text:
            // Blanks at the full field width, so LEN() of a field eight bytes wide is 8 past the
            // last row as well.
            return Value::text(QByteArray(f.def.width, ' '));
        case Type::Number:
            return Value::number(0);
        case Type::Date:
            return Value::date(QDate());
        case Type::Logical:
            return Value::logical(false);
    }
    return Value::logical(false);
}

Result<Expression> fieldExpression(const Layout& layout, int i, const QString& name, int column) {
    // A copy and not a reference, because the closure keeps it and the layout may be gone by the
    // time a row is evaluated.
    const Layout::Field f = layout.field(i);
    if (!usableField(f.def.type)) {
        return errorAt(column,
                       QStringLiteral("欄位 %1 是備註或二進位欄位，不能在運算式中使用").arg(name));
    }
    // A row of another layout (the alias opened anew on another table since compiling)
    // is refused rather than read at the old field's place.
    return Expression(typeOfField(f.def.type), [i, f](const RecordView& row) -> Result<Value> {
        // Asked before the layout is compared, so a row that does not exist reads as blank and
        // raises no error.
        if (!row.valid()) {
            return blankOf(f);
        }
        // The index is checked against the field count before it is used. The width is not
        // compared; the value is read through the row's own layout, so a changed width does no
        // harm.
        if (i >= row.layout().fieldCount() || row.layout().field(i).upperName != f.upperName ||
            row.layout().field(i).def.type != f.def.type) {
            return Status::invalidArgument(
                QStringLiteral("欄位 %1 已不在目前的資料表中").arg(f.def.name));
        }
        return fieldValue(row, row.layout(), i);
    });
}

Result<Expression> Compiler::name(const Node& n) {
    // The order of the search decides which meaning wins: a field of the current table, then a
    // variable, then a name, then a function. A field therefore hides a variable of the same name,
    // which can still be reached as M.name.
    if (scope_.current != nullptr) {
        const int i = scope_.current->fieldIndex(n.text);
        if (i >= 0) {
            return fieldExpression(scope_.current->layout(), i, n.text, n.column);
        }
    }
    // The maps are searched in capitals, so their keys must be stored in capitals to be found.
    const QString upper = n.text.toUpper();
    if (scope_.variables != nullptr) {
        const auto it = scope_.variables->find(upper);
        if (it != scope_.variables->end()) {
            return constant(it->second);
        }
    }
    if (scope_.names != nullptr) {
        const auto it = scope_.names->find(upper);
        if (it != scope_.names->end()) {
            return constant(it->second);
        }
    }
    if (scope_.functions != nullptr) {
        const auto it = scope_.functions->find(upper);
        // A function may stand without parentheses only when it is marked bare. It then gets no
        // arguments, and lent() refuses it if it requires some.
        if (it != scope_.functions->end() && it->second.bare) {
            return lent(n, it->second, {});
        }
    }
    return errorAt(n.column,
                   scope_.current != nullptr
                       ? QStringLiteral("「%1」不是 %2 的欄位").arg(n.text, scope_.current->alias())
                       : QStringLiteral("「%1」不是已知的名稱（沒有開啟的資料表）").arg(n.text));
}

Result<Expression> Compiler::aliasField(const Node& n) {
    // The alias M, in either case, means the variables and ends here whether or not one is found.
    // A table opened under the alias M cannot be read through this form.
    if (n.alias.compare(u"M", Qt::CaseInsensitive) == 0) {
        if (scope_.variables != nullptr) {
            const auto it = scope_.variables->find(n.text.toUpper());
            if (it != scope_.variables->end()) {
                return constant(it->second);
            }
        }
        return errorAt(n.column, QStringLiteral("沒有變數「%1」").arg(n.text));
    }
    if (scope_.workspace == nullptr || scope_.workspace->cursor(n.alias) == nullptr) {
        return errorAt(n.column, QStringLiteral("資料表「%1」沒有開啟").arg(n.alias));
    }
    Cursor* c = scope_.workspace->cursor(n.alias);
    const int i = c->fieldIndex(n.text);
    if (i < 0) {
        return errorAt(n.column, QStringLiteral("「%1」不是 %2 的欄位").arg(n.text, c->alias()));
    }
    // Compiled for its type check and result type alone. Its closure is dropped, because it would
    // read the row handed in, which belongs to the current table and not to this alias.
    Result<Expression> check = fieldExpression(c->layout(), i, n.text, n.column);
    if (!check) {
        return check;
    }
    Workspace* ws = scope_.workspace;
    const QString alias = n.alias;
    const QString field = n.text;
    const Layout::Field f = c->layout().field(i);
    // The other table's current row at the time of evaluation; the alias is looked up
    // again, so a table closed (or opened anew) since compiling is caught.
    return Expression(check->type(), [ws, alias, field, f](const RecordView&) -> Result<Value> {
        Cursor* other = ws->cursor(alias);
        if (other == nullptr) {
            return Status::invalidArgument(QStringLiteral("資料表「%1」已關閉").arg(alias));
        }
        // The position is looked up by name at each evaluation, since a table opened anew may have
        // its columns in another order. The type must still match, as the enclosing operators were
        // checked against it.
        const int j = other->fieldIndex(field);
        if (j < 0 || other->layout().field(j).def.type != f.def.type) {
            return Status::invalidArgument(
                QStringLiteral("「%1」不是 %2 的欄位").arg(field, other->alias()));
        }
        // No relation between the tables is followed: the value changes when the other cursor
        // moves, not when the row handed in does.
        const RecordView row = other->current();
        if (!row.valid()) {
            return blankOf(f);
        }
        return fieldValue(row, other->layout(), j);
    });
}

Result<Expression> Compiler::unary(const Node& n) {
    Result<Expression> a = compile(n.args[0]);
    if (!a) {
        return a;
    }
    const Expression x = *a;
    if (n.op == Op::Not) {
        if (x.type() != Type::Logical) {
            return wrongType(n, QStringLiteral(".NOT. 需要邏輯值，卻是%1").arg(typeName(x.type())));
        }
        return Expression(Type::Logical, [x](const RecordView& row) -> Result<Value> {
            Result<Value> v = x.evaluate(row);
            if (!v) {
                return v;
            }
            return Value::logical(!v->asLogical());
        });
    }
    // Every unary operator other than .NOT. is treated as the minus sign from here on.
    if (x.type() != Type::Number) {
        return wrongType(n, QStringLiteral("負號需要數值，卻是%1").arg(typeName(x.type())));
    }
    return Expression(Type::Number, [x](const RecordView& row) -> Result<Value> {
        Result<Value> v = x.evaluate(row);
        if (!v) {
            return v;
        }
        return Value::number(-v->asNumber());
    });
}

// The operator as the user writes it, for the message about unsuitable types. Subtract and Negate
// share the minus sign.
QString opText(Op op) {
    switch (op) {
        case Op::Or:
            return QStringLiteral(".OR.");
        case Op::And:
            return QStringLiteral(".AND.");
        case Op::Not:
            return QStringLiteral(".NOT.");
        case Op::Equal:
            return QStringLiteral("=");
        case Op::ExactEqual:
            return QStringLiteral("==");
        case Op::NotEqual:
            return QStringLiteral("<>");
        case Op::Less:
            return QStringLiteral("<");
        case Op::LessEqual:
            return QStringLiteral("<=");
        case Op::Greater:
            return QStringLiteral(">");
        case Op::GreaterEqual:
            return QStringLiteral(">=");
        case Op::Contained:
            return QStringLiteral("$");
        case Op::Add:
            return QStringLiteral("+");
        case Op::Subtract:
            return QStringLiteral("-");
        case Op::Multiply:
            return QStringLiteral("*");
        case Op::Divide:
            return QStringLiteral("/");
        case Op::Negate:
            return QStringLiteral("-");
    }
    return {};
}

Result<Expression> Compiler::binary(const Node& n) {
    Result<Expression> a = compile(n.args[0]);
    if (!a) {
        return a;
    }
    Result<Expression> b = compile(n.args[1]);
    if (!b) {
        return b;
    }
    const Expression x = *a;
    const Expression y = *b;
    const Type tx = x.type();
    const Type ty = y.type();
    const Op op = n.op;
    auto mismatch = [&]() {
        return wrongType(
            n, QStringLiteral("%1 不能用在%2與%3之間").arg(opText(op), typeName(tx), typeName(ty)));
    };

    if (op == Op::And || op == Op::Or) {
        if (tx != Type::Logical || ty != Type::Logical) {
            return mismatch();
        }
        const bool isAnd = op == Op::And;
        return Expression(Type::Logical, [x, y, isAnd](const RecordView& row) -> Result<Value> {
            Result<Value> l = x.evaluate(row);
            if (!l) {
                return l;
            }
            // One test serves both operators. For .AND. a false left side differs from isAnd and
            // settles the result; for .OR. a true one does. The right side is then not evaluated,
            // so an error in it, such as a zero divisor, does not arise.
            if (l->asLogical() != isAnd) {
                return *l;  // .F. .AND. ..., .T. .OR. ...
            }
            return y.evaluate(row);
        });
    }

    // The remaining operators evaluate both sides first.
    using Fn = std::function<Result<Value>(const Value&, const Value&)>;
    // make is used only within this call and may refer to its locals. The closure it returns lives
    // longer and therefore copies x, y and fn.
    auto make = [&](Type t, Fn fn) {
        return Expression(t, [x, y, fn](const RecordView& row) -> Result<Value> {
            Result<Value> l = x.evaluate(row);
            if (!l) {
                return l;
            }
            Result<Value> r = y.evaluate(row);
            if (!r) {
                return r;
            }
            return fn(*l, *r);
        });
    };

    switch (op) {
        case Op::Equal:
        case Op::ExactEqual:
        case Op::NotEqual:
        case Op::Less:
        case Op::LessEqual:
        case Op::Greater:
        case Op::GreaterEqual: {
            // Both sides must have one type, and there is no conversion: a text of digits does not
            // compare with a number. Logical values have no order, so <, <=, > and >= are refused
            // for them.
            if (tx != ty || (tx == Type::Logical && op != Op::Equal && op != Op::ExactEqual &&
                             op != Op::NotEqual)) {
                return mismatch();
            }
            return make(Type::Logical, [op](const Value& l, const Value& r) -> Result<Value> {
                const int c = compareValues(l, r);
                bool v = false;
                switch (op) {
                    case Op::Equal:
                        // Text is equal here when the left side begins with the right one, while
                        // the ordering operators compare the whole text. For "153A" and "153" both
                        // = and > hold.
                        v = l.type() == Type::Text ? beginsWith(l, r) : c == 0;
                        break;
                    case Op::ExactEqual:
                        v = c == 0;
                        break;
                    case Op::NotEqual:
                        // The exact opposite of =, so "153A" <> "153" is false.
                        v = l.type() == Type::Text ? !beginsWith(l, r) : c != 0;
                        break;
                    case Op::Less:
                        v = c < 0;
                        break;
                    case Op::LessEqual:
                        v = c <= 0;
                        break;
                    case Op::Greater:
                        v = c > 0;
                        break;
                    // Stands for >=, the one operator of this group that has no case of its own.
                    default:
                        v = c >= 0;
                        break;
                }
                return Value::logical(v);
            });
        }
        case Op::Contained:
            if (tx != Type::Text || ty != Type::Text) {
                return mismatch();
            }
            return make(Type::Logical, [](const Value& l, const Value& r) -> Result<Value> {
                // The left text is looked for inside the right one: "B" $ "ABC" is true.
                return Value::logical(contained(l.asText(), r.asText()));
            });
        case Op::Add:
            if (tx == Type::Text && ty == Type::Text) {
                return make(Type::Text, [](const Value& l, const Value& r) -> Result<Value> {
                    // Nothing is trimmed, so the padding of a field stays between the parts: "AB
                    // " + "C" gives "AB  C".
                    return Value::text(l.asText() + r.asText());
                });
            }
            if (tx == Type::Number && ty == Type::Number) {
                return make(Type::Number, [](const Value& l, const Value& r) -> Result<Value> {
                    return Value::number(l.asNumber() + r.asNumber());
                });
            }
            if ((tx == Type::Date && ty == Type::Number) ||
                (tx == Type::Number && ty == Type::Date)) {
                // The date may stand on either side; this remembers which one it was, because the
                // closure sees only left and right.
                const bool dateFirst = tx == Type::Date;
                return make(
                    Type::Date, [dateFirst](const Value& l, const Value& r) -> Result<Value> {
                        const QDate d = dateFirst ? l.asDate() : r.asDate();
                        const double days = dateFirst ? r.asNumber() : l.asNumber();
                        // A blank date stays blank whatever is added to it.
                        if (d.isNull()) {
                            return Value::date(d);
                        }
                        // Part days are rounded down: adding 1.5 moves one day on, adding -0.5 one
                        // day back.
                        return Value::date(d.addDays(static_cast<qint64>(std::floor(days))));
                    });
            }
            return mismatch();
        case Op::Subtract:
            if (tx == Type::Number && ty == Type::Number) {
                return make(Type::Number, [](const Value& l, const Value& r) -> Result<Value> {
                    return Value::number(l.asNumber() - r.asNumber());
                });
            }
            if (tx == Type::Date && ty == Type::Number) {
                return make(Type::Date, [](const Value& l, const Value& r) -> Result<Value> {
                    if (l.asDate().isNull()) {
                        return l;
                    }
                    // The number is rounded down before its sign is turned, so taking away 1.5
                    // goes back one day.
                    return Value::date(
                        l.asDate().addDays(-static_cast<qint64>(std::floor(r.asNumber()))));
                });
            }
            if (tx == Type::Date && ty == Type::Date) {
                return make(Type::Number, [](const Value& l, const Value& r) -> Result<Value> {
                    // A blank date on either side gives 0 days and no error.
                    if (l.asDate().isNull() || r.asDate().isNull()) {
                        return Value::number(0);
                    }
                    // Counted from the right date to the left one, so the 10th minus the 3rd of a
                    // month is 7 and the reverse is -7.
                    return Value::number(static_cast<double>(r.asDate().daysTo(l.asDate())));
                });
            }
            return mismatch();
        case Op::Multiply:
        case Op::Divide: {
            if (tx != Type::Number || ty != Type::Number) {
                return mismatch();
            }
            const bool divide = op == Op::Divide;
            return make(Type::Number, [divide](const Value& l, const Value& r) -> Result<Value> {
                if (!divide) {
                    return Value::number(l.asNumber() * r.asNumber());
                }
                // Can only be tested here, as the divisor may come from the row. The error ends
                // the evaluation of the whole expression, unless .AND., .OR. or IIF has passed
                // over this part.
                if (r.asNumber() == 0) {
                    return Status::invalidArgument(QStringLiteral("除數是零"));
                }
                return Value::number(l.asNumber() / r.asNumber());
            });
        }
        // .AND. and .OR. have already returned above, so what is left is no operator between two
        // values.
        default:
            return mismatch();
    }
}

// The functions: name, the argument types taken (a trailing optional count), result.
struct FunctionDef {
    const char* name;
    std::vector<Type> args;
    // The first ones must be given and the rest may be left off from the end: SUBSTR lists three
    // types with 2 required.
    int required;  // how many of args must be given
    Type result;
    // Called with evaluated arguments whose number and types call() has checked. It may read the
    // required ones without a test but must ask the size before it reads an optional one. The
    // column is there for its error messages.
    std::function<Result<Value>(const std::vector<Value>&, int column)> fn;
};

// The table is built once and searched by call() with the name in capitals, so an entry must be
// written in capitals. EMPTY takes any type, IIF evaluates one branch only and the table functions
// need a cursor; none of these fits a FunctionDef, so they are handled apart.
const std::vector<FunctionDef>& functions() {
    using V = std::vector<Value>;
    static const std::vector<FunctionDef> defs = {
        {"TRIM",
         {Type::Text},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> { return Value::text(trimRight(a[0].asText())); }},
        {"RTRIM",
         {Type::Text},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> { return Value::text(trimRight(a[0].asText())); }},
        {"LTRIM",
         {Type::Text},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> {
             return Value::text(text::trimBlankBytes(a[0].asText(), text::TrimSide::Left));
         }},
        {"ALLTRIM",
         {Type::Text},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> {
             return Value::text(text::trimBlankBytes(a[0].asText()));
         }},
        {"UPPER",
         {Type::Text},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> {
             return Value::text(changeCase(a[0].asText(), true));
         }},
        {"LOWER",
         {Type::Text},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> {
             return Value::text(changeCase(a[0].asText(), false));
         }},
        {"LEFT",
         {Type::Text, Type::Number},
         2,
         Type::Text,
         [](const V& a, int column) -> Result<Value> {
             // The count is in bytes, like the field widths, so a two-byte character takes two of
             // them.
             Result<int> n = whole(a[1], column);
             if (!n) {
                 return n.status();
             }
             return Value::text(text::leftBytes(a[0].asText(), *n));
         }},
        {"RIGHT",
         {Type::Text, Type::Number},
         2,
         Type::Text,
         [](const V& a, int column) -> Result<Value> {
             Result<int> n = whole(a[1], column);
             if (!n) {
                 return n.status();
             }
             const QByteArray& t = a[0].asText();
             // This test and the next keep the start position inside the text. For "ABCDE" and 2
             // the start is 5 - 2 = 3, which gives "DE".
             if (*n <= 0) {
                 return Value::text({});
             }
             if (*n >= t.size()) {
                 return Value::text(t);
             }
             return Value::text(text::midBytes(t, t.size() - *n));
         }},
        {"SUBSTR",
         {Type::Text, Type::Number, Type::Number},
         2,
         Type::Text,
         [](const V& a, int column) -> Result<Value> {
             Result<int> pos = whole(a[1], column);
             if (!pos) {
                 return pos.status();
             }
             // Users count positions from 1 and midBytes from 0, hence the - 1 below:
             // SUBSTR("ABCDE", 2, 3) starts at byte 1 and gives "BCD".
             if (*pos < 1) {
                 return errorAt(column, QStringLiteral("SUBSTR 的起點要從 1 起算"));
             }
             int n = -1;
             if (a.size() > 2) {
                 Result<int> len = whole(a[2], column);
                 if (!len) {
                     return len.status();
                 }
                 // A negative length becomes 0, so it cannot be mistaken for the -1 that stands
                 // for a length left out.
                 n = std::max(0, *len);
             }
             return Value::text(text::midBytes(a[0].asText(), *pos - 1, n));
         }},
        {"LEN",
         {Type::Text},
         1,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             // Counts bytes with the trailing blanks, so a text field gives its full width;
             // LEN(TRIM(...)) gives the length of what was entered.
             return Value::number(static_cast<double>(a[0].asText().size()));
         }},
        {"SPACE",
         {Type::Number},
         1,
         Type::Text,
         [](const V& a, int column) -> Result<Value> {
             Result<int> n = whole(a[0], column);
             if (!n) {
                 return n.status();
             }
             // whole() lets through numbers from minus to plus a million, so the count needs a
             // range of its own before memory is taken for it.
             if (*n < 0 || *n > 65535) {
                 return errorAt(column, QStringLiteral("SPACE 的長度超出範圍"));
             }
             return Value::text(QByteArray(*n, ' '));
         }},
        {"STR",
         {Type::Number, Type::Number, Type::Number},
         1,
         Type::Text,
         [](const V& a, int column) -> Result<Value> {
             // The defaults when only the number is given: STR(5) is nine blanks and the 5.
             int width = 10;
             int decimals = 0;
             if (a.size() > 1) {
                 Result<int> w = whole(a[1], column);
                 if (!w) {
                     return w.status();
                 }
                 width = *w;
             }
             if (a.size() > 2) {
                 Result<int> d = whole(a[2], column);
                 if (!d) {
                     return d.status();
                 }
                 decimals = *d;
             }
             // Checked after both optional arguments are in. A width of at least 1 is needed
             // because numberText fills a text of that size with asterisks.
             if (width < 1 || width > 255 || decimals < 0 || decimals > 15) {
                 return errorAt(column, QStringLiteral("STR 的長度或小數位數超出範圍"));
             }
             return Value::text(numberText(a[0].asNumber(), width, decimals));
         }},
        {"VAL",
         {Type::Text},
         1,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             // The number at the start of the text (after blanks); 0 when there is none.
             const QByteArray t = text::trimBlankBytes(a[0].asText());
             qsizetype end = 0;
             if (end < t.size() && (t[end] == '-' || t[end] == '+')) {
                 ++end;
             }
             bool dot = false;
             while (end < t.size() &&
                    ((t[end] >= '0' && t[end] <= '9') || (t[end] == '.' && !dot))) {
                 dot = dot || t[end] == '.';
                 ++end;
             }
             bool ok = false;
             const double v = t.left(end).toDouble(&ok);
             return Value::number(ok ? v : 0);
         }},
        {"INT",
         {Type::Number},
         1,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             // Cuts towards zero, so -2.7 gives -2, where the counts read through whole() would go
             // down to -3.
             return Value::number(std::trunc(a[0].asNumber()));
         }},
        {"ROUND",
         {Type::Number, Type::Number},
         2,
         Type::Number,
         [](const V& a, int column) -> Result<Value> {
             Result<int> d = whole(a[1], column);
             if (!d) {
                 return d.status();
             }
             if (*d < -15 || *d > 15) {
                 return errorAt(column, QStringLiteral("ROUND 的位數超出範圍"));
             }
             // Negative places round before the point: 1234 with -2 is scaled by 0.01 to 12.34,
             // rounded to 12 and scaled back to 1200. Halves go away from zero.
             const double scale = std::pow(10.0, *d);
             return Value::number(std::round(a[0].asNumber() * scale) / scale);
         }},
        {"ABS",
         {Type::Number},
         1,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             return Value::number(std::fabs(a[0].asNumber()));
         }},
        {"MOD",
         {Type::Number, Type::Number},
         2,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             const double d = a[1].asNumber();
             if (d == 0) {
                 return Status::invalidArgument(QStringLiteral("MOD 的除數是零"));
             }
             // The remainder takes the divisor's sign, as dBase's MOD does.
             const double r = std::fmod(a[0].asNumber(), d);
             // MOD(-7, 3) has the remainder -1, whose sign differs from the divisor's, so 3 is
             // added and the result is 2. A zero remainder is left alone; otherwise MOD(6, -3)
             // would come out as -3.
             return Value::number((r != 0 && ((r < 0) != (d < 0))) ? r + d : r);
         }},
        {"DATE",
         {},
         0,
         Type::Date,
         [](const V&, int) -> Result<Value> { return Value::date(text::Clock::today()); }},
        {"DTOC",
         {Type::Date},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> {
             return Value::text(text::dateDisplayText(a[0].asDate()).toLatin1());
         }},
        {"CTOD",
         {Type::Text},
         1,
         Type::Date,
         [](const V& a, int) -> Result<Value> {
             // A text that cannot be decoded or is no date gives the blank date and no error, so a
             // condition can test for it with EMPTY(CTOD(...)).
             Result<QString> s = text::decodeBig5(a[0].asText());
             if (!s) {
                 return Value::date(QDate());
             }
             Result<QDate> d = text::parseDate(*s);
             return Value::date(d ? *d : QDate());
         }},
        {"DTOS",
         {Type::Date},
         1,
         Type::Text,
         [](const V& a, int) -> Result<Value> {
             return Value::text(text::dateDigits(a[0].asDate()).toLatin1());
         }},
        {"YEAR",
         {Type::Date},
         1,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             const QDate& d = a[0].asDate();
             // The ROC year, not the Gregorian one: a date in 2026 gives 115. A blank date gives
             // 0.
             return Value::number(d.isNull() ? 0 : text::rocYear(d.year()));
         }},
        {"MONTH",
         {Type::Date},
         1,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             return Value::number(a[0].asDate().isNull() ? 0 : a[0].asDate().month());
         }},
        {"DAY",
         {Type::Date},
         1,
         Type::Number,
         [](const V& a, int) -> Result<Value> {
             return Value::number(a[0].asDate().isNull() ? 0 : a[0].asDate().day());
         }},
    };
    return defs;
}

// The functions over an open table's state, each with the alias as an optional text
// ("stud"; the current table without it).
bool isTableFunction(const QString& fname) {
    static const char* const names[] = {"RECCOUNT", "RECNO", "EOF",  "BOF",
                                        "DELETED",  "FOUND", "ALIAS"};
    for (const char* name : names) {
        // Compared exactly as written, so the name must come in capitals; call() sees to that.
        if (fname == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

// RECCOUNT() the records of the table, deleted ones included; RECNO() the row's record
// number (the row walked in a condition, the current row otherwise; RECCOUNT() + 1 past
// the last row); EOF() and BOF() the position; DELETED() whether the row is deleted;
// FOUND() whether the last seek, locate or continue on the table found a row; ALIAS()
// the alias in capitals (empty when no table is current).
Result<Expression> Compiler::tableFunction(const Node& n, const QString& fname,
                                           const std::vector<Expression>& args) {
    const int column = n.column;
    if (args.size() > 1) {
        return errorAt(column, QStringLiteral("%1 需要 0 到 1 個參數").arg(fname));
    }
    if (args.size() == 1 && args[0].type() != Type::Text) {
        return errorAt(column, QStringLiteral("%1 的參數要是資料表的別名（文字），卻是%2")
                                   .arg(fname, typeName(args[0].type())));
    }
    // The alias is kept as text and not as a cursor pointer, so that the table is looked up again
    // for each row and one closed in the meantime gives an error.
    const QString current = scope_.current != nullptr ? scope_.current->alias() : QString();
    // ALIAS() passes without a current table, because an empty text is its answer to that; the
    // others would have nothing to report on.
    if (args.empty() && current.isEmpty() && fname != u"ALIAS") {
        return errorAt(column, QStringLiteral("%1：沒有目前的資料表，請先 use 開啟").arg(fname));
    }
    Workspace* ws = scope_.workspace;
    // Kept as a pointer, so FOUND() reports the state at the time of evaluation and not that at
    // compile time. The map and the workspace must therefore outlive the expression.
    const std::map<QString, bool>* found = scope_.found;
    // A missing argument becomes a constant empty text, so one closure covers both forms. A given
    // argument is evaluated for each row and may name a different table each time.
    const Expression name = args.empty() ? constant(Value::text({})) : args[0];
    const Type result = fname == u"RECCOUNT" || fname == u"RECNO" ? Type::Number
                        : fname == u"ALIAS"                       ? Type::Text
                                                                  : Type::Logical;
    // The copy capture takes the locals alone; no member is used, so this is not held and the
    // Compiler may be gone when the closure runs.
    return Expression(result, [=](const RecordView& row) -> Result<Value> {
        Result<Value> given = name.evaluate(row);
        if (!given) {
            return given;
        }
        const QByteArray asked = text::trimBlankBytes(given->asText());
        // The row handed in is the current table's; another alias answers from its own
        // current row.
        const bool own = asked.isEmpty() || QString::fromLatin1(asked).compare(
                                                current, Qt::CaseInsensitive) == 0;
        const QString alias = asked.isEmpty() ? current : QString::fromLatin1(asked);
        if (fname == u"ALIAS" && alias.isEmpty()) {
            return Value::text({});
        }
        Cursor* c = ws != nullptr ? ws->cursor(alias) : nullptr;
        if (c == nullptr) {
            return Status::invalidArgument(
                QStringLiteral("%1：資料表「%2」沒有開啟").arg(fname, alias));
        }
        // While a condition is tried on many rows, the row handed in can differ from the one the
        // cursor stands on. RECNO() and DELETED() must answer for that row; EOF() and BOF() report
        // the cursor's own position.
        const RecordView at = own && row.valid() ? row : c->current();
        if (fname == u"ALIAS") {
            return Value::text(c->alias().toUpper().toLatin1());
        }
        if (fname == u"RECCOUNT") {
            return Value::number(static_cast<double>(c->table().recordCount()));
        }
        if (fname == u"RECNO") {
            RecNo r = c->table().recordNumberOf(at);
            // No record number belongs to the row, so the cursor's position answers: at the end of
            // a table of 50 records this gives 51.
            if (r == 0) {
                r = c->eof() ? c->table().recordCount() + 1 : c->recno();
            }
            return Value::number(static_cast<double>(r));
        }
        if (fname == u"EOF") {
            return Value::logical(c->eof());
        }
        if (fname == u"BOF") {
            return Value::logical(c->bof());
        }
        if (fname == u"DELETED") {
            // Validity is asked first; where there is no row the answer is false.
            return Value::logical(at.valid() && at.isDeleted());
        }
        // FOUND
        if (found == nullptr) {
            return Value::logical(false);
        }
        // Looked up by the alias in capitals. An alias without an entry counts as not found.
        const auto it = found->find(c->alias().toUpper());
        return Value::logical(it != found->end() && it->second);
    });
}

Result<Expression> Compiler::call(const Node& n) {
    const QString fname = n.text.toUpper();
    std::vector<Expression> args;
    // The arguments are compiled before the function is looked up, so a mistake inside them is
    // reported ahead of an unknown function name.
    for (const NodePtr& a : n.args) {
        Result<Expression> e = compile(a);
        if (!e) {
            return e;
        }
        args.push_back(*e);
    }
    const int column = n.column;

    // Handled by itself because its argument may have any type.
    if (fname == u"EMPTY") {
        if (args.size() != 1) {
            return errorAt(column, QStringLiteral("EMPTY 需要 1 個參數"));
        }
        const Expression x = args[0];
        return Expression(Type::Logical, [x](const RecordView& row) -> Result<Value> {
            Result<Value> v = x.evaluate(row);
            if (!v) {
                return v;
            }
            return Value::logical(isEmptyValue(*v));
        });
    }
    if (fname == u"IIF") {
        if (args.size() != 3) {
            return errorAt(column, QStringLiteral("IIF 需要 3 個參數"));
        }
        if (args[0].type() != Type::Logical) {
            return errorAt(column, QStringLiteral("IIF 的第 1 個參數要是邏輯值"));
        }
        // An expression has one result type, fixed now, while the branch is chosen anew for each
        // row; so both must agree.
        if (args[1].type() != args[2].type()) {
            return errorAt(column, QStringLiteral("IIF 的第 2、3 個參數要同一種類"));
        }
        const Expression c = args[0];
        const Expression a = args[1];
        const Expression b = args[2];
        return Expression(a.type(), [c, a, b](const RecordView& row) -> Result<Value> {
            Result<Value> v = c.evaluate(row);
            if (!v) {
                return v;
            }
            // Only the chosen branch is evaluated: IIF(x = 0, 0, 1 / x) does not run into the
            // division by zero.
            return v->asLogical() ? a.evaluate(row) : b.evaluate(row);
        });
    }

    // The table functions and the built-in ones come before the lent ones, so a lent function with
    // one of their names is not reached by a call with parentheses.
    if (isTableFunction(fname)) {
        return tableFunction(n, fname, args);
    }

    for (const FunctionDef& f : functions()) {
        if (fname != QLatin1String(f.name)) {
            continue;
        }
        const int given = static_cast<int>(args.size());
        if (given < f.required || given > static_cast<int>(f.args.size())) {
            return errorAt(column,
                           f.required == static_cast<int>(f.args.size())
                               ? QStringLiteral("%1 需要 %2 個參數").arg(fname).arg(f.required)
                               : QStringLiteral("%1 需要 %2 到 %3 個參數")
                                     .arg(fname)
                                     .arg(f.required)
                                     .arg(f.args.size()));
        }
        for (int i = 0; i < given; ++i) {
            if (args[static_cast<std::size_t>(i)].type() != f.args[static_cast<std::size_t>(i)]) {
                return errorAt(column,
                               QStringLiteral("%1 的第 %2 個參數要是%3，卻是%4")
                                   .arg(fname)
                                   .arg(i + 1)
                                   .arg(typeName(f.args[static_cast<std::size_t>(i)]),
                                        typeName(args[static_cast<std::size_t>(i)].type())));
            }
        }
        const auto fn = f.fn;
        return Expression(f.result, [args, fn, column](const RecordView& row) -> Result<Value> {
            std::vector<Value> values;
            values.reserve(args.size());
            // Evaluated from left to right, and the first error ends the call before the function
            // runs.
            for (const Expression& a : args) {
                Result<Value> v = a.evaluate(row);
                if (!v) {
                    return v;
                }
                values.push_back(*v);
            }
            return fn(values, column);
        });
    }
    if (scope_.functions != nullptr) {
        const auto it = scope_.functions->find(fname);
        if (it != scope_.functions->end()) {
            return lent(n, it->second, std::move(args));
        }
    }
    return errorAt(column, QStringLiteral("不認得的函數「%1」").arg(n.text));
}

// A call of a function the program lends: its arguments checked against the types it
// declares, and a look-up's table checked before anything runs.
Result<Expression> Compiler::lent(const Node& n, const Function& f, std::vector<Expression> args) {
    // The name as the user typed it, since from here on it serves only for messages.
    const QString fname = n.text;
    const int column = n.column;
    const int given = static_cast<int>(args.size());
    const int most = static_cast<int>(f.args.size());
    if (given < f.required || given > most) {
        return errorAt(
            column,
            f.required == most
                ? QStringLiteral("%1 需要 %2 個參數").arg(fname).arg(most)
                : QStringLiteral("%1 需要 %2 到 %3 個參數").arg(fname).arg(f.required).arg(most));
    }
    for (int i = 0; i < given; ++i) {
        const Type want = f.args[static_cast<std::size_t>(i)];
        const Type got = args[static_cast<std::size_t>(i)].type();
        if (got != want) {
            return errorAt(column, QStringLiteral("%1 的第 %2 個參數要是%3，卻是%4")
                                       .arg(fname)
                                       .arg(i + 1)
                                       .arg(typeName(want), typeName(got)));
        }
    }
    // A function that names a table here moves that table's cursor while it works, which calls for
    // the three checks below.
    if (!f.moves.isEmpty()) {
        // A condition that stays set is refused whichever table it belongs to, because it goes on
        // being evaluated after this check.
        if (scope_.persistent) {
            return errorAt(column,
                           QStringLiteral("%1 會移動資料表 %2，不能用在 set filter 的條件裡")
                               .arg(fname, f.moves));
        }
        const Cursor* read =
            scope_.workspace != nullptr ? scope_.workspace->cursor(f.moves) : nullptr;
        if (read == nullptr) {
            return errorAt(column,
                           QStringLiteral("%1 要用的資料表 %2 沒有開啟").arg(fname, f.moves));
        }
        // The source behind the cursors is compared and not the alias, so a second alias over the
        // same source is caught too. Without this the function would move the table whose rows the
        // expression is being tried on.
        if (scope_.current != nullptr &&
            scope_.current->sharedSource().get() == read->sharedSource().get()) {
            return errorAt(column, QStringLiteral("%1 會移動資料表 %2，不能用在 %3 的運算式裡，"
                                                  "請先 select 另一個資料表")
                                       .arg(fname, f.moves, scope_.current->alias()));
        }
    }
    Workspace* ws = scope_.workspace;
    // Passed to the function by name in its CallContext, together with the workspace and the row
    // being evaluated.
    const QString alias = scope_.current != nullptr ? scope_.current->alias() : QString();
    const auto fn = f.call;
    const Type result = f.result;
    return Expression(
        result, [args, fn, ws, alias, fname, result](const RecordView& row) -> Result<Value> {
            std::vector<Value> values;
            values.reserve(args.size());
            for (const Expression& a : args) {
                Result<Value> v = a.evaluate(row);
                if (!v) {
                    return v;
                }
                values.push_back(*v);
            }
            Result<Value> out = fn(values, CallContext{ws, alias, row});
            if (!out) {
                // The kind of the error is kept, so callers can still tell kinds apart; only the
                // function's name is put before the message.
                return Status(out.status().kind(),
                              QStringLiteral("%1：%2").arg(fname, out.status().message()));
            }
            // The enclosing operators were compiled for the declared type and read the value
            // without asking again, so a value of another type must not get past this point.
            if (out->type() != result) {
                return Status::invalidArgument(
                    QStringLiteral("%1 的結果不是%2").arg(fname, typeName(result)));
            }
            return out;
        });
}

}  // namespace

QString typeName(Type t) {
    switch (t) {
        case Type::Text:
            return QStringLiteral("文字");
        case Type::Number:
            return QStringLiteral("數值");
        case Type::Date:
            return QStringLiteral("日期");
        case Type::Logical:
            return QStringLiteral("邏輯值");
    }
    return {};
}

QString displayText(const Value& v) {
    switch (v.type()) {
        case Type::Text: {
            const QByteArray b = trimRight(v.asText());
            Result<QString> s = text::decodeBig5(b);
            // Bytes that are not valid Big5 are shown one character per byte, so a damaged text
            // still shows something.
            return s ? *s : QString::fromLatin1(b);
        }
        case Type::Number:
            return shortNumber(v.asNumber());
        case Type::Date:
            return text::dateDisplayText(v.asDate());
        case Type::Logical:
            return v.asLogical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    }
    return {};
}

Result<Value> fieldValue(const RecordView& row, const Layout& layout, int i) {
    const Layout::Field& f = layout.field(i);
    // Asked here as well, since this function can be called directly, without the check in
    // fieldExpression. The index itself is not checked and must lie within the layout.
    if (!usableField(f.def.type)) {
        return Status::invalidArgument(
            QStringLiteral("欄位 %1 是備註或二進位欄位，不能在運算式中使用").arg(f.def.name));
    }
    // An invalid row has no bytes to read, so it gives the blank value at the field's width and
    // type.
    if (!row.valid()) {
        return blankOf(f);
    }
    switch (typeOfField(f.def.type)) {
        case Type::Text:
            // Copied, so the value does not depend on the row's memory, and kept at full width;
            // trimming is left to the comparisons and to TRIM().
            return Value::text(row.field(i).toByteArray());
        case Type::Number: {
            Result<double> d = row.number(i);
            // A damaged number is passed on as an error and not read as 0, so a condition cannot
            // quietly match on it. Dates are treated the same way.
            if (!d) {
                return d.status();
            }
            return Value::number(*d);
        }
        case Type::Date: {
            Result<QDate> d = row.date(i);
            if (!d) {
                return d.status();
            }
            return Value::date(*d);
        }
        case Type::Logical:
            return Value::logical(row.logical(i));
    }
    return Status::invalidArgument(QStringLiteral("無法讀取欄位 %1").arg(f.def.name));
}

// The scope is needed only during this call, but the workspace and the found map it points to must
// live as long as the returned expression.
Result<Expression> compile(const NodePtr& node, const Scope& scope) {
    Compiler c(scope);
    return c.compile(node);
}

}  // namespace lumhold::engine::command
