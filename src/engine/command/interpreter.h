// Runs the command language's statements (parser.h) on the program's workspace.
//
// Each line is one statement, run at once on the shared open tables: what a line leaves
// (the current table, its order, filter and row) is what the next line and every form
// find. Tables are named, never given as paths: `use stud` opens stud.dbf of the data
// folder (a name is letters, digits and "_" only, so no line reaches a file outside that
// folder), with the tags its definition lists when the catalog knows the table. Nothing
// a line says is handed to a shell or another program.
//
//     Interpreter in(env);
//     RunReport r = runLines(in, {"use stud", "replace all st_sex with \"1\" for st_no = \"01\""});
//     if (!r.status.ok()) showStop(r.status.message());  // names line r.failedLine
//
// Variables (store 1 to n, n = n + 1) hold a text, number, date or logical and may
// change type; a name of a field of the current table reads the field first, M->n the
// variable always. The names the program gives and its settings cannot be set.
//
// Statements that find or count report in output(): locate, continue and seek say the
// row found or that none was; count says how many; ? shows its values.
#pragma once

#include "engine/command/expression.h"
#include "engine/tabledef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

namespace lumhold::engine::command {

struct Environment {
    Workspace* workspace = nullptr;
    // Names the program gives (upper-case): gvaryear, gvarul, gvarexam, ...
    std::map<QString, Value> names;
    // The definition of a table of the data folder by name, for its tags; null (or no
    // function) for a table the catalog does not list, which opens in stored order only.
    std::function<const TableDef*(QStringView name)> catalog;
    // Shows the rows of a cursor in the browse window and returns when it is closed;
    // without it the statement "browse" is refused.
    std::function<Status(Cursor& cursor)> browse;
    // The functions the program lends the lines (its shared procedures, its settings
    // by name), beside the language's own.
    FunctionTable functions;
    // Tables the program holds exclusively while the lines run (a window's own table):
    // a line that opens one opens it exclusively, so closing and opening it again keeps
    // the hold, and no line may open another table under its name.
    QStringList heldTables;
};

class Interpreter {
  public:
    explicit Interpreter(Environment env) : env_(std::move(env)) {}

    // Parses and runs one line (blanks at both ends do not count). The parser's error,
    // or the statement's: InvalidArgument for a name, type or value the statement cannot
    // use (nothing was changed), the engine's own error for a table that cannot be
    // opened or written.
    Status run(QStringView line);

    // What the statements run so far have reported, a line each; takeOutput() empties it.
    const QStringList& output() const { return output_; }
    QStringList takeOutput() { return std::exchange(output_, {}); }

    const Environment& environment() const { return env_; }
    // The names and services can change between runs (a new term, say).
    Environment& environment() { return env_; }

    // The variables set by store and <name> = <value>, by upper-case name. They live as
    // long as the interpreter; changing the environment keeps them.
    const std::map<QString, Value>& variables() const { return variables_; }

  private:
    Status run(const Statement& s);
    Result<Cursor*> current() const;
    // persistent: the expression outlives the line (a filter); see Scope.
    Result<Expression> compileFor(const NodePtr& node, Type expected, const QString& what,
                                  bool persistent = false);
    Result<RecordPredicate> predicate(const NodePtr& condition, bool persistent = false);
    Status use(const Statement& s);
    Status replace(const Statement& s);
    Status mark(const Statement& s, bool deleted);
    Status assign(const Statement& s);
    Scope scope(bool persistent = false) const;
    void reportFound(Cursor& c, bool found);

    Environment env_;
    QStringList output_;
    // The condition of the last locate on each alias (upper-case), for continue.
    std::map<QString, RecordPredicate> locates_;
    // Whether the last seek, locate or continue on each alias (upper-case) found a row.
    std::map<QString, bool> found_;
    std::map<QString, Value> variables_;
};

// How a run of several lines went. failedLine is the 1-based number of the line that
// failed (the run stopped there) or 0 when every line ran; status is that line's error,
// its message naming the line and its text.
struct RunReport {
    int failedLine = 0;
    Status status;
    QStringList output;
    int linesRun = 0;
};

// Runs the lines in order, each trimmed of blanks at both ends, and stops at the first
// that fails. The list is the caller's copy: a line that changes the table the lines
// came from does not change what runs. Every table written is flushed at the end.
RunReport runLines(Interpreter& interpreter, const QStringList& lines);

}  // namespace lumhold::engine::command
