#include "shell/command.h"

#include "engine/cursor.h"
#include "engine/errors.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "text/big5.h"

#include <QFileInfo>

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

CommandForm::CommandForm(engine::Workspace& workspace) : workspace_(&workspace) {}
CommandForm::CommandForm(CommandForm&&) noexcept = default;
CommandForm& CommandForm::operator=(CommandForm&&) noexcept = default;
CommandForm::~CommandForm() = default;

Result<CommandForm> CommandForm::open(engine::Workspace& workspace) {
    CommandForm form(workspace);
    const QString path = workspace.resolve(kCommandTable + QStringLiteral(".dbf"));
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
    LUMHOLD_TRY(form.reload());
    if (form.lines().isEmpty()) {
        LUMHOLD_TRY(form.addLine());
    }
    LUMHOLD_TRY((*c)->first());
    form.interpreter_ = std::make_unique<engine::command::Interpreter>(form.environment());
    return form;
}

Result<Cursor*> CommandForm::table() {
    if (Cursor* c = workspace_->cursor(kCommandTable)) {
        return c;
    }
    engine::UseOptions options;
    options.share = engine::Share::Exclusive;
    Result<Cursor*> c =
        workspace_->use(kCommandTable + QStringLiteral(".dbf"), kCommandTable, {}, options);
    if (!c) {
        return Status(c.status().kind(), commandtext::cannotOpen(c.status().message()));
    }
    if ((*c)->fieldIndex(kCommandField) < 0 ||
        (*c)->layout().field((*c)->fieldIndex(kCommandField)).def.type != engine::FieldType::Char) {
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

Status CommandForm::reload() {
    Result<Cursor*> c = table();
    if (!c) {
        return c.status();
    }
    return readLines(**c);
}

Status CommandForm::readLines(Cursor& cursor) {
    Cursor* c = &cursor;
    LUMHOLD_TRY(c->refresh());
    const engine::Table& t = c->table();
    const int field = c->fieldIndex(kCommandField);
    QStringList lines;
    std::vector<std::uint32_t> records;
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView row = t.record(n);
        if (row.isDeleted()) {
            continue;
        }
        const QByteArray bytes = text::trimBlankBytes(row.field(field), text::TrimSide::Right);
        Result<QString> s = text::decodeBig5(bytes);
        lines << (s ? *s : QString::fromLatin1(bytes));
        records.push_back(n);
    }
    lines_ = lines;
    records_ = records;
    return {};
}

Status CommandForm::setLine(int row, const QString& textOfLine) {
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
        lines_ << textOfLine;
        records_.push_back(*n);
    } else {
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

Status CommandForm::addLine() {
    return setLine(static_cast<int>(lines_.size()), QString());
}

engine::command::Environment CommandForm::environment() const {
    using engine::command::Value;
    engine::command::Environment env;
    env.workspace = workspace_;
    const lib::Session& s = lib::session();
    env.names[QStringLiteral("GVARYEAR")] = Value::text(s.gvaryear().toLatin1());
    env.names[QStringLiteral("GVARUL")] = Value::text(s.gvarul().toLatin1());
    env.names[QStringLiteral("GVAREXAM")] = Value::text(s.gvarexam().toLatin1());
    env.names[QStringLiteral("GVARLEVEL")] = Value::number(s.gvarlevel);
    Result<QByteArray> account = text::encodeBig5(s.gvaracc);
    env.names[QStringLiteral("GVARACC")] = Value::text(account ? *account : QByteArray());
    env.catalog = catalog;
    env.browse = browse;
    return env;
}

engine::command::RunReport CommandForm::run() {
    engine::command::RunReport report;
    // Every line is read before the first one runs.
    Status read = reload();
    if (!read.ok()) {
        report.status = read;
        return report;
    }
    const QStringList lines = lines_;
    if (interpreter_ == nullptr) {
        interpreter_ = std::make_unique<engine::command::Interpreter>(environment());
    } else {
        interpreter_->environment() = environment();
    }
    report = engine::command::runLines(*interpreter_, lines);
    // The lines may have changed `command` (or closed it): show what it holds now.
    Status again = reload();
    if (report.status.ok() && !again.ok()) {
        report.status = again;
    }
    return report;
}

Status CommandForm::clear() {
    Result<Cursor*> c = table();
    if (!c) {
        return c.status();
    }
    LUMHOLD_TRY((*c)->source().zap());
    LUMHOLD_TRY((*c)->first());
    lines_.clear();
    records_.clear();
    return workspace_->flush();
}

void CommandForm::close() {
    workspace_->close(kCommandTable);
}

}  // namespace lumhold::shell
