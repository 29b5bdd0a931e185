// The command language's values and expressions.
//
// A value is a text (Big5 bytes, as the tables hold them, so a field copied into
// another keeps its bytes), a number, a date or a logical. An expression is checked
// when it is compiled: every name is a field of the current table, a field of another
// open table (alias->field), a variable the lines set, a name the program gives
// (gvaryear, ..., the settings), and every operator and function (the language's own and
// those the program lends, Scope::functions) gets values of the types it takes; so a
// compiled expression only fails at run time on a damaged stored value, a division by
// zero, a table closed under it or a function's own refusal of a value.
//
// Texts compare with their trailing blanks ignored. = is dBase's: the left text begins
// with the right one, so a padded field equals the short text typed for it and
// cl_no = "153" holds for every class code beginning 153; == asks for the whole text
// (cl_no == "15301111"); <> (#, !=) is not =. $ asks whether the left text is in the
// right one, character by character. A date plus a number is a date; a date minus a date is
// the number of days between.
//
// Functions: TRIM (RTRIM) LTRIM ALLTRIM UPPER LOWER LEFT RIGHT SUBSTR (byte positions,
// as field widths count, never splitting a character) LEN SPACE STR VAL; INT ROUND ABS
// MOD; DATE() (today) DTOC (the shown form 115/07/10) CTOD (the typed form; not a date
// gives the blank date) DTOS (yyyymmdd) YEAR (the ROC year) MONTH DAY; EMPTY IIF;
// over a table, its alias an optional text argument: RECCOUNT RECNO EOF BOF DELETED
// FOUND ALIAS.
#pragma once

#include "engine/command/parser.h"
#include "engine/record.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace lumhold::engine {
class Cursor;
class Workspace;
}  // namespace lumhold::engine

namespace lumhold::engine::command {

enum class Type { Text, Number, Date, Logical };
QString typeName(Type t);
// The type a field of the given kind gives in an expression.
Type typeOfField(FieldType t);

struct Value {
    std::variant<QByteArray, double, QDate, bool> v;

    static Value text(QByteArray b) { return {std::move(b)}; }
    static Value number(double d) { return {d}; }
    static Value date(QDate d) { return {d}; }
    static Value logical(bool b) { return {b}; }

    Type type() const { return static_cast<Type>(v.index()); }
    const QByteArray& asText() const { return std::get<QByteArray>(v); }
    double asNumber() const { return std::get<double>(v); }
    const QDate& asDate() const { return std::get<QDate>(v); }
    bool asLogical() const { return std::get<bool>(v); }
};

// How a value is shown: a text decoded, its trailing blanks dropped; a number in its
// shortest form (3, 2.5); a date in the shown form (115/07/10, empty for the blank
// date); .T. or .F.
QString displayText(const Value& v);

// The value of field i of a stored record (a blank value of the field's type when
// `row` is invalid: past the last row). Memo fields have no value here.
Result<Value> fieldValue(const RecordView& row, const Layout& layout, int i);

// What a function the program lends the language is given when it runs.
struct CallContext {
    Workspace* workspace = nullptr;
    // The alias that was current when the expression was compiled (empty: none) and
    // the row of it the expression is evaluated on (invalid past its last row). A
    // function over "the current row" reads this row, so a condition walking the rows
    // gives each row its own answer.
    QString alias;
    RecordView row;
};

// A function the program lends the language (the shared procedures, the settings): its
// argument types, checked when an expression is compiled, and the callable run when it
// is evaluated. The callable gets exactly the declared types, required + optional.
struct Function {
    std::vector<Type> args;
    int required = 0;  // how many of args must be given
    Type result = Type::Text;
    std::function<Result<Value>(const std::vector<Value>& args, const CallContext& context)> call;
    // Readable by its bare name too, without parentheses (a setting); takes no arguments.
    bool bare = false;
    // The alias of a table the function reads and moves (a look-up). Such a call must
    // find that table open, is refused in an expression over a table on the same file
    // (it would move the rows the expression walks) and in a filter (which outlives the
    // line and runs inside every walk of its table).
    QString moves;
};
// By upper-case name.
using FunctionTable = std::map<QString, Function>;

// What names mean while an expression is compiled. A name is, in this order: a field
// of the current table, a variable, a name the program gives, a bare function. M->name
// is always the variable.
struct Scope {
    Workspace* workspace = nullptr;
    Cursor* current = nullptr;  // whose fields unqualified names are; may be null
    // Names the program gives, upper-case: gvaryear, gvarul, gvarexam, ...
    const std::map<QString, Value>* names = nullptr;
    // The variables the lines have set, upper-case; an expression takes the value a
    // variable has when it is compiled.
    const std::map<QString, Value>* variables = nullptr;
    // The program's functions, beside the language's own.
    const FunctionTable* functions = nullptr;
    // The expression outlives the line (a filter): no look-up that moves tables.
    bool persistent = false;
    // Whether the last seek, locate or continue on each alias (upper-case) found a row,
    // for FOUND(); may be null (nothing found yet).
    const std::map<QString, bool>* found = nullptr;
};

class Expression {
  public:
    using Eval = std::function<Result<Value>(const RecordView& row)>;

    Expression() = default;
    Expression(Type type, Eval eval) : type_(type), eval_(std::move(eval)) {}

    Type type() const { return type_; }
    // The value for `row`, a record of the table that was current when the expression
    // was compiled (or an invalid view: past its last row).
    Result<Value> evaluate(const RecordView& row) const { return eval_(row); }

  private:
    Type type_ = Type::Logical;
    Eval eval_;
};

// Compiles a parsed expression. InvalidArgument naming the column for a name that is
// none of the scope's, an operator or function given values of the wrong types or
// number, a text literal Big5 cannot hold, or a memo field.
Result<Expression> compile(const NodePtr& node, const Scope& scope);

}  // namespace lumhold::engine::command
