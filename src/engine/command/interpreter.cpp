/*
 * Runs the command language one statement at a time against the workspace's current table. Text is
 * parsed into a Statement, run dispatches on its kind, and the expressions in it are compiled
 * against a Scope built at that moment, then evaluated on the cursor's row or on the rows of a
 * walk. Variables, the last locate condition and the last search result are kept between lines,
 * the latter two by upper-case alias, so continue depends on an earlier locate under the same
 * alias. Results gather in output_, and runLines drives a list of lines, flushes the workspace and
 * packs the outcome into a report.
 */
#include "engine/command/interpreter.h"

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QFileInfo>

#include <cmath>

namespace lumhold::engine::command {

namespace {

// Stores a value into field i of a record being changed. A text longer than the field
// is cut at the field's width, never inside a character, as dBase's REPLACE cuts; a
// number too wide for its field is refused rather than stored as asterisks.
Status store(Record& r, int i, const Value& v) {
    switch (v.type()) {
        case Type::Text:
            // A field 5 bytes wide given three two-byte characters keeps the first two, 4 bytes,
            // since the fifth byte would be half a character.
            return r.setText(i, text::fitBytes(v.asText(), r.layout().field(i).def.width));
        case Type::Number:
            return r.setNumber(i, v.asNumber());
        case Type::Date:
            return r.setDate(i, v.asDate());
        case Type::Logical:
            return r.setLogical(i, v.asLogical());
    }
    // Reached only if the value holds none of the four types; the switch has no default, so this
    // return keeps the function from running off its end.
    return Status::invalidArgument(QStringLiteral("無法存入的值"));
}

// A whole number out of a number value (a row number, a skip count).
Result<qint64> wholeNumber(const Value& v, int column) {
    // The value must already be known to be a number, as asNumber throws on another type. NaN, the
    // infinities and magnitudes above 4e9 are refused before the cast, because converting a double
    // that does not fit an integer is undefined. The fraction is dropped towards zero: 2.9 gives 2
    // and -2.9 gives -2.
    const double d = v.asNumber();
    if (!std::isfinite(d) || std::fabs(d) > 4e9) {
        return errorAt(column, QStringLiteral("數值超出範圍"));
    }
    return static_cast<qint64>(std::trunc(d));
}

}  // namespace

// Turns a missing current table into an error, so callers may dereference the pointer once the
// result is good.
Result<Cursor*> Interpreter::current() const {
    Cursor* c = env_.workspace->current();
    if (c == nullptr) {
        return Status::invalidArgument(QStringLiteral("沒有開啟的資料表，請先用 use 開啟"));
    }
    return c;
}

// Everything here is borrowed: the scope points into the environment and this interpreter's own
// maps, so it must not outlive them. It is built anew for each compile because use and select
// change which cursor is current.
Scope Interpreter::scope(bool persistent) const {
    Scope sc;
    sc.workspace = env_.workspace;
    sc.current = env_.workspace->current();
    sc.names = &env_.names;
    sc.variables = &variables_;
    sc.functions = &env_.functions;
    sc.persistent = persistent;
    sc.found = &found_;
    return sc;
}

// Adds one check to compile: the result type must be the expected one, which lets callers use
// asNumber or asLogical on the value without testing it. The text in `what` opens the error
// message, and the column is that of the expression's top node.
Result<Expression> Interpreter::compileFor(const NodePtr& node, Type expected, const QString& what,
                                           bool persistent) {
    Result<Expression> e = compile(node, scope(persistent));
    if (!e) {
        return e;
    }
    if (e->type() != expected) {
        return errorAt(
            node->column,
            QStringLiteral("%1要是%2，卻是%3").arg(what, typeName(expected), typeName(e->type())));
    }
    return e;
}

// A condition as a predicate over the current table's records. A condition that fails
// on a record (a damaged stored value, a division by zero) does not hold for it.
Result<RecordPredicate> Interpreter::predicate(const NodePtr& condition, bool persistent) {
    Result<Expression> e = compileFor(condition, Type::Logical, QStringLiteral("條件"), persistent);
    if (!e) {
        return e.status();
    }
    // Captured by copy, so the predicate stays usable after this call returns; a filter and a
    // remembered locate both need that.
    const Expression x = *e;
    return RecordPredicate([x](const RecordView& row) {
        Result<Value> v = x.evaluate(row);
        return v && v->asLogical();
    });
}

// Seek, locate and continue all end here once the search itself has succeeded, found or not. The
// entry written is what FOUND() reads through the scope; a search that fails with an error leaves
// the earlier entry as it was.
void Interpreter::reportFound(Cursor& c, bool found) {
    found_[c.alias().toUpper()] = found;
    output_ << (found ? QStringLiteral("記錄 = %1").arg(c.recno())
                      : QStringLiteral("找不到符合的記錄"));
}

Status Interpreter::use(const Statement& s) {
    Workspace& ws = *env_.workspace;
    if (s.name.isEmpty()) {
        if (Cursor* c = ws.current()) {
            // Both entries go before the close, while the cursor can still give its alias. A
            // condition left behind could otherwise be run by continue on another table opened
            // later under the same alias.
            locates_.erase(c->alias().toUpper());
            found_.erase(c->alias().toUpper());
            ws.close(c->alias());
        }
        return {};
    }
    UseOptions options;
    options.share = s.exclusive ? Share::Exclusive : Share::Shared;
    const QString alias = s.alias.isEmpty() ? s.name : s.alias;
    // A held table is opened exclusively even if the line did not ask for it, and its name may not
    // serve as alias for a different table. With X held, "use X" becomes exclusive and "use Y
    // alias X" is refused. The loop goes on after a name match, because the alias may still clash
    // with another held table.
    for (const QString& held : env_.heldTables) {
        if (s.name.compare(held, Qt::CaseInsensitive) == 0) {
            options.share = Share::Exclusive;
        } else if (alias.compare(held, Qt::CaseInsensitive) == 0) {
            return Status::invalidArgument(
                QStringLiteral("別名 %1 是這個視窗自己的資料表 %1，不能用來開啟 %2")
                    .arg(held, s.name));
        }
    }
    // Forgotten even when the alias is already open on the same file, so continue needs a new
    // locate after a repeated use.
    locates_.erase(alias.toUpper());
    found_.erase(alias.toUpper());
    // An alias open on another file is closed first: the workspace would hand back the
    // open one as it is, and the line asked for this table.
    if (Cursor* open = ws.cursor(alias)) {
        // Both paths are made absolute before they are compared, so a relative and an absolute
        // spelling of one file count as the same table.
        const QString wanted =
            QFileInfo(ws.resolve(s.name + QStringLiteral(".dbf"))).absoluteFilePath();
        if (QFileInfo(open->source().path()).absoluteFilePath() != wanted) {
            ws.close(alias);
        }
    }
    // A table the catalog knows is opened by its definition; for any other name the .dbf file of
    // that name is opened directly.
    const TableDef* def = env_.catalog ? env_.catalog(s.name) : nullptr;
    Result<Cursor*> c = def != nullptr
                            ? ws.use(*def, alias, options)
                            : ws.use(s.name + QStringLiteral(".dbf"), alias, {}, options);
    if (!c) {
        return c.status();
    }
    return {};
}

// Works in three stages: compile all assignments and the condition, compute the new records, then
// write. Unknown fields, wrong types and memo fields are therefore reported before a row is
// touched.
Status Interpreter::replace(const Statement& s) {
    Result<Cursor*> cur = current();
    if (!cur) {
        return cur.status();
    }
    Cursor& c = **cur;
    struct Target {
        int field;
        Expression value;
    };
    std::vector<Target> targets;
    for (const Assignment& a : s.assignments) {
        const int i = c.fieldIndex(a.field);
        if (i < 0) {
            return errorAt(a.column,
                           QStringLiteral("「%1」不是 %2 的欄位").arg(a.field, c.alias()));
        }
        const FieldType ft = c.layout().field(i).def.type;
        if (isMemoType(ft) || ft == FieldType::NullFlags) {
            return errorAt(
                a.column,
                QStringLiteral("欄位 %1 是備註或二進位欄位，不能用 replace 改").arg(a.field));
        }
        Result<Expression> v =
            compileFor(a.value, typeOfField(ft), QStringLiteral("欄位 %1 的新值").arg(a.field));
        if (!v) {
            return v.status();
        }
        targets.push_back({i, *v});
    }
    // Left empty when the line has no condition; the walk below tests it before calling it, so an
    // empty one lets all rows through.
    RecordPredicate cond;
    if (s.condition) {
        Result<RecordPredicate> p = predicate(s.condition);
        if (!p) {
            return p.status();
        }
        cond = *p;
    }

    // The new records are all worked out before the first is written, so a value that
    // cannot be computed or stored on some row changes no row at all.
    auto changed = [&](RecNo n, const RecordView& row) -> Result<Record> {
        // Expressions read `row`, the stored record, while results go into `r`, so assignments in
        // one line do not see each other. With a = 1 and b = 2, replacing a with b and b with a
        // gives a = 2 and b = 1.
        Record r(c.table().sharedLayout(), row.bytes());
        for (const Target& t : targets) {
            Result<Value> v = t.value.evaluate(row);
            if (!v) {
                return Status::invalidArgument(
                    QStringLiteral("記錄 %1：%2").arg(n).arg(v.status().message()));
            }
            Status st = store(r, t.field, *v);
            if (!st.ok()) {
                return Status::invalidArgument(
                    QStringLiteral("記錄 %1：%2").arg(n).arg(st.message()));
            }
        }
        return r;
    };

    // Without all or a condition the line means the current record alone, so there is no walk, no
    // position to restore and no count in the output.
    if (!s.all && !s.condition) {
        if (c.eof()) {
            return Status::invalidArgument(QStringLiteral("沒有目前的記錄（已在最後一筆之後）"));
        }
        Result<Record> r = changed(c.recno(), c.current());
        if (!r) {
            return r.status();
        }
        return c.replace(*r);
    }

    // The row numbers are collected before anything is written. Under an index order, a change to
    // the key field could move a row within the walk and have it met twice or missed.
    Result<std::vector<RecNo>> rows = c.rows();
    if (!rows) {
        return rows.status();
    }
    const Cursor::Position where = c.position();
    std::vector<std::pair<RecNo, Record>> work;
    for (RecNo n : *rows) {
        const RecordView row = c.table().record(n);
        // Tested before the new record is computed, so a row the condition leaves out cannot stop
        // the line with a bad value.
        if (cond && !cond(row)) {
            continue;
        }
        Result<Record> r = changed(n, row);
        if (!r) {
            return r.status();
        }
        work.emplace_back(n, std::move(*r));
    }
    int done = 0;
    for (auto& [n, r] : work) {
        // The cursor's replace writes the record it stands on, so it has to be moved to each row
        // first.
        Status st = c.goTo(n);
        if (st.ok()) {
            st = c.replace(r);
        }
        if (!st.ok()) {
            // Rows already written stay changed, which is why the message gives their number: if
            // the third write fails, done is 2. The cursor still goes back to where the line found
            // it.
            c.restore(where);
            return Status(st.kind(),
                          QStringLiteral("已改 %1 筆後停止：%2").arg(done).arg(st.message()));
        }
        ++done;
    }
    c.restore(where);
    output_ << QStringLiteral("%1 筆記錄已修改").arg(done);
    return {};
}

// Serves both delete and recall, with `deleted` as the state to set. Without all or a condition it
// acts on the current record only and prints no count.
Status Interpreter::mark(const Statement& s, bool deleted) {
    Result<Cursor*> cur = current();
    if (!cur) {
        return cur.status();
    }
    Cursor& c = **cur;
    if (!s.all && !s.condition) {
        if (c.eof()) {
            return Status::invalidArgument(QStringLiteral("沒有目前的記錄（已在最後一筆之後）"));
        }
        return deleted ? c.deleteCurrent() : c.recallCurrent();
    }
    RecordPredicate cond;
    if (s.condition) {
        Result<RecordPredicate> p = predicate(s.condition);
        if (!p) {
            return p.status();
        }
        cond = *p;
    }
    // Comes before any row is collected, since the recall walk takes its upper limit straight from
    // the table's recordCount.
    Status st = c.refresh();
    if (!st.ok()) {
        return st;
    }
    // Delete walks the rows the cursor shows; recall walks the deleted records, which no
    // cursor shows, under the same filter and condition.
    std::vector<RecNo> targets;
    // Targets are listed completely before the first mark is set, so marking cannot change which
    // rows the walk meets.
    if (deleted) {
        Result<std::vector<RecNo>> rows = c.rows();
        if (!rows) {
            return rows.status();
        }
        for (RecNo n : *rows) {
            if (!cond || cond(c.table().record(n))) {
                targets.push_back(n);
            }
        }
    } else {
        // Record numbers start at 1, so the last one equals recordCount and the bound is
        // inclusive. This walk does not go through the cursor's rows, so the filter has to be
        // applied by hand.
        for (RecNo n = 1; n <= c.table().recordCount(); ++n) {
            const RecordView row = c.table().record(n);
            if (!row.isDeleted()) {
                continue;
            }
            if (c.hasFilter() && !c.filter()(row)) {
                continue;
            }
            if (!cond || cond(row)) {
                targets.push_back(n);
            }
        }
    }
    int done = 0;
    for (RecNo n : targets) {
        // Marks by record number on the source; no goTo is called, so unlike replace there is no
        // position to save and restore. A failure leaves the earlier marks in place and reports
        // how many there were.
        st = c.source().setDeleted(n, deleted);
        if (!st.ok()) {
            return Status(st.kind(),
                          QStringLiteral("已處理 %1 筆後停止：%2").arg(done).arg(st.message()));
        }
        ++done;
    }
    output_ << (deleted ? QStringLiteral("%1 筆記錄已刪除") : QStringLiteral("%1 筆記錄已恢復"))
                   .arg(done);
    return {};
}

// All target names are checked before the expression is compiled, so a refused name sets none of
// them. Program names and bare functions are refused because a variable is looked up before them
// and would hide them from later lines.
Status Interpreter::assign(const Statement& s) {
    for (const Assignment& a : s.assignments) {
        const QString upper = a.field.toUpper();
        const auto f = env_.functions.find(upper);
        if (env_.names.count(upper) != 0 || (f != env_.functions.end() && f->second.bare)) {
            return errorAt(a.column,
                           QStringLiteral("「%1」是程式的名稱，不能在這裡改").arg(a.field));
        }
    }
    Result<Expression> e = compile(s.expr, scope());
    if (!e) {
        return e.status();
    }
    Cursor* c = env_.workspace->current();
    // With no table open the expression gets an invalid row, so constants and variables can still
    // be assigned.
    Result<Value> v = e->evaluate(c != nullptr ? c->current() : RecordView());
    if (!v) {
        return v.status();
    }
    for (const Assignment& a : s.assignments) {
        // The expression is evaluated once and its value given to each target. A variable holds
        // that value, not the expression, so moving to another row later does not change it.
        variables_[a.field.toUpper()] = *v;
    }
    return {};
}

// Two switches divide the work: the first handles statements that can run with no table open, and
// the rest pass through current() so that the second can rely on a cursor. A new kind that needs
// no table belongs in the first.
Status Interpreter::run(const Statement& s) {
    using K = Statement::Kind;
    Workspace& ws = *env_.workspace;
    switch (s.kind) {
        case K::Nothing:
            return {};
        case K::Use:
            return use(s);
        case K::Select:
            return ws.select(s.name);
        case K::Store:
            return assign(s);
        case K::Print: {
            QStringList parts;
            for (const NodePtr& item : s.items) {
                Result<Expression> e = compile(item, scope());
                if (!e) {
                    return e.status();
                }
                Result<Value> v =
                    e->evaluate(ws.current() ? ws.current()->current() : RecordView());
                if (!v) {
                    return v.status();
                }
                parts << displayText(*v);
            }
            // Written only after all items have been evaluated, so a failing item prints nothing
            // of its line. Items are joined by one blank: 3 and a true logical show as "3 .T.".
            output_ << parts.join(u' ');
            return {};
        }
        default:
            break;
    }

    Result<Cursor*> cur = current();
    if (!cur) {
        return cur.status();
    }
    Cursor& c = **cur;
    switch (s.kind) {
        case K::SetOrder:
            return c.setOrder(s.name);
        case K::SetFilter: {
            if (!s.expr) {
                c.clearFilter();
                return {};
            }
            // The filter stays on the table after the line, inside every walk of it.
            Result<RecordPredicate> p = predicate(s.expr, true);
            if (!p) {
                return p.status();
            }
            // Set only once the condition has compiled, so a faulty line leaves the previous
            // filter working.
            c.setFilter(*p);
            return {};
        }
        case K::GoTop:
            return c.first();
        case K::GoBottom:
            return c.last();
        case K::GoRecord: {
            Result<Expression> e = compileFor(s.expr, Type::Number, QStringLiteral("記錄號碼"));
            if (!e) {
                return e.status();
            }
            Result<Value> v = e->evaluate(c.current());
            if (!v) {
                return v.status();
            }
            Result<qint64> n = wholeNumber(*v, s.expr->column);
            if (!n) {
                return n.status();
            }
            // Checked while the number is still 64 bits wide, before the cast to RecNo. A value of
            // 0.5 has become 0 by now and is refused, as is any number on an empty table.
            if (*n < 1 || *n > c.table().recordCount()) {
                return Status::notFound(QStringLiteral("沒有第 %1 筆記錄").arg(*n));
            }
            return c.goTo(static_cast<RecNo>(*n));
        }
        case K::Skip: {
            // A bare skip moves one row forward; a negative count moves back, and a count that
            // truncates to 0 does not move.
            qint64 n = 1;
            if (s.expr) {
                Result<Expression> e = compileFor(s.expr, Type::Number, QStringLiteral("筆數"));
                if (!e) {
                    return e.status();
                }
                Result<Value> v = e->evaluate(c.current());
                if (!v) {
                    return v.status();
                }
                Result<qint64> w = wholeNumber(*v, s.expr->column);
                if (!w) {
                    return w.status();
                }
                n = *w;
            }
            for (qint64 k = 0; k < std::abs(n); ++k) {
                // The edge is tested before each step, so a count larger than the rows left ends
                // quietly at eof or bof instead of looping on or failing.
                if (n > 0 ? c.eof() : c.bof()) {
                    break;
                }
                Status st = n > 0 ? c.next() : c.previous();
                if (!st.ok()) {
                    return st;
                }
            }
            return {};
        }
        case K::Locate: {
            Result<RecordPredicate> p = predicate(s.expr);
            if (!p) {
                return p.status();
            }
            // Remembered before the search, so it is there for continue even if this search finds
            // nothing. Variables in the condition keep the values they had at this compile,
            // whatever later lines assign to them.
            locates_[c.alias().toUpper()] = *p;
            Result<bool> found = c.locate(*p);
            if (!found) {
                return found.status();
            }
            reportFound(c, *found);
            return {};
        }
        case K::Continue: {
            const auto it = locates_.find(c.alias().toUpper());
            if (it == locates_.end()) {
                return Status::invalidArgument(QStringLiteral("continue 之前要先用 locate"));
            }
            Result<bool> found = c.locateNext(it->second);
            if (!found) {
                return found.status();
            }
            reportFound(c, *found);
            return {};
        }
        case K::Seek: {
            // Two types are allowed as key, so the plain compile is used and the type is tested on
            // the value below.
            Result<Expression> e = compile(s.expr, scope());
            if (!e) {
                return e.status();
            }
            Result<Value> v = e->evaluate(c.current());
            if (!v) {
                return v.status();
            }
            QByteArray key;
            switch (v->type()) {
                case Type::Text:
                    key = v->asText();
                    break;
                case Type::Date:
                    key = text::dateKeyText(v->asDate()).toLatin1();
                    break;
                default:
                    return errorAt(s.expr->column, QStringLiteral("seek 的鍵要是文字或日期"));
            }
            // A seek searches the index in use, so it needs an order to be set; the key's type is
            // checked first and its error wins.
            if (c.orderTag() == nullptr) {
                return Status::invalidArgument(
                    QStringLiteral("seek 之前要先用 set order to 指定索引"));
            }
            Result<bool> found = c.seek(key);
            if (!found) {
                return found.status();
            }
            reportFound(c, *found);
            return {};
        }
        case K::Replace:
            return replace(s);
        case K::AppendBlank: {
            Result<RecNo> n = c.appendBlank();
            return n ? Status() : n.status();
        }
        case K::Delete:
            return mark(s, true);
        case K::Recall:
            return mark(s, false);
        case K::Count: {
            // Stays empty when the line has no condition and is handed to count as it is.
            RecordPredicate cond;
            if (s.condition) {
                Result<RecordPredicate> p = predicate(s.condition);
                if (!p) {
                    return p.status();
                }
                cond = *p;
            }
            Result<std::size_t> n = c.count(cond);
            if (!n) {
                return n.status();
            }
            output_ << QStringLiteral("%1 筆記錄").arg(*n);
            return {};
        }
        case K::Browse:
            // Browsing is lent by the program and may not be set, in which case the statement is
            // refused.
            if (!env_.browse) {
                return Status::unsupported(QStringLiteral("這裡不能瀏覽資料表"));
            }
            return env_.browse(c);
        default:
            return Status::invalidArgument(QStringLiteral("無法執行的指令"));
    }
}

Status Interpreter::run(QStringView line) {
    Result<Statement> s = parseStatement(line);
    if (!s) {
        return s.status();
    }
    return run(*s);
}

// Stops at the first line that fails; the effects of the lines before it remain. A failure at
// index 2 gives failedLine 3, counted from 1, and linesRun 2, since the failed line is not
// counted.
RunReport runLines(Interpreter& interpreter, const QStringList& lines) {
    RunReport report;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = text::trimBlanks(lines[i]);
        Status st = interpreter.run(line);
        if (!st.ok()) {
            report.failedLine = static_cast<int>(i) + 1;
            // The line number is filled in first, then line and message together in one call. The
            // order matters: typed text holding "%1" or "%3" is inserted last and in a single
            // pass, so it is never taken for a placeholder.
            report.status = Status(st.kind(), QStringLiteral("第 %1 行「%2」：%3")
                                                  .arg(report.failedLine)
                                                  .arg(line, st.message()));
            break;
        }
        ++report.linesRun;
    }
    // Runs after a failure too, because earlier lines may have changed tables. A flush error is
    // reported only if no line failed, so it does not hide the first error.
    Status flushed = interpreter.environment().workspace->flush();
    if (report.status.ok() && !flushed.ok()) {
        report.status = flushed;
    }
    report.output = interpreter.takeOutput();
    return report;
}

}  // namespace lumhold::engine::command
