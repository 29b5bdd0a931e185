// The Posix and in-memory file systems behind Env.
#include "engine/env.h"

#include "engine/errors.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace lumhold::engine {

namespace {

// Owns the descriptor and at most one mapping. Reads and writes pass their own offset to the
// system, so there is no current file position to keep track of between calls.
class PosixFile final : public File {
  public:
    PosixFile(int fd, QString path, bool writable)
        : fd_(fd), path_(std::move(path)), writable_(writable) {}
    // Pointers obtained from mapPrefix become invalid here. Locks taken through this file go too,
    // because open-file-description locks are released with the last descriptor of the open file.
    ~PosixFile() override {
        if (map_ != nullptr)
            ::munmap(map_, mapLength_);
        ::close(fd_);
    }

    Status readAt(std::uint64_t offset, std::size_t n, std::uint8_t* dst,
                  std::size_t* got) override {
        std::size_t done = 0;
        while (done < n) {
            // pread may return fewer bytes than asked for before the end of the file, so the loop
            // continues from `done`. If 4096 bytes are wanted and 1000 arrive, the next call asks
            // for 3096 at offset + 1000. Only a result of 0 means the end.
            ssize_t r = ::pread(fd_, dst + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0) {
                // A signal that interrupts the call before any bytes are transferred is not an
                // error, so the same range is tried again.
                if (errno == EINTR)
                    continue;
                *got = done;
                return ioError(path_, "cannot read", errno);
            }
            if (r == 0)
                break;
            done += static_cast<std::size_t>(r);
        }
        *got = done;
        return Status();
    }

    Status writeAt(std::uint64_t offset, const std::uint8_t* src, std::size_t n) override {
        std::size_t done = 0;
        while (done < n) {
            // A write can also be accepted in part, for example when the disk fills up. The loop
            // then tries the remainder, and that call returns the actual error.
            ssize_t r = ::pwrite(fd_, src + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                return ioError(path_, "cannot write", errno);
            }
            done += static_cast<std::size_t>(r);
        }
        return Status();
    }

    Result<std::uint64_t> size() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0)
            return ioError(path_, "cannot get the size", errno);
        return static_cast<std::uint64_t>(st.st_size);
    }

    Status sync() override {
        // fdatasync also writes the metadata needed to read the data back, such as a changed size,
        // but may leave out the timestamps.
        if (::fdatasync(fd_) != 0)
            return ioError(path_, "cannot flush to disk", errno);
        return Status();
    }

    Status truncate(std::uint64_t size) override {
        // Growing a file this way fills the new part with zeros, and shrinking it discards the
        // tail.
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
            return ioError(path_, "cannot set the size", errno);
        return Status();
    }

    // Translates the request into an open-file-description lock. Asking for another kind on a
    // range this file already holds converts that lock. The system requires a descriptor open for
    // writing for an exclusive lock, so on a read-only file that request ends in an IO error.
    Status lock(std::uint64_t offset, std::uint64_t length, LockKind kind, bool wait) override {
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = kind == LockKind::Shared      ? F_RDLCK
                    : kind == LockKind::Exclusive ? F_WRLCK
                                                  : F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(offset);
        fl.l_len = static_cast<off_t>(length);
        fl.l_pid = 0;  // required by open-file-description locks
        for (;;) {
            if (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
                return Status();
            // A signal can interrupt the waiting form, and the request is then repeated instead of
            // being reported as a failed lock.
            if (errno == EINTR)
                continue;
            // Systems may report a conflicting lock with either code, so both become the Locked
            // result that callers can tell apart from a real failure.
            if (errno == EAGAIN || errno == EACCES)
                return lockedError(path_, "is locked by another user");
            return ioError(path_, "cannot lock", errno);
        }
    }

    std::uint8_t* mapPrefix(std::size_t length) override {
        // The mapping is made once and never moved or enlarged, which keeps pointers already
        // handed out valid. After a first call for 32 bytes, a call for 16 returns the same
        // address and a call for 64 returns nullptr.
        if (map_ != nullptr)
            return length <= mapLength_ ? static_cast<std::uint8_t*>(map_) : nullptr;
        // Write access is requested only for a file opened read-write, since a shared writable
        // mapping of a read-only descriptor is refused. Storing through the pointer of a read-only
        // file would crash the process.
        int prot = PROT_READ | (writable_ ? PROT_WRITE : 0);
        void* p = ::mmap(nullptr, length, prot, MAP_SHARED, fd_, 0);
        // mmap signals failure with MAP_FAILED, which is not a null pointer. `map_` stays null, so
        // a later call may try again.
        if (p == MAP_FAILED)
            return nullptr;
        map_ = p;
        mapLength_ = length;
        return static_cast<std::uint8_t*>(p);
    }

    const QString& path() const override { return path_; }

  private:
    int fd_;
    QString path_;
    bool writable_;
    void* map_ = nullptr;
    std::size_t mapLength_ = 0;
};

class PosixEnv final : public Env {
  public:
    Result<std::unique_ptr<File>> open(const QString& path, OpenMode mode) override {
        // Close-on-exec keeps table descriptors, and the locks tied to them, from leaking into
        // programs this process starts.
        int flags = O_CLOEXEC;
        switch (mode) {
            case OpenMode::ReadOnly:
                flags |= O_RDONLY;
                break;
            case OpenMode::ReadWrite:
                flags |= O_RDWR;
                break;
            case OpenMode::CreateNew:
                // O_EXCL makes the existence test and the creation a single step, so two processes
                // creating the same file cannot both succeed.
                flags |= O_RDWR | O_CREAT | O_EXCL;
                break;
            case OpenMode::CreateAlways:
                flags |= O_RDWR | O_CREAT | O_TRUNC;
                break;
        }
        int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
        if (fd < 0) {
            // The creating modes can end here too, when the folder in the path is missing.
            if (errno == ENOENT)
                return notFoundError(path, "does not exist");
            return ioError(path, "cannot open", errno);
        }
        return std::unique_ptr<File>(new PosixFile(fd, path, mode != OpenMode::ReadOnly));
    }

    Status rename(const QString& from, const QString& to) override {
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return ioError(to, QStringLiteral("cannot rename %1 to it").arg(from), errno);
        return Status();
    }

    Status remove(const QString& path) override {
        if (::unlink(QFile::encodeName(path).constData()) != 0) {
            if (errno == ENOENT)
                return notFoundError(path, "does not exist");
            return ioError(path, "cannot remove", errno);
        }
        return Status();
    }

    bool exists(const QString& path) override {
        struct stat st;
        // stat follows symbolic links, so a dangling link counts as missing. Any other failure,
        // such as a folder that may not be searched, also gives false.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0;
    }

    Result<QStringList> list(const QString& folder) override {
        // folderOf returns an empty string for a bare file name, and here that stands for the
        // current folder. syncFolder follows the same rule.
        QByteArray name = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
        DIR* d = ::opendir(name.constData());
        if (d == nullptr) {
            if (errno == ENOENT)
                return notFoundError(folder, "folder does not exist");
            return ioError(folder, "cannot list the folder", errno);
        }
        QStringList names;
        while (struct dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            names.append(QFile::decodeName(e->d_name));
        }
        ::closedir(d);
        return names;
    }

    Status syncFolder(const QString& folder) override {
        QByteArray name = folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
        int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return ioError(folder, "cannot open the folder", errno);
        int rc = ::fsync(fd);
        // errno is saved before close, which could overwrite it, so that the message gives the
        // reason fsync failed.
        int err = errno;
        ::close(fd);
        if (rc != 0)
            return ioError(folder, "cannot flush the folder", err);
        return Status();
    }
};

}  // namespace

Env* Env::posix() {
    // The object is built on the first call, and later calls return the same one. The caller must
    // not delete it.
    static PosixEnv env;
    return &env;
}

// ---- MemEnv ----

struct MemEnv::Store {
    // The map owns each buffer jointly with the files open on it. Removing or replacing an entry
    // therefore leaves an open MemFile working on its old bytes, as an unlinked file does on
    // Linux. Names are compared exactly as given, with no normalising of paths.
    std::map<QString, std::shared_ptr<QByteArray>> files;
};

namespace {

// Holds a share of the buffer, not a copy, so two files opened on one path see each other's writes
// and size changes at once.
class MemFile final : public File {
  public:
    MemFile(std::shared_ptr<QByteArray> data, QString path, bool writable)
        : data_(std::move(data)), path_(std::move(path)), writable_(writable) {}

    Status readAt(std::uint64_t offset, std::size_t n, std::uint8_t* dst,
                  std::size_t* got) override {
        *got = 0;
        // Reading at or past the end succeeds with zero bytes, as with PosixFile. The test also
        // keeps the subtraction below from going negative.
        if (offset >= static_cast<std::uint64_t>(data_->size()))
            return Status();
        // Cuts the read at the end of the buffer: with 100 bytes stored, a request for 32 at
        // offset 90 copies 10.
        std::size_t k = std::min<std::size_t>(
            n, static_cast<std::size_t>(data_->size() - static_cast<qsizetype>(offset)));
        std::memcpy(dst, data_->data() + offset, k);
        *got = k;
        return Status();
    }
    Status writeAt(std::uint64_t offset, const std::uint8_t* src, std::size_t n) override {
        if (!writable_)
            return ioError(path_, "cannot write", EBADF);
        // A write past the end first grows the buffer and fills the gap with zeros. With 10 bytes
        // stored, writing 4 at offset 20 leaves 24 bytes, of which 10 to 19 are zero.
        if (static_cast<std::uint64_t>(data_->size()) < offset + n)
            data_->resize(static_cast<qsizetype>(offset + n), '\0');
        std::memcpy(data_->data() + offset, src, n);
        return Status();
    }
    Result<std::uint64_t> size() override { return static_cast<std::uint64_t>(data_->size()); }
    Status sync() override { return Status(); }
    Status truncate(std::uint64_t size) override {
        data_->resize(static_cast<qsizetype>(size), '\0');
        return Status();
    }
    // No lock state is kept, so two opens of one in-memory file never conflict, unlike those of
    // PosixFile.
    Status lock(std::uint64_t, std::uint64_t, LockKind, bool) override { return Status(); }
    // The buffer moves when the file grows, so it cannot be handed out.
    std::uint8_t* mapPrefix(std::size_t) override { return nullptr; }
    const QString& path() const override { return path_; }

  private:
    std::shared_ptr<QByteArray> data_;
    QString path_;
    bool writable_;
};

}  // namespace

MemEnv::MemEnv() : store_(std::make_shared<Store>()) {}
MemEnv::~MemEnv() = default;

Result<std::unique_ptr<File>> MemEnv::open(const QString& path, OpenMode mode) {
    auto it = store_->files.find(path);
    switch (mode) {
        case OpenMode::ReadOnly:
        case OpenMode::ReadWrite:
            if (it == store_->files.end())
                return notFoundError(path, "does not exist");
            break;
        case OpenMode::CreateNew:
            if (it != store_->files.end())
                return ioError(path, "cannot create", EEXIST);
            it = store_->files.emplace(path, std::make_shared<QByteArray>()).first;
            break;
        // An existing buffer is emptied in place instead of being replaced, so files already open
        // on it see it become empty, as with O_TRUNC.
        case OpenMode::CreateAlways:
            if (it == store_->files.end())
                it = store_->files.emplace(path, std::make_shared<QByteArray>()).first;
            else
                it->second->clear();
            break;
    }
    return std::unique_ptr<File>(new MemFile(it->second, path, mode != OpenMode::ReadOnly));
}

Status MemEnv::rename(const QString& from, const QString& to) {
    auto it = store_->files.find(from);
    if (it == store_->files.end())
        return notFoundError(from, "does not exist");
    // The buffer is held here before its entry is erased, so it survives the step between the two
    // names. Renaming a file to its own name therefore keeps its contents.
    auto data = it->second;
    store_->files.erase(it);
    store_->files[to] = data;
    return Status();
}

Status MemEnv::remove(const QString& path) {
    if (store_->files.erase(path) == 0)
        return notFoundError(path, "does not exist");
    return Status();
}

bool MemEnv::exists(const QString& path) {
    return store_->files.count(path) != 0;
}

Result<QStringList> MemEnv::list(const QString& folder) {
    QStringList names;
    for (const auto& [path, data] : store_->files) {
        // Only direct children match: "a/b/c.dbf" is listed for "a/b" but not for "a". Folders do
        // not exist on their own here, so an unknown one gives an empty list, where PosixEnv
        // reports NotFound.
        if (folderOf(path) == folder)
            names.append(fileNameOf(path));
    }
    return names;
}

Status MemEnv::syncFolder(const QString&) {
    return Status();
}

void MemEnv::setContents(const QString& path, QByteArray bytes) {
    // Installs a new buffer instead of changing the old one, so a file opened earlier keeps the
    // previous bytes.
    store_->files[path] = std::make_shared<QByteArray>(std::move(bytes));
}

QByteArray MemEnv::contents(const QString& path) const {
    auto it = store_->files.find(path);
    return it == store_->files.end() ? QByteArray() : *it->second;
}

// ---- whole files ----

Status writeFileReplacing(Env* env, const QString& path, QByteArrayView bytes) {
    // The temporary name extends the full path, which keeps it in the same folder and so on the
    // same file system, as an atomic rename needs. For "t.dbf" in process 42 it is
    // "t.dbf.~42.tmp".
    const QString tmp = path + QStringLiteral(".~%1.tmp").arg(::getpid());
    // The result of the removal is ignored so that the caller gets the error that caused the
    // cleanup.
    auto cleanup = [&](Status s) {
        (void)env->remove(tmp);
        return s;
    };
    {
        auto f = env->open(tmp, OpenMode::CreateAlways);
        if (!f)
            return f.status();
        Status s = (*f)->writeAt(0, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<std::size_t>(bytes.size()));
        // The data must reach the disk before the rename. Otherwise a crash could leave the real
        // name pointing at a file whose contents were never written.
        if (s.ok())
            s = (*f)->sync();
        if (!s.ok())
            return cleanup(s);
    }
    Status s = env->rename(tmp, path);
    if (!s.ok())
        return cleanup(s);
    // The rename itself is lasting only once the folder is flushed. An error from this step comes
    // after the switch, so `path` already names the new contents.
    return env->syncFolder(folderOf(path));
}

// ---- paths ----

QString folderOf(const QString& path) {
    qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    // For a file directly under the root, cutting at the slash would give an empty string, which
    // the rest of this code takes as the current folder.
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString fileNameOf(const QString& path) {
    qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString withExtension(const QString& path, const QString& ext) {
    qsizetype slash = path.lastIndexOf(u'/');
    qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name, so "a.b/c" with ".fpt" becomes
    // "a.b/c.fpt". "a/b.dbf" has its dot after the slash and becomes "a/b.fpt".
    if (dot < 0 || dot < slash)
        return path + ext;
    return path.left(dot) + ext;
}

}  // namespace lumhold::engine
