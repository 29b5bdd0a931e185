// Reading and writing the table file's header and field descriptors (layout in
// format.h). Internal to the engine; the fuzz target calls parseHeader directly.
#pragma once

#include "engine/memo.h"
#include "engine/record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace lumhold::engine {

struct TableHeader {
    std::uint8_t version = 0;
    std::uint8_t codePage = 0;
    std::uint32_t recordCount = 0;
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    std::shared_ptr<const Layout> layout;
    // The kind of memo file the version calls for, when the table has memo fields.
    std::optional<MemoKind> memoKind;
};

// The header length is a 16-bit number, so this many bytes always hold the header.
inline constexpr std::size_t kMaxHeaderBytes = 65535;

// Parses the header and field descriptors from the first bytes of a table file.
// `fileSize` is the size of the whole file, checked against the record count.
// Corruption naming `path` for a header that is cut short, lies about its record length
// or count, or has a field descriptor without terminator; Unsupported for an unknown
// version or field type (naming the field).
Result<TableHeader> parseHeader(const QString& path, QByteArrayView bytes, std::uint64_t fileSize);

// The header and field descriptors of a new table of the given version, with the
// code-page mark. The VFP back link is not written (we never write VFP tables).
QByteArray encodeHeader(std::uint8_t version, const Layout& layout, std::uint32_t recordCount,
                        std::uint8_t codePage, const QDate& updated);

// Checks one stored record: its first byte is the live or the deleted mark, and every
// number, date, logical and memo pointer in it reads. Corruption naming the record and
// the field otherwise (without the path: the caller adds it).
Status checkStoredRecord(const Layout& layout, const std::uint8_t* bytes, std::uint32_t n);

// The memo block number a record's memo field holds (0: none), and its encoding.
Result<std::uint32_t> decodeMemoPointer(const Layout::Field& f, QByteArrayView bytes);
QByteArray encodeMemoPointer(const Layout::Field& f, std::uint32_t block);

}  // namespace lumhold::engine
