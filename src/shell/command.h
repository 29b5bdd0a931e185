// The command window `command`: a list of lines of the command language
// (engine/command/interpreter.h), kept one a row in the free table `command` of the
// data folder, that "執行(G)" runs one after another on the program's workspace. This is
// the window's logic without its widgets; CommandWindow binds the controls to it.
//
// The window holds `command` exclusively while it is open, so it is open on one
// workstation at a time. A line may close that table (a bare `use`, or the
// reorganisation closing every table): the form opens it again, exclusively, the next
// time it needs it.
//
// A run reads every line before the first one runs, so a line that changes `command`
// (appends to it, moves it, selects another table) does not change which lines run.
// The run stops at the first line that fails, and a stop box names that line and why.
//
// The lines see the program's environment: the term keys (gvaryear, gvarul, gvarexam),
// gvarlevel and gvaracc, every setting of the settings file by its name (read afresh at
// the start of each run; the lines cannot change them), the shared procedures as
// functions, and variables of their own (store, name = value), which live as long as
// the window is open: from one run to the next, gone when it closes.
#pragma once

#include "engine/command/interpreter.h"
#include "lib/settings.h"
#include "text/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lumhold::engine {
class Cursor;
class Workspace;
}  // namespace lumhold::engine

namespace lumhold::shell {

namespace commandtext {
inline const QString kCaption = QStringLiteral("命令視窗");
inline const QString kHeader = QStringLiteral("命令集");
inline const QString kRun = QStringLiteral("執行(G)");
inline const QString kClear = QStringLiteral("清除(C)");

// Not the section's own texts: what the window says where the old one left it to the
// platform's error report.
QString cannotOpen(const QString& why);
QString lineTooLong(int width);
QString lineNotBig5(const QString& why);
}  // namespace commandtext

// The table, its alias in the workspace and its one field.
inline const QString kCommandTable = QStringLiteral("command");
inline const QString kCommandField = QStringLiteral("fld");
// The width of `fld` when the form makes the table: the longest line, in Big5 bytes.
inline constexpr int kCommandLineWidth = 254;

// The shared procedures as the lines call them: NTCONVERT1, NTCONVERT2 and NtConvert of a
// whole number; ABdsp1 and ABdsp2 of a code; ABdsp of a slot number on the row the
// expression is on; AwPuWD() and AwPuWD1() on the current row of awrec (the row the
// expression is on when awrec is its table); the look-ups Fdcl_name, FdTask, Fd_Pname,
// FdGrp (of the running term) and FdDept of a code, over the open tables.
engine::command::FunctionTable sharedProcedures();
// Adds every setting of `settings` to `table`, readable by its bare name with the type
// the file holds it in. A text setting Big5 cannot hold reads as an error naming it.
void addSettings(engine::command::FunctionTable& table, const lib::Settings& settings);

class Command {
  public:
    // Opens `command` of the workspace's data folder exclusively (making it, with its
    // field `fld`, when the folder has none); adds one empty line when it holds none and
    // goes to the first line. The engine's error when it cannot be opened (Locked while
    // another workstation has it open) or made.
    static text::Result<Command> open(engine::Workspace& workspace);

    Command(Command&&) noexcept;
    Command& operator=(Command&&) noexcept;
    ~Command();

    // The definition of a table by name, for its tags; set by whoever opens the form.
    std::function<const engine::TableDef*(QStringView)> catalog;
    // Shows a cursor's rows (the statement "browse").
    std::function<text::Status(engine::Cursor&)> browse;

    // The lines, in the table's stored order (rows marked deleted left out), without
    // their trailing blanks, as last read.
    const QStringList& lines() const { return lines_; }
    // Reads the lines again from the table.
    text::Status reload();

    // Stores `text` as line `row` of lines(); row == lines().size() adds it as a new
    // line at the end. InvalidArgument (nothing stored) for a character Big5 cannot hold
    // or a line wider than `fld`; the engine's error when the write fails.
    text::Status setLine(int row, const QString& text);
    // Adds an empty line at the end (moving down from the last line).
    text::Status addLine();

    // "執行(G)": reads every line, then runs them in order; the lines are read again
    // afterwards. The report names the failing line, if any, and holds what the
    // statements reported. The run itself does not show anything.
    engine::command::RunReport run();

    // "清除(C)": removes every line for good at once. The engine's error when it cannot.
    text::Status clear();

    // Closes `command` (the window is closing).
    void close();

  private:
    explicit Command(engine::Workspace& workspace);
    // The cursor of `command`, opened again exclusively when it was closed.
    text::Result<engine::Cursor*> table();
    text::Status readLines(engine::Cursor& cursor);
    engine::command::Environment environment() const;
    text::Result<engine::Cursor*> openTable();

    engine::Workspace* workspace_;
    std::unique_ptr<engine::command::Interpreter> interpreter_;
    QStringList lines_;
    std::vector<std::uint32_t> records_;  // record number of each line
};

}  // namespace lumhold::shell
