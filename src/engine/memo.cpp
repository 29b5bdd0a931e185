// Reading and writing memo files; the layouts are in format.h.
#include "engine/memo.h"

#include "engine/errors.h"
#include "engine/format.h"

#include <cstring>

namespace lumhold::engine {

namespace {

// The memo file's append lock, far past any data so it never meets a byte of the file.
constexpr std::uint64_t kMemoAppendLock = 0x4000000000000000ULL;

// No memo is believed to be larger than this; a length field above it is damage.
constexpr std::uint32_t kMaxMemoLength = 0x40000000;  // 1 GiB

}  // namespace

// Returns a header of 512 bytes for every kind, with the numbers big-endian for .fpt and
// little-endian for .dbt. The next-free pointer names the first block after the header, ready for
// the first append.
QByteArray MemoFile::emptyFile(MemoKind kind, std::uint32_t blockSize) {
    QByteArray h(static_cast<qsizetype>(format::kFptHeaderSize), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(h.data());
    if (kind == MemoKind::Fpt) {
        if (blockSize == 0)
            blockSize = format::kFptDefaultBlockSize;
        // The header's 512 bytes rounded up to whole blocks: with 64-byte blocks the first memo
        // goes to block 8, with 1024-byte blocks to block 1.
        std::uint32_t first =
            static_cast<std::uint32_t>((format::kFptHeaderSize + blockSize - 1) / blockSize);
        format::putBe32(p + format::kFptOffNextFree, first);
        format::putBe16(p + format::kFptOffBlockSize, static_cast<std::uint16_t>(blockSize));
    } else {
        format::putLe32(p + format::kDbtOffNextFree, 1);
        if (kind == MemoKind::Dbt3) {
            p[format::kDbtOffVersion] = 0x03;
        } else {
            format::putLe16(p + format::kDbtOffBlockSize,
                            static_cast<std::uint16_t>(format::kDbtBlockSize));
        }
    }
    return h;
}

// Reads the header only to learn the block size, which then stays fixed for the life of the
// MemoFile. The next-free pointer is not kept, because append reads it anew each time.
Result<std::unique_ptr<MemoFile>> MemoFile::open(Env* env, const QString& path, MemoKind kind,
                                                 bool writable) {
    auto f = env->open(path, writable ? OpenMode::ReadWrite : OpenMode::ReadOnly);
    if (!f) {
        // Reworded so that the user learns it is the memo file that is missing; other failures go
        // up as they are.
        if (f.status().kind() == Status::Kind::NotFound)
            return notFoundError(path, "the memo file of the table is missing");
        return f.status();
    }
    std::uint8_t h[format::kFptHeaderSize];
    std::size_t got = 0;
    LUMHOLD_TRY((*f)->readAt(0, sizeof h, h, &got));
    std::uint32_t blockSize = 0;
    if (kind == MemoKind::Fpt) {
        if (got < format::kFptHeaderSize)
            return corruptionError(
                path, QStringLiteral("memo file header is cut short (%1 bytes)").arg(got));
        // Block numbers are multiplied by this size and file sizes divided by it, so 0 must not
        // get past here.
        blockSize = format::be16(h + format::kFptOffBlockSize);
        if (blockSize == 0)
            return corruptionError(path, "memo file header gives block size 0");
    } else {
        // dBase III files are sometimes shorter than a block when no memo was ever stored.
        if (got < 8)
            return corruptionError(path, "memo file header is cut short");
        blockSize = format::kDbtBlockSize;
        // The size field ends at byte 22. A shorter header, or a field holding 0, leaves the size
        // at 512.
        if (kind == MemoKind::Dbt4 && got >= format::kDbtOffBlockSize + 2) {
            std::uint32_t b = format::le16(h + format::kDbtOffBlockSize);
            if (b != 0)
                blockSize = b;
            // Each dBase IV memo begins with 8 bytes of mark and length, which have to fit into
            // one block.
            if (blockSize < format::kDbt4BlockHeaderSize)
                return corruptionError(
                    path, QStringLiteral("memo file header gives block size %1").arg(blockSize));
        }
    }
    return std::unique_ptr<MemoFile>(new MemoFile(std::move(*f), kind, blockSize));
}

// Finds the memo by its block number, then takes its length from the block header or, in dBase III
// style, from the end mark. `where` only goes into the error messages, to say which value pointed
// to the block.
Result<QByteArray> MemoFile::read(std::uint32_t block, const QString& where) {
    // Asked for on each read, since the file may have grown since it was opened.
    Result<std::uint64_t> size = file_->size();
    if (!size)
        return size.status();
    // Widened before multiplying: block 70000000 of 64 bytes starts at 4480000000, which 32 bits
    // cannot hold.
    const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
    auto past = [&](const char* what) {
        return corruptionError(path(), QStringLiteral("%1: memo block %2 %3 (file holds %4 bytes)")
                                           .arg(where)
                                           .arg(block)
                                           .arg(QString::fromLatin1(what))
                                           .arg(*size));
    };
    // Block 0 is the header and so is never a memo.
    if (block == 0 || start >= *size)
        return past("lies past the end of the memo file");
    std::size_t got = 0;
    if (kind_ == MemoKind::Fpt || kind_ == MemoKind::Dbt4) {
        std::uint8_t h[8];
        LUMHOLD_TRY(file_->readAt(start, sizeof h, h, &got));
        if (got < sizeof h)
            return past("is cut short");
        std::uint32_t length;
        std::uint64_t dataStart = start + 8;
        if (kind_ == MemoKind::Fpt) {
            length = format::be32(h + 4);
        } else {
            if (std::memcmp(h, format::kDbt4Signature, 4) != 0) {
                // A block without the dBase IV mark: some writers store dBase III style
                // memos in such files. Read it the dBase III way.
                return readDbt3(start, *size);
            }
            std::uint32_t total = format::le32(h + 4);
            // The stored length counts the 8 header bytes, so 108 means 100 bytes of data. A value
            // below 8 gives an empty memo; subtracting would wrap round to a huge length.
            length = total >= format::kDbt4BlockHeaderSize ? total - 8 : 0;
        }
        // Checked before the buffer is allocated, so a damaged length cannot ask for memory the
        // file could never fill. The sum is made in 64 bits and does not wrap.
        if (length > kMaxMemoLength || dataStart + length > *size)
            return past("runs past the end of the memo file");
        // Left unfilled because the read covers all of it; a shorter read is refused below, so no
        // unset bytes reach the caller.
        QByteArray data(static_cast<qsizetype>(length), Qt::Uninitialized);
        LUMHOLD_TRY(
            file_->readAt(dataStart, length, reinterpret_cast<std::uint8_t*>(data.data()), &got));
        if (got < length)
            return past("is cut short");
        return data;
    }
    return readDbt3(start, *size);
}

// Also serves dBase IV files whose block lacks the mark. It reads 512 bytes at a time whatever the
// file's block size, as only the end mark matters here.
Result<QByteArray> MemoFile::readDbt3(std::uint64_t start, std::uint64_t size) {
    // The text runs to the first 0x1A; a memo without one ends at the end of the file.
    QByteArray data;
    std::uint8_t buf[format::kDbtBlockSize];
    std::uint64_t at = start;
    while (at < size) {
        std::size_t got = 0;
        LUMHOLD_TRY(file_->readAt(at, sizeof buf, buf, &got));
        // The file may have become shorter since its size was taken; without this stop the loop
        // would never advance.
        if (got == 0)
            break;
        const void* end = std::memchr(buf, format::kDbtEndOfMemo, got);
        if (end != nullptr) {
            data.append(reinterpret_cast<const char*>(buf),
                        static_cast<const std::uint8_t*>(end) - buf);
            return data;
        }
        data.append(reinterpret_cast<const char*>(buf), static_cast<qsizetype>(got));
        // Limits the memory used when no end mark turns up in a long file.
        if (static_cast<std::uint64_t>(data.size()) > kMaxMemoLength)
            return corruptionError(path(), "a memo has no end mark");
        at += got;
    }
    return data;
}

// The order is lock, read the next-free pointer, write the memo, move the pointer. The returned
// block number is what the record must store to find the memo again.
Result<std::uint32_t> MemoFile::append(QByteArrayView data, std::uint32_t fptKind, bool shared) {
    // The reader would stop at that byte and lose the rest of the text, so it is refused before
    // anything is locked or written.
    if (kind_ == MemoKind::Dbt3 && data.contains(static_cast<char>(format::kDbtEndOfMemo)))
        return invalidError(path(), "a dBase III memo cannot hold the byte 0x1A");
    // Two processes reading the same next-free pointer would write their memos over each other;
    // the lock makes reading and moving it one step.
    if (shared)
        LUMHOLD_TRY(file_->lock(kMemoAppendLock, 1, LockKind::Exclusive, true));
    // Releases the lock on every way out below. It is declared after the lock is taken, so a
    // failed lock has nothing to undo.
    struct Unlock {
        File* f;
        bool on;
        ~Unlock() {
            if (on)
                (void)f->lock(kMemoAppendLock, 1, LockKind::Unlock, false);
        }
    } unlock{file_.get(), shared};

    std::uint8_t h[8];
    std::size_t got = 0;
    LUMHOLD_TRY(file_->readAt(0, sizeof h, h, &got));
    if (got < 4)
        return corruptionError(path(), "memo file header is cut short");
    std::uint32_t next = kind_ == MemoKind::Fpt ? format::be32(h) : format::le32(h);
    Result<std::uint64_t> size = file_->size();
    if (!size)
        return size.status();
    // Never trust a next-free pointer that lies inside the data already there.
    std::uint64_t minNext = (*size + blockSize_ - 1) / blockSize_;
    // Keeps the first memo behind the header even if the file is shorter than a full header.
    std::uint64_t headerBlocks =
        kind_ == MemoKind::Fpt ? (format::kFptHeaderSize + blockSize_ - 1) / blockSize_ : 1;
    if (minNext < headerBlocks)
        minNext = headerBlocks;
    // For example, a file of 1000 bytes with 64-byte blocks gives minNext 16. A stored pointer of
    // 10 is raised to 16, and the memo starts at byte 1024, behind everything already there.
    if (next < minNext)
        next = static_cast<std::uint32_t>(minNext);

    QByteArray block;
    if (kind_ == MemoKind::Fpt) {
        block.resize(8);
        auto* p = reinterpret_cast<std::uint8_t*>(block.data());
        format::putBe32(p, fptKind);
        format::putBe32(p + 4, static_cast<std::uint32_t>(data.size()));
        block.append(data);
    } else if (kind_ == MemoKind::Dbt4) {
        block.resize(8);
        auto* p = reinterpret_cast<std::uint8_t*>(block.data());
        std::memcpy(p, format::kDbt4Signature, 4);
        format::putLe32(p + 4, static_cast<std::uint32_t>(data.size() + 8));
        block.append(data);
    } else {
        block.append(data);
        block.append(static_cast<char>(format::kDbtEndOfMemo));
        block.append(static_cast<char>(format::kDbtEndOfMemo));
    }
    // Block header or end marks count too: 100 bytes in an .fpt make 108, which takes two 64-byte
    // blocks with 20 bytes of padding.
    std::uint64_t blocks = (static_cast<std::uint64_t>(block.size()) + blockSize_ - 1) / blockSize_;
    // Pad to whole blocks, so the next memo starts clean.
    block.append(QByteArray(static_cast<qsizetype>(blocks * blockSize_) - block.size(), '\0'));
    if (next + blocks > 0xFFFFFFFFULL)
        return invalidError(path(), "the memo file is full");
    // The memo goes out before the pointer. If the program is killed between the two writes, the
    // old pointer stays, and the next append goes by the file size and skips the unfinished memo.
    LUMHOLD_TRY(file_->writeAt(static_cast<std::uint64_t>(next) * blockSize_,
                               reinterpret_cast<const std::uint8_t*>(block.constData()),
                               static_cast<std::size_t>(block.size())));
    std::uint8_t np[4];
    auto newNext = static_cast<std::uint32_t>(next + blocks);
    if (kind_ == MemoKind::Fpt)
        format::putBe32(np, newNext);
    else
        format::putLe32(np, newNext);
    // The next-free pointer stands at offset 0 in both formats; only the byte order differs.
    LUMHOLD_TRY(file_->writeAt(0, np, 4));
    dirty_ = true;
    return next;
}

// dirty_ is cleared only after the sync succeeded, so a failed one is tried again on the next
// call.
Status MemoFile::sync() {
    if (!dirty_)
        return Status();
    LUMHOLD_TRY(file_->sync());
    dirty_ = false;
    return Status();
}

// Drops every memo, so block numbers still held in records no longer lead anywhere. It takes no
// lock itself: the caller must see that nobody else is using the file.
Status MemoFile::reset() {
    QByteArray h = emptyFile(kind_, blockSize_);
    LUMHOLD_TRY(file_->truncate(0));
    LUMHOLD_TRY(file_->writeAt(0, reinterpret_cast<const std::uint8_t*>(h.constData()),
                               static_cast<std::size_t>(h.size())));
    dirty_ = true;
    return Status();
}

// ---- MemoBuilder ----

MemoBuilder::MemoBuilder(MemoKind kind, std::uint32_t blockSize) : kind_(kind) {
    if (blockSize == 0)
        blockSize = kind == MemoKind::Fpt ? format::kFptDefaultBlockSize : format::kDbtBlockSize;
    // From here on bytes_ holds the whole file image, and its size is a multiple of blockSize_
    // after the constructor and after each add. The block numbers rest on that.
    blockSize_ = blockSize;
    bytes_ = MemoFile::emptyFile(kind, blockSize);
    // The header of an .fpt is 512 bytes whatever the block size; pad to a block edge.
    qsizetype edge = ((bytes_.size() + blockSize_ - 1) / blockSize_) * blockSize_;
    // With 1024-byte blocks the 512-byte header grows to 1024 and the first memo is block 1; with
    // 64-byte blocks it already ends on an edge, and the first memo is block 8.
    bytes_.resize(edge, '\0');
}

// Lays a memo out as MemoFile::append does, but in memory, with no lock and no pointer to update;
// finish() writes the pointer once at the end.
Result<std::uint32_t> MemoBuilder::add(QByteArrayView data, std::uint32_t fptKind) {
    if (kind_ == MemoKind::Dbt3 && data.contains(static_cast<char>(format::kDbtEndOfMemo)))
        return Status::invalidArgument(
            QStringLiteral("a dBase III memo cannot hold the byte 0x1A"));
    // Taken before anything is appended: the present end of the image is where this memo starts.
    auto block = static_cast<std::uint32_t>(bytes_.size() / blockSize_);
    QByteArray head(8, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(head.data());
    if (kind_ == MemoKind::Fpt) {
        format::putBe32(p, fptKind);
        format::putBe32(p + 4, static_cast<std::uint32_t>(data.size()));
        bytes_.append(head);
        bytes_.append(data);
    } else if (kind_ == MemoKind::Dbt4) {
        std::memcpy(p, format::kDbt4Signature, 4);
        format::putLe32(p + 4, static_cast<std::uint32_t>(data.size() + 8));
        bytes_.append(head);
        bytes_.append(data);
    } else {
        bytes_.append(data);
        bytes_.append(static_cast<char>(format::kDbtEndOfMemo));
        bytes_.append(static_cast<char>(format::kDbtEndOfMemo));
    }
    // Back to a block edge for the next add. In a dBase III file a first memo of 600 bytes ends at
    // 512 + 602 = 1114 and is padded to 1536, so the next one gets block 3.
    qsizetype edge = ((bytes_.size() + blockSize_ - 1) / blockSize_) * blockSize_;
    bytes_.resize(edge, '\0');
    return block;
}

// Replaces the pointer emptyFile wrote with the block after the last memo. The image is returned
// by value and the builder keeps its own, so more memos can be added and finish() called again.
QByteArray MemoBuilder::finish() {
    auto next = static_cast<std::uint32_t>(bytes_.size() / blockSize_);
    auto* p = reinterpret_cast<std::uint8_t*>(bytes_.data());
    if (kind_ == MemoKind::Fpt)
        format::putBe32(p + format::kFptOffNextFree, next);
    else
        format::putLe32(p + format::kDbtOffNextFree, next);
    return bytes_;
}

}  // namespace lumhold::engine
