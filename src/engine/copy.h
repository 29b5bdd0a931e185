// Copies of a table's rows into files other programs read: the export dialog's dBASE III
// table and fixed-width text, and tables in our own format (work tables, the dBase-form
// copies the prints leave for mail merge).
//
// Every copy is built whole, written under a temporary name, flushed and renamed into
// place, memo file first, so a failed copy never leaves half a file under the real name
// (an existing file of that name stays as it was). An existing target is replaced.
#pragma once

#include "engine/table.h"

#include <QString>

#include <vector>

namespace lumhold::engine {

enum class CopyFormat {
    // dBASE III PLUS: version 0x83 with a .dbt memo file beside it (0x03 without memo
    // fields). Fields keep their names, types and widths; F becomes N and the picture
    // and object types become M, the only types dBASE III knows. A dBASE III memo ends
    // at the byte 0x1A, so a memo holding that byte (a picture, typically) cannot be
    // copied: the copy fails with InvalidArgument naming the record and field rather
    // than leave a cut picture behind. The code-page mark 0x78 is written too.
    Dbase3,
    // Fixed-width text: one line per row ended by CR LF; every field at its full width in
    // table order without separators, as stored (dates as eight digits YYYYMMDD, blanks
    // when empty; logicals T or F). Memo fields are left out: they have no width.
    FixedText,
    // Our own format (FoxPro 2.x with .fpt): the same fields and memo data.
    Native,
};

// Writes the given records of `source`, in the given order, to `path` (the name as
// given: no extension is added; the memo file takes the extension .dbt or .fpt).
// Deleted records among `rows` are skipped. Errors: InvalidArgument for a record number
// out of range or a memo dBASE III cannot hold; Corruption from reading a damaged memo;
// IOError from writing (naming the file).
// The file is written through `env`, or the source's own when it is null; a copy of an
// in-memory table (a print's work cursor) names the files' Env, Env::posix() for the
// data folder.
Status copyRows(const Table& source, const std::vector<RecNo>& rows, CopyFormat format,
                const QString& path, Env* env = nullptr);

// Every live record in stored order.
std::vector<RecNo> allLiveRows(const Table& source);

}  // namespace lumhold::engine
