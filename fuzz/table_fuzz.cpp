// Fuzz target for the table and memo readers: the input is a table file and a memo file
// ([4-byte little-endian length of the table part][table bytes][memo bytes]), opened
// from memory as .fpt and again as .dbt. Whatever the bytes, opening and reading every
// field and memo must end in a value or an error, never a crash, a hang or a huge
// allocation.
#include "engine/dbf.h"
#include "engine/env.h"
#include "engine/table.h"

#include <cstddef>
#include <cstdint>

using namespace lumhold::engine;

namespace {

void readAll(const QString& memoExt, const QByteArray& table, const QByteArray& memo) {
    MemEnv env;
    env.setContents(QStringLiteral("/f/t.dbf"), table);
    env.setContents(QStringLiteral("/f/t") + memoExt, memo);
    OpenOptions o;
    o.env = &env;
    auto t = Table::open(QStringLiteral("/f/t.dbf"), o);
    if (!t)
        return;
    Table& tab = **t;
    const RecNo limit = std::min<RecNo>(tab.recordCount(), 200);
    for (RecNo n = 1; n <= limit; ++n) {
        RecordView r = tab.record(n);
        for (int i = 0; i < tab.layout().fieldCount(); ++i) {
            (void)r.field(i);
            FieldType ty = tab.layout().field(i).def.type;
            if (isNumberType(ty))
                (void)r.number(i);
            if (ty == FieldType::Date)
                (void)r.date(i);
            if (ty == FieldType::Logical)
                (void)r.logical(i);
            if (isMemoType(ty))
                (void)tab.memo(n, i);
        }
    }
    // A write must also fail cleanly or work on whatever was accepted.
    Record rec = tab.blankRecord();
    (void)tab.append(rec);
    (void)tab.refresh();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    std::uint32_t split =
        data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    const std::size_t rest = size - 4;
    if (split > rest)
        split = static_cast<std::uint32_t>(rest);
    QByteArray table(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(split));
    QByteArray memo(reinterpret_cast<const char*>(data + 4 + split),
                    static_cast<qsizetype>(rest - split));
    (void)parseHeader(QStringLiteral("t.dbf"), table, static_cast<std::uint64_t>(table.size()));
    readAll(QStringLiteral(".fpt"), table, memo);
    readAll(QStringLiteral(".dbt"), table, memo);
    return 0;
}
