/*
 * Keeps a list of command lines in an exclusively opened Big5 table and runs them through the
 * engine's interpreter. lines_ and records_ run in parallel: the same index gives a row's text and
 * its record number, and readLines() rebuilds both. Loading, editing and clearing reach the cursor
 * through table(), which reopens the table when it has been closed or replaced. run() reloads the
 * lines, gives the interpreter a fresh environment of session values, shared procedures and
 * settings, runs a copy of the lines and reloads again.
 */
#include "shell/command.h"

#include "data/accounts.h"
#include "data/awrec.h"
#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/utility.h"
#include "lib/utility_tables.h"
#include "text/big5.h"
#include "text/result.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace lumhold::shell {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace commandtext {

QString cannotOpen(const QString& why) {
    return QStringLiteral("無法開啟命令資料表 %1：%2").arg(kCommandTable, why);
}

QString lineTooLong(int width) {
    return QStringLiteral("這一行太長了：一行最多 %1 個位元組（一個中文字算 2 個）").arg(width);
}

QString lineNotBig5(const QString& why) {
    return QStringLiteral("這一行有無法存入的字：%1").arg(why);
}

}  // namespace commandtext

namespace {

using engine::command::CallContext;
using engine::command::Function;
using engine::command::FunctionTable;
using engine::command::Type;
using engine::command::Value;
using Args = std::vector<Value>;

using Call = std::function<Result<Value>(const Args&, const CallContext&)>;

// A function taking every argument it declares.
Function function(std::vector<Type> args, Type result, Call call) {
    Function f;
    // Counted before args is moved from on the next step, after which its size says nothing.
    f.required = static_cast<int>(args.size());
    f.args = std::move(args);
    f.result = result;
    f.call = std::move(call);
    return f;
}

// Fails with the encoder's status when a character has no Big5 form, so callers can return the
// result as it is.
Result<Value> textValue(const QString& s) {
    Result<QByteArray> b = text::encodeBig5(s);
    if (!b) {
        return b.status();
    }
    return Value::text(*b);
}

// A number the procedures take as a whole number.
Result<int> wholeArgument(const Value& v) {
    const double d = v.asNumber();
    // The finite test comes first, then 2.5 fails against its truncation 2, and the range test
    // keeps the later cast defined. The bound is symmetric: -2147483647 passes, -2147483648 does
    // not.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > std::numeric_limits<int>::max()) {
        return Status::invalidArgument(
            QStringLiteral("%1 不是整數").arg(engine::command::displayText(v)));
    }
    return static_cast<int>(d);
}

// Wraps a plain int-to-text function. The argument is read as a[0] with no size test, so the
// caller must pass the one argument declared here.
Function numeral(QString (*fn)(int)) {
    return function({Type::Number}, Type::Text,
                    [fn](const Args& a, const CallContext&) -> Result<Value> {
                        Result<int> n = wholeArgument(a[0]);
                        if (!n) {
                            return n.status();
                        }
                        return textValue(fn(*n));
                    });
}

Function codeWord(QString (*fn)(QByteArrayView)) {
    return function({Type::Text}, Type::Text,
                    [fn](const Args& a, const CallContext&) -> Result<Value> {
                        return textValue(fn(a[0].asText()));
                    });
}

// The table name is just recorded in the function's moves entry; fn does its reading through the
// context's workspace, which must not be null.
Function lookUp(const char* table, Result<QByteArray> (*fn)(engine::Workspace&, QByteArrayView)) {
    Function f = function({Type::Text}, Type::Text,
                          [fn](const Args& a, const CallContext& c) -> Result<Value> {
                              Result<QByteArray> b = fn(*c.workspace, a[0].asText());
                              if (!b) {
                                  return b.status();
                              }
                              return Value::text(*b);
                          });
    f.moves = QString::fromLatin1(table);
    return f;
}

// The reward counts of the row an expression is on when its table is awrec; otherwise
// of awrec's current row, as the procedure reads them.
Result<Value> sentence(const CallContext& c, bool shortForm) {
    if (c.alias.compare(QLatin1String(data::awrec::kTable), Qt::CaseInsensitive) != 0) {
        return textValue(shortForm ? lib::AwPuWD1(*c.workspace) : lib::AwPuWD(*c.workspace));
    }
    // With no valid row the counts stay as constructed, and the sentence is made from those
    // instead of from another record.
    lib::AwPuCounts counts;
    if (c.row.valid()) {
        const data::awrec::Counts stored = data::awrec::counts(c.row);
        for (std::size_t i = 0; i < 3; ++i) {
            // A count that does not decode becomes "?" in its own place, so one bad field does not
            // lose the whole sentence.
            counts.rewards[i] = text::decodeBig5(stored.rewards[i]).valueOr(QStringLiteral("?"));
            counts.punishments[i] =
                text::decodeBig5(stored.punishments[i]).valueOr(QStringLiteral("?"));
        }
    }
    return textValue(shortForm ? lib::AwPuWD1(counts) : lib::AwPuWD(counts));
}

// ABdsp of a slot on the row the expression is on.
Result<Value> slotWord(const Args& a, const CallContext& c) {
    Result<int> slot = wholeArgument(a[0]);
    if (!slot) {
        return slot.status();
    }
    const QString field = lib::absenceSlotField(*slot);
    const engine::Cursor* table = c.alias.isEmpty() ? nullptr : c.workspace->cursor(c.alias);
    // A valid row brings its own layout. Without one, the table open under the alias still shows
    // whether the slot's field exists, and ABdspWord is then given empty bytes.
    const engine::Layout* layout =
        c.row.valid() ? &c.row.layout() : (table != nullptr ? &table->layout() : nullptr);
    // An unknown slot, no table or a table without the field gives empty text, not an error; a
    // fractional slot number was already refused above.
    if (field.isEmpty() || layout == nullptr || layout->indexOf(field) < 0) {
        return Value::text({});
    }
    return textValue(lib::ABdspWord(
        *slot, c.row.valid() ? c.row.field(layout->indexOf(field)) : QByteArrayView()));
}

}  // namespace

// Keys are in upper case, the same form addSettings() gives its names, because both end up in one
// table.
FunctionTable sharedProcedures() {
    FunctionTable t;
    t[QStringLiteral("NTCONVERT1")] = numeral(&lib::NTCONVERT1);
    t[QStringLiteral("NTCONVERT2")] = numeral(&lib::NTCONVERT2);
    t[QStringLiteral("NTCONVERT")] = numeral(&lib::NtConvert);
    t[QStringLiteral("ABDSP1")] = codeWord(&lib::ABdsp1);
    t[QStringLiteral("ABDSP2")] = codeWord(&lib::ABdsp2);
    t[QStringLiteral("ABDSP")] = function({Type::Number}, Type::Text, &slotWord);
    t[QStringLiteral("AWPUWD")] = function(
        {}, Type::Text, [](const Args&, const CallContext& c) { return sentence(c, false); });
    t[QStringLiteral("AWPUWD1")] = function(
        {}, Type::Text, [](const Args&, const CallContext& c) { return sentence(c, true); });
    t[QStringLiteral("FDCL_NAME")] = lookUp("class", &lib::Fdcl_name);
    t[QStringLiteral("FDTASK")] = lookUp("stutask", &lib::FdTask);
    t[QStringLiteral("FD_PNAME")] = lookUp("perdata", &lib::Fd_Pname);
    // A lambda without captures converts to the plain function pointer lookUp() takes, and gives
    // FdGrp the exact signature wanted there.
    t[QStringLiteral("FDGRP")] =
        lookUp("grpbase", [](engine::Workspace& ws, QByteArrayView club) -> Result<QByteArray> {
            return lib::FdGrp(ws, club);
        });
    t[QStringLiteral("FDDEPT")] = lookUp("deptno", &lib::FdDept);
    return t;
}

// Adds the settings as functions without arguments. A setting whose upper-case name is already in
// the table replaces that entry.
void addSettings(FunctionTable& table, const lib::Settings& settings) {
    for (const lib::Settings::Entry& e : settings.entries()) {
        Result<Value> v = Status::invalidArgument(QString());
        Type type = Type::Text;
        switch (lib::typeOf(e.value)) {
            case lib::SettingType::Text:
                v = textValue(std::get<QString>(e.value));
                if (!v) {
                    // A text that cannot be encoded does not stop the other settings from being
                    // added. The error, with the setting's name, is stored as the value and comes
                    // back when the function is called.
                    v = Status::invalidArgument(QStringLiteral("設定 %1 有無法轉成 Big5 的字：%2")
                                                    .arg(e.name, v.status().message()));
                }
                break;
            case lib::SettingType::Number:
                type = Type::Number;
                v = Value::number(std::get<double>(e.value));
                break;
            case lib::SettingType::Date:
                type = Type::Date;
                v = Value::date(std::get<QDate>(e.value));
                break;
        }
        // The value is captured by copy, so the function stays usable after the settings object is
        // gone, as it is once environment() leaves its if block.
        Function f = function({}, type, [v](const Args&, const CallContext&) { return v; });
        f.bare = true;
        table[e.name.toUpper()] = f;
    }
}

// Stores the address alone, so the workspace must outlive this object.
Command::Command(engine::Workspace& workspace) : workspace_(&workspace) {}
Command::Command(Command&&) noexcept = default;
Command& Command::operator=(Command&&) noexcept = default;
Command::~Command() = default;

Result<Command> Command::open(engine::Workspace& workspace) {
    Command form(workspace);
    const QString path = workspace.resolve(kCommandTable + QStringLiteral(".dbf"));
    // The table is created when it is neither open nor on disk; an existing one is never
    // overwritten.
    if (!workspace.isOpen(kCommandTable) && !QFileInfo::exists(path)) {
        Result<Cursor*> made = workspace.createWorkTable(
            kCommandTable, {engine::FieldDef::text(kCommandField, kCommandLineWidth)}, {},
            kCommandTable, engine::Share::Exclusive);
        if (!made) {
            return Status(made.status().kind(), commandtext::cannotOpen(made.status().message()));
        }
    }
    Result<Cursor*> c = form.table();
    if (!c) {
        return c.status();
    }
    // Needed even though table() can read the lines itself: it does so when it opens the table,
    // and a suitable cursor that was already open leaves this new object's lists empty.
    LUMHOLD_TRY(form.reload());
    // An empty table gets one blank line, so a successful open() leaves at least one row to edit.
    if (form.lines().isEmpty()) {
        LUMHOLD_TRY(form.addLine());
    }
    LUMHOLD_TRY((*c)->first());
    // This environment is provisional: run() replaces it, so catalog and browse callbacks set
    // after open() still take effect.
    form.interpreter_ = std::make_unique<engine::command::Interpreter>(form.environment());
    return form;
}

Result<Cursor*> Command::table() {
    const QString path =
        QFileInfo(workspace_->resolve(kCommandTable + QStringLiteral(".dbf"))).absoluteFilePath();
    if (Cursor* c = workspace_->cursor(kCommandTable)) {
        // An open cursor is reused when it is exclusive and its file is the one resolved now. Both
        // paths are made absolute, so two spellings of one place agree, while the same alias on a
        // file in another folder does not.
        if (c->table().share() == engine::Share::Exclusive &&
            QFileInfo(c->source().path()).absoluteFilePath() == path) {
            return c;
        }
        // A copy without the exclusive hold (opened shared by something other than the
        // window): the window takes its table back, exclusively.
        workspace_->close(kCommandTable);
    }
    // Opening makes the table current; the table the lines or the forms left current
    // stays so.
    const QString current =
        workspace_->current() != nullptr ? workspace_->current()->alias() : QString();
    Result<Cursor*> c = openTable();
    // There may be nothing to return to: no table was current, or the one that was is no longer
    // open.
    if (!current.isEmpty() && workspace_->isOpen(current)) {
        (void)workspace_->select(current);
    }
    return c;
}

Result<Cursor*> Command::openTable() {
    engine::UseOptions options;
    options.share = engine::Share::Exclusive;
    Result<Cursor*> c =
        workspace_->use(kCommandTable + QStringLiteral(".dbf"), kCommandTable, {}, options);
    if (!c) {
        return Status(c.status().kind(), commandtext::cannotOpen(c.status().message()));
    }
    // The index test must stay first, since it keeps a negative index from reaching the layout.
    if ((*c)->fieldIndex(kCommandField) < 0 ||
        (*c)->layout().field((*c)->fieldIndex(kCommandField)).def.type != engine::FieldType::Char) {
        // Closed again because table() judges an open cursor by share and path alone, and would
        // accept this one at the next call.
        workspace_->close(kCommandTable);
        return Status::invalidArgument(
            commandtext::cannotOpen(QStringLiteral("沒有文字欄位 %1").arg(kCommandField)));
    }
    // The reorganisation may have packed the table meanwhile, numbering its records
    // again: the lines shown are the same (deleted rows are never shown), their record
    // numbers are read anew.
    Status read = readLines(**c);
    if (!read.ok()) {
        return read;
    }
    return c;
}

Status Command::reload() {
    Result<Cursor*> c = table();
    if (!c) {
        return c.status();
    }
    // After a reopening this reads the lines a second time; for a cursor that was already open it
    // is the one read.
    return readLines(**c);
}

Status Command::readLines(Cursor& cursor) {
    Cursor* c = &cursor;
    LUMHOLD_TRY(c->refresh());
    const engine::Table& t = c->table();
    const int field = c->fieldIndex(kCommandField);
    QStringList lines;
    std::vector<std::uint32_t> records;
    // Record numbers start at 1 and list indexes at 0, and deleted rows are skipped. With record 2
    // of 3 deleted, records_ is {1, 3}, so line index 1 belongs to record 3.
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView row = t.record(n);
        if (row.isDeleted()) {
            continue;
        }
        // Just the right side is trimmed: the field's padding goes, a line's indentation stays.
        // Blanks typed at the end of a line are therefore gone after a reload.
        const QByteArray bytes = text::trimBlankBytes(row.field(field), text::TrimSide::Right);
        Result<QString> s = text::decodeBig5(bytes);
        // Bytes that are not valid Big5 are shown one character per byte, so the row keeps its
        // place in both lists.
        lines << (s ? *s : QString::fromLatin1(bytes));
        records.push_back(n);
    }
    // Both lists are replaced together at the end; a failed refresh leaves the previous pair
    // intact.
    lines_ = lines;
    records_ = records;
    return {};
}

Status Command::setLine(int row, const QString& textOfLine) {
    // Encoded before the table is touched, and needed for the width test, which counts bytes: in a
    // field of 10, five Chinese characters fit and six take 12.
    Result<QByteArray> bytes = text::encodeBig5(textOfLine);
    if (!bytes) {
        return Status::invalidArgument(commandtext::lineNotBig5(bytes.status().message()));
    }
    Result<Cursor*> c = table();
    if (!c) {
        return c.status();
    }
    const int field = (*c)->fieldIndex(kCommandField);
    const int width = (*c)->layout().field(field).def.width;
    if (bytes->size() > width) {
        return Status::invalidArgument(commandtext::lineTooLong(width));
    }
    // Tested after table(), which may have reread the lines and changed their number. A row equal
    // to the count is allowed and means append.
    if (row < 0 || row > lines_.size()) {
        return Status::invalidArgument(QStringLiteral("沒有第 %1 行").arg(row + 1));
    }
    if (row == lines_.size()) {
        engine::Record r = (*c)->blankRecord();
        LUMHOLD_TRY(r.setText(field, *bytes));
        Result<RecNo> n = (*c)->append(r);
        if (!n) {
            return n.status();
        }
        // The lists grow after the append has succeeded, so a refused record leaves no line
        // without a record number.
        lines_ << textOfLine;
        records_.push_back(*n);
    } else {
        // edit() and replace() work on the cursor's current record, so it must first be moved to
        // the one behind this line.
        LUMHOLD_TRY((*c)->goTo(records_[static_cast<std::size_t>(row)]));
        Result<engine::Record> r = (*c)->edit();
        if (!r) {
            return r.status();
        }
        LUMHOLD_TRY(r->setText(field, *bytes));
        LUMHOLD_TRY((*c)->replace(*r));
        lines_[row] = textOfLine;
    }
    return workspace_->flush();
}

Status Command::addLine() {
    // The index one past the last line makes setLine() append.
    return setLine(static_cast<int>(lines_.size()), QString());
}

engine::command::Environment Command::environment() const {
    using engine::command::Value;
    engine::command::Environment env;
    env.workspace = workspace_;
    const lib::Session& s = lib::session();
    env.names[QStringLiteral("GVARYEAR")] = Value::text(s.gvaryear().toLatin1());
    env.names[QStringLiteral("GVARUL")] = Value::text(s.gvarul().toLatin1());
    env.names[QStringLiteral("GVAREXAM")] = Value::text(s.gvarexam().toLatin1());
    env.names[QStringLiteral("GVARLEVEL")] = Value::number(s.gvarlevel);
    // An account that cannot be encoded becomes empty text, so the name GVARACC is defined in
    // either case.
    Result<QByteArray> account = text::encodeBig5(s.gvaracc);
    env.names[QStringLiteral("GVARACC")] = Value::text(account ? *account : QByteArray());
    env.catalog = catalog;
    env.browse = browse;
    env.functions = sharedProcedures();
    // Settings are read afresh for each run; a run goes on without them when the file
    // cannot be read (a line naming one is then refused as an unknown name).
    if (Result<lib::Settings> settings = lib::readSettings()) {
        addSettings(env.functions, *settings);
    }
    env.heldTables = {kCommandTable};
    // The accounts and their passwords (stored as typed) are for the login alone.
    env.refusedTables = {data::accounts::kTable};
    return env;
}

engine::command::RunReport Command::run() {
    engine::command::RunReport report;
    // Every line is read before the first one runs.
    Status read = reload();
    if (!read.ok()) {
        report.status = read;
        return report;
    }
    // The run works on its own copy, because lines_ is rebuilt whenever the table is reread.
    const QStringList lines = lines_;
    if (interpreter_ == nullptr) {
        interpreter_ = std::make_unique<engine::command::Interpreter>(environment());
    } else {
        // The interpreter itself is kept from run to run and just its environment is exchanged,
        // which brings in the current term, level and settings.
        interpreter_->environment() = environment();
    }
    report = engine::command::runLines(*interpreter_, lines);
    // The lines may have changed `command` (or closed it): show what it holds now.
    Status again = reload();
    // A failure of the run takes precedence; the reload's error is reported when the lines
    // themselves succeeded.
    if (report.status.ok() && !again.ok()) {
        report.status = again;
    }
    return report;
}

Status Command::clear() {
    Result<Cursor*> c = table();
    if (!c) {
        return c.status();
    }
    // Emptied on disk first, so a failed zap leaves lines_ and records_ matching the table. Unlike
    // open(), this adds no blank line; the list stays empty until addLine() or setLine() with row
    // 0.
    LUMHOLD_TRY((*c)->source().zap());
    LUMHOLD_TRY((*c)->first());
    lines_.clear();
    records_.clear();
    return workspace_->flush();
}

void Command::close() {
    // lines_ and records_ stay as they were, and the next call that needs the table opens it again
    // through table().
    workspace_->close(kCommandTable);
}

}  // namespace lumhold::shell
