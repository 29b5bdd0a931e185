// An Env that passes everything to another one and fails on demand: the n-th write,
// every write to a file whose name contains a text, a rename, a read, a flush, or any
// write once a number of bytes has been written (a full disk). Tests use it to prove
// that a failure leaves the tables as they were and is reported with the file's name.
#pragma once

#include "engine/env.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumhold::engine::testing {

class FaultEnv : public Env {
  public:
    explicit FaultEnv(Env* base) : base_(base) {}

    // The write numbered n (counting from 1, from now) fails; 0 turns it off.
    void failWriteNumber(int n) {
        writes_ = 0;
        failWriteAt_ = n;
    }
    // Writes fail once this many more bytes have been written (ENOSPC); -1 turns it off.
    void setDiskSpace(std::int64_t bytes) { space_ = bytes; }
    // Every write to a file whose path contains `part` fails (empty: off).
    void failWritesTo(QString part) { failWritesTo_ = std::move(part); }
    void failRename(bool on) { failRename_ = on; }
    void failReads(bool on) { failReads_ = on; }
    void failSync(bool on) { failSync_ = on; }
    int syncCount() const { return syncs_; }
    int writeCount() const { return writes_; }

    Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) override;
    Status rename(const QString& from, const QString& to) override {
        if (failRename_)
            return Status::ioError(to + QStringLiteral(": rename refused (test)"));
        Status s = base_->rename(from, to);
        if (s.ok() && afterRename)
            afterRename(to);
        return s;
    }
    // Called after every rename that succeeded, with the new name: a test's chance to act
    // as another process at that moment.
    std::function<void(const QString&)> afterRename;
    Status remove(const QString& path) override { return base_->remove(path); }
    bool exists(const QString& path) override { return base_->exists(path); }
    Result<QStringList> list(const QString& folder) override { return base_->list(folder); }
    Status syncFolder(const QString& folder) override { return base_->syncFolder(folder); }

  private:
    friend class FaultFile;
    Status beforeWrite(const QString& path, std::size_t n) {
        ++writes_;
        if (failWriteAt_ > 0 && writes_ == failWriteAt_)
            return Status::ioError(path + QStringLiteral(": write refused (test)"));
        if (!failWritesTo_.isEmpty() && path.contains(failWritesTo_))
            return Status::ioError(path + QStringLiteral(": write refused (test)"));
        if (space_ >= 0) {
            if (static_cast<std::int64_t>(n) > space_)
                return Status::ioError(path + QStringLiteral(": No space left on device"));
            space_ -= static_cast<std::int64_t>(n);
        }
        return Status();
    }

    Env* base_;
    int writes_ = 0;
    int failWriteAt_ = 0;
    std::int64_t space_ = -1;
    QString failWritesTo_;
    bool failRename_ = false;
    bool failReads_ = false;
    bool failSync_ = false;
    int syncs_ = 0;
};

class FaultFile : public File {
  public:
    FaultFile(FaultEnv* env, std::unique_ptr<File> base) : env_(env), base_(std::move(base)) {}
    Status readAt(std::uint64_t offset, std::size_t n, std::uint8_t* dst,
                  std::size_t* got) override {
        if (env_->failReads_) {
            *got = 0;
            return Status::ioError(path() + QStringLiteral(": read refused (test)"));
        }
        return base_->readAt(offset, n, dst, got);
    }
    Status writeAt(std::uint64_t offset, const std::uint8_t* src, std::size_t n) override {
        Status s = env_->beforeWrite(path(), n);
        if (!s.ok())
            return s;
        return base_->writeAt(offset, src, n);
    }
    Result<std::uint64_t> size() override { return base_->size(); }
    Status sync() override {
        ++env_->syncs_;
        if (env_->failSync_)
            return Status::ioError(path() + QStringLiteral(": flush refused (test)"));
        return base_->sync();
    }
    Status truncate(std::uint64_t size) override { return base_->truncate(size); }
    Status lock(std::uint64_t offset, std::uint64_t length, LockKind kind, bool wait) override {
        return base_->lock(offset, length, kind, wait);
    }
    std::uint8_t* mapPrefix(std::size_t length) override { return base_->mapPrefix(length); }
    const QString& path() const override { return base_->path(); }

  private:
    FaultEnv* env_;
    std::unique_ptr<File> base_;
};

inline Result<std::unique_ptr<File>> FaultEnv::open(const QString& path, OpenMode mode) {
    auto f = base_->open(path, mode);
    if (!f)
        return f.status();
    return std::unique_ptr<File>(new FaultFile(this, std::move(*f)));
}

}  // namespace lumhold::engine::testing
