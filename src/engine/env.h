// The engine's one way to the file system. Every table, memo, copy and lock goes
// through an Env, so tests can hand the engine one that fails a read, a write or a
// rename, cuts a file short or fills the disk (tests/engine/fault_env.h), and private
// cursors can live in memory (MemEnv below).
//
// Paths are Linux paths (encoded for the system with QFile::encodeName). The engine does
// not map Windows paths or fold case in folder names: callers give it real paths. It
// does find a memo file whose extension differs only in case.
#pragma once

#include "text/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumhold::engine {

using text::Result;
using text::Status;

// How a file is opened.
enum class OpenMode {
    ReadOnly,      // fails with NotFound when missing
    ReadWrite,     // fails with NotFound when missing
    CreateNew,     // read-write; fails when the file exists
    CreateAlways,  // read-write; an existing file is emptied
};

// An advisory byte-range lock kind. Locks are held per open file (Linux
// open-file-description locks): two opens of one file conflict even in one process,
// and closing another descriptor of the file does not drop them.
enum class LockKind { Shared, Exclusive, Unlock };

// One open file. Not thread-safe; the engine is used from one thread.
class File {
  public:
    virtual ~File() = default;

    // Reads up to n bytes at offset into dst. Sets *got to the bytes read, which is
    // less than n only at the end of the file. IOError on failure.
    virtual Status readAt(std::uint64_t offset, std::size_t n, std::uint8_t* dst,
                          std::size_t* got) = 0;
    // Writes all n bytes at offset, growing the file when needed. IOError on failure
    // (a full disk included); the file may then hold part of the bytes.
    virtual Status writeAt(std::uint64_t offset, const std::uint8_t* src, std::size_t n) = 0;
    // The current size of the file in bytes.
    virtual Result<std::uint64_t> size() = 0;
    // Flushes the file's data to the disk (fdatasync). IOError on failure.
    virtual Status sync() = 0;
    // Sets the file's size.
    virtual Status truncate(std::uint64_t size) = 0;

    // Takes, changes or drops a lock on [offset, offset + length). Locks may lie
    // beyond the end of the file. With wait false a conflicting lock held by another
    // open of the file fails at once with Locked; with wait true the call waits for it.
    virtual Status lock(std::uint64_t offset, std::uint64_t length, LockKind kind, bool wait) = 0;

    // Maps the first `length` bytes of the file so that stores by other processes (and
    // atomic operations on the mapped bytes) are seen at once. The mapping lives as long
    // as the File. Returns nullptr when the file cannot be mapped; the engine then falls
    // back to reading the header. The file must already hold `length` bytes.
    virtual std::uint8_t* mapPrefix(std::size_t length) = 0;

    // The path the file was opened under, for messages.
    virtual const QString& path() const = 0;
};

class Env {
  public:
    virtual ~Env() = default;

    // Opens a file. NotFound when it is missing and the mode does not create it;
    // IOError (with the reason) otherwise. The caller owns the File.
    virtual Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) = 0;
    // Renames `from` to `to`, replacing `to` atomically when it exists.
    virtual Status rename(const QString& from, const QString& to) = 0;
    // Removes a file. NotFound when it is missing.
    virtual Status remove(const QString& path) = 0;
    virtual bool exists(const QString& path) = 0;
    // The names (not paths) of the entries of a folder, in the folder's own order.
    virtual Result<QStringList> list(const QString& folder) = 0;
    // Flushes a folder's entries (after a rename) to the disk.
    virtual Status syncFolder(const QString& folder) = 0;

    // The process's real file system. Never null; lives as long as the program.
    static Env* posix();
};

// Files held in memory: for private cursors and result tables, and for the fuzz
// target. Locks always succeed; mapPrefix gives the buffer itself. Not shared between
// processes.
class MemEnv : public Env {
  public:
    MemEnv();
    ~MemEnv() override;
    Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) override;
    Status rename(const QString& from, const QString& to) override;
    Status remove(const QString& path) override;
    bool exists(const QString& path) override;
    Result<QStringList> list(const QString& folder) override;
    Status syncFolder(const QString& folder) override;

    // Puts bytes in place as a file (tests and the fuzz target).
    void setContents(const QString& path, QByteArray bytes);
    // The bytes of a file, empty when it is missing.
    QByteArray contents(const QString& path) const;

    struct Store;

  private:
    std::shared_ptr<Store> store_;
};

// Writes a whole file under a temporary name beside it (unique to this process),
// flushes it to the disk and renames it over `path`, so a failure never leaves half a
// file under the real name. On failure the temporary file is removed.
Status writeFileReplacing(Env* env, const QString& path, QByteArrayView bytes);

// Folder and name parts of a path ("a/b/c.dbf" gives "a/b" and "c.dbf").
QString folderOf(const QString& path);
QString fileNameOf(const QString& path);
// The path with its extension (the part after the last dot of the file name) replaced.
// ext includes the dot: ".fpt".
QString withExtension(const QString& path, const QString& ext);

}  // namespace lumhold::engine
