// Fuzz target of the command language: any line typed into the command window is
// tokenized, parsed and run on a workspace whose current table is a small result cursor
// held in memory. Nothing may crash, whatever the line; errors are values.
#include "engine/command/interpreter.h"
#include "engine/workspace.h"

#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace lumhold::engine;
using namespace lumhold::engine::command;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder without tables: `use` of any name finds nothing there.
    static const QString folder = QDir::tempPath() + QStringLiteral("/lumhold-command-fuzz-empty");
    static const bool made = QDir().mkpath(folder);
    (void)made;
    Workspace ws(folder);
    auto c = ws.createCursor(
        QStringLiteral("t"),
        {FieldDef::text(QStringLiteral("a"), 5), FieldDef::number(QStringLiteral("n"), 6, 2),
         FieldDef::date(QStringLiteral("d")), FieldDef::logical(QStringLiteral("l")),
         FieldDef::memo(QStringLiteral("m"))},
        {TagDef::on(QStringLiteral("a"), {QStringLiteral("a")})});
    if (!c.ok()) {
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        (void)(*c)->appendBlank();
    }
    Environment env;
    env.workspace = &ws;
    env.names[QStringLiteral("GVARYEAR")] = Value::text("15");
    Interpreter in(env);
    // Lines separated by newlines, run one after another as a run of the window would.
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split(u'\n');
    (void)runLines(in, lines.mid(0, 8));
    return 0;
}
