// The memo file beside a table: FoxPro .fpt (ours: binary-safe, length-prefixed blocks),
// dBase III .dbt (text ended by 0x1A) and dBase IV .dbt (length-prefixed). The byte
// layouts are in format.h. Internal to the engine: callers reach memos through Table.
#pragma once

#include "engine/env.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>

namespace lumhold::engine {

enum class MemoKind { Fpt, Dbt3, Dbt4 };

class MemoFile {
  public:
    // Opens a memo file and checks its header. Corruption naming the file when the
    // header is short or its block size is zero.
    static Result<std::unique_ptr<MemoFile>> open(Env* env, const QString& path, MemoKind kind,
                                                  bool writable);
    // The bytes of an empty memo file of the kind (its header alone).
    static QByteArray emptyFile(MemoKind kind, std::uint32_t blockSize = 0);

    MemoKind kind() const { return kind_; }
    const QString& path() const { return file_->path(); }
    std::uint32_t blockSize() const { return blockSize_; }

    // The data of the memo starting at `block`. Corruption naming the file when the
    // block lies past the end of the file or the memo runs past it. `where` names the
    // record and field for the message.
    Result<QByteArray> read(std::uint32_t block, const QString& where);

    // Appends a memo and returns its first block. FoxPro kinds: format::kFptKind*.
    // dBase III memos cannot hold 0x1A (InvalidArgument). Takes the memo file's append
    // lock while it runs, so several processes may append at once.
    Result<std::uint32_t> append(QByteArrayView data, std::uint32_t fptKind, bool shared);

    Status sync();
    bool dirty() const { return dirty_; }
    // Empties the file to its header (zap and pack).
    Status reset();

    File* file() { return file_.get(); }

  private:
    MemoFile(std::unique_ptr<File> file, MemoKind kind, std::uint32_t blockSize)
        : file_(std::move(file)), kind_(kind), blockSize_(blockSize) {}
    Result<QByteArray> readDbt3(std::uint64_t start, std::uint64_t size);

    std::unique_ptr<File> file_;
    MemoKind kind_;
    std::uint32_t blockSize_;
    bool dirty_ = false;
};

// Builds a memo file in memory (copies, pack): appends memos one after another and
// hands back the bytes. Block numbers start after the header.
class MemoBuilder {
  public:
    explicit MemoBuilder(MemoKind kind, std::uint32_t blockSize = 0);
    // Appends a memo, returns its block. InvalidArgument for 0x1A in a dBase III memo.
    Result<std::uint32_t> add(QByteArrayView data, std::uint32_t fptKind);
    // The whole file, with the next-free block set.
    QByteArray finish();

  private:
    MemoKind kind_;
    std::uint32_t blockSize_;
    QByteArray bytes_;
};

}  // namespace lumhold::engine
