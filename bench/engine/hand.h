// The floors of the engine benchmarks: each job written by hand in plain C++ for the one
// attendance file the benchmarks use, as a program that knows the file's layout would
// do it, with nothing general: the file read with read() into one buffer, the keys built
// into fixed arrays and sorted with std::sort (ties by record number), records found by
// binary search, changes written with pwrite and flushed with fdatasync. They keep the
// guarantees the engine keeps where they cost the job something: the orders the job
// needs (or all three of the catalog where the job keeps them all), one lock around a
// class-day save, the header's lock around an append, the record count written after
// the record.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumhold::bench::hand {

// The layout of the benchmarks' absence records (attendance_fixture.h).
inline constexpr std::size_t kDate = 1, kClass = 9, kSeat = 14, kStudent = 17, kCodes = 25;
inline constexpr int kCodeCount = 13;

inline std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct File {
    int fd = -1;
    std::vector<unsigned char> bytes;  // the whole file as read
    std::size_t header = 0, recLen = 0;
    std::uint32_t count = 0;

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (fd >= 0)
            ::close(fd);
    }
    unsigned char* rec(std::uint32_t n) { return bytes.data() + header + (n - 1) * recLen; }
    const unsigned char* rec(std::uint32_t n) const {
        return bytes.data() + header + (n - 1) * recLen;
    }
    std::uint64_t offsetOf(std::uint32_t n) const { return header + std::uint64_t(n - 1) * recLen; }
};

// Opens and reads the whole file with one read().
inline void read(const std::string& path, File& f, bool write = false) {
    f.fd = ::open(path.c_str(), write ? O_RDWR : O_RDONLY);
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0)
        std::abort();
    f.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t at = 0;
    while (at < f.bytes.size()) {
        const ssize_t n = ::read(f.fd, f.bytes.data() + at, f.bytes.size() - at);
        if (n <= 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    f.bytes.resize(at);
    f.count = le32(f.bytes.data() + 4);
    f.header = f.bytes[8] | (f.bytes[9] << 8);
    f.recLen = f.bytes[10] | (f.bytes[11] << 8);
}

// Takes or drops an open-file-description lock on one byte far past the data, as every
// program sharing the file must.
inline void lockByte(int fd, long long at, bool take) {
    struct flock l {};
    l.l_type = take ? F_WRLCK : F_UNLCK;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    if (::fcntl(fd, take ? F_OFD_SETLKW : F_OFD_SETLK, &l) != 0)
        std::abort();
}
inline constexpr long long kHeaderLock = 0x4000000000000101LL;
inline constexpr long long kTableLock = 0x4000000000000102LL;

// yy/mm/dd of a stored YYYYMMDD (the ROC year modulo 100).
inline void dateKey(const unsigned char* d, char* out) {
    if (d[0] == ' ') {
        std::memcpy(out, "  /  /  ", 8);
        return;
    }
    const int y = (d[0] - '0') * 1000 + (d[1] - '0') * 100 + (d[2] - '0') * 10 + (d[3] - '0');
    const int yy = (y - 1911) % 100;
    out[0] = static_cast<char>('0' + yy / 10);
    out[1] = static_cast<char>('0' + yy % 10);
    out[2] = '/';
    out[3] = static_cast<char>(d[4]);
    out[4] = static_cast<char>(d[5]);
    out[5] = '/';
    out[6] = static_cast<char>(d[6]);
    out[7] = static_cast<char>(d[7]);
}

struct Entry {
    std::array<char, 24> key;
    std::uint32_t n;
};

// One order: its key length and its entries, sorted.
struct Order {
    std::size_t length = 0;
    std::vector<Entry> entries;
};

// The three orders of the catalog's absence: dateclnono (date, class, seat), absence
// (student, date) and dateclnost (date, class, student), the date formatted once a record.
inline void buildOrders(const File& f, std::array<Order, 3>& orders, std::size_t count = 3) {
    orders[0].length = 16;
    orders[1].length = 16;
    orders[2].length = 21;
    for (Order& o : orders)
        o.entries.resize(f.count);
    for (std::uint32_t n = 1; n <= f.count; ++n) {
        const unsigned char* r = f.rec(n);
        char date[8];
        dateKey(r + kDate, date);
        Entry& a = orders[0].entries[n - 1];
        std::memcpy(a.key.data(), date, 8);
        std::memcpy(a.key.data() + 8, r + kClass, 5);
        std::memcpy(a.key.data() + 13, r + kSeat, 3);
        a.n = n;
        Entry& b = orders[1].entries[n - 1];
        std::memcpy(b.key.data(), r + kStudent, 8);
        std::memcpy(b.key.data() + 8, date, 8);
        b.n = n;
        Entry& c = orders[2].entries[n - 1];
        std::memcpy(c.key.data(), date, 8);
        std::memcpy(c.key.data() + 8, r + kClass, 5);
        std::memcpy(c.key.data() + 13, r + kStudent, 8);
        c.n = n;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Order& o = orders[i];
        const std::size_t L = o.length;
        std::sort(o.entries.begin(), o.entries.end(), [L](const Entry& x, const Entry& y) {
            const int c = std::memcmp(x.key.data(), y.key.data(), L);
            return c != 0 ? c < 0 : x.n < y.n;
        });
    }
}

// Counts each student's codes by kind in a walk of the order, skipping deleted records.
inline std::size_t countPerStudent(const File& f, const Order& o) {
    std::unordered_map<std::uint64_t, std::array<std::uint32_t, 8>> perStudent;
    perStudent.reserve(4096);
    std::size_t visited = 0;
    for (const Entry& e : o.entries) {
        const unsigned char* r = f.rec(e.n);
        if (r[0] == '*')
            continue;
        std::uint64_t stno;
        std::memcpy(&stno, r + kStudent, 8);
        auto& counts = perStudent[stno];
        for (int i = 0; i < kCodeCount; ++i) {
            const char k = static_cast<char>(r[kCodes + 2 * i]);
            if (k != ' ')
                ++counts[static_cast<unsigned char>(k) & 7];
        }
        ++visited;
    }
    volatile std::size_t students = perStudent.size();
    (void)students;
    return visited;
}

inline void pwriteAll(int fd, const void* p, std::size_t n, std::uint64_t at) {
    if (::pwrite(fd, p, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n))
        std::abort();
}

// The clean-up: open, dateclnono sorted, one walk of it deleting blank and duplicate records
// and mending the extra slots (13..16: "B?" becomes "A?"), each change one pwrite, one
// fdatasync at the end. Returns the duplicates.
inline std::size_t cleanUp(const std::string& path) {
    File f;
    read(path, f, true);
    std::array<Order, 3> orders;
    buildOrders(f, orders, 1);  // the clean-up needs dateclnono alone
    std::size_t duplicates = 0;
    const Entry* kept = nullptr;
    for (const Entry& e : orders[0].entries) {
        unsigned char* r = f.rec(e.n);
        if (r[0] == '*')
            continue;
        bool blank = true;
        for (int i = 0; i < kCodeCount && blank; ++i)
            blank = r[kCodes + 2 * i] == ' ' && r[kCodes + 2 * i + 1] == ' ';
        const bool keyless = r[kDate] == ' ' || r[kClass] == ' ' || r[kSeat] == ' ';
        const bool duplicate =
            !blank && !keyless && kept != nullptr && std::memcmp(kept->key.data(), e.key.data(), 16) == 0;
        if (blank || keyless || duplicate) {
            r[0] = '*';
            pwriteAll(f.fd, r, 1, f.offsetOf(e.n));
            duplicates += duplicate ? 1 : 0;
            continue;
        }
        kept = &e;
        bool mend = false;
        for (int i = 9; i < kCodeCount; ++i) {
            if (r[kCodes + 2 * i] == 'B') {
                r[kCodes + 2 * i] = 'A';
                mend = true;
            }
        }
        if (mend)
            pwriteAll(f.fd, r, f.recLen, f.offsetOf(e.n));
    }
    if (::fdatasync(f.fd) != 0)
        std::abort();
    return duplicates;
}

// Pack of a table read into f: the live records written to a new file under a temporary
// name, flushed, renamed over the table, the folder flushed, the orders built over the new
// records.
inline void pack(File& f, const std::string& path, const std::string& folder) {
    std::vector<unsigned char> out(f.bytes.begin(), f.bytes.begin() + static_cast<long>(f.header));
    out.reserve(f.bytes.size());
    std::uint32_t live = 0;
    for (std::uint32_t n = 1; n <= f.count; ++n) {
        const unsigned char* r = f.rec(n);
        if (r[0] == '*')
            continue;
        out.insert(out.end(), r, r + f.recLen);
        ++live;
    }
    out.push_back(0x1A);
    out[4] = static_cast<unsigned char>(live);
    out[5] = static_cast<unsigned char>(live >> 8);
    out[6] = static_cast<unsigned char>(live >> 16);
    out[7] = static_cast<unsigned char>(live >> 24);
    const std::string tmp = path + ".hand.tmp";
    const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::abort();
    pwriteAll(fd, out.data(), out.size(), 0);
    if (::fdatasync(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0)
        std::abort();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    (void)::fsync(dir);
    ::close(dir);
    File packed;
    packed.fd = fd;
    packed.bytes = std::move(out);
    packed.header = f.header;
    packed.recLen = f.recLen;
    packed.count = live;
    std::array<Order, 3> orders;
    buildOrders(packed, orders);
}

// A table open for class-day saves: the file read, dateclnono sorted, and the records
// appended since the open in a small sorted side order.
struct SaveTable {
    File f;
    std::array<Order, 3> orders;
    std::vector<Entry> added;

    explicit SaveTable(const std::string& path) {
        read(path, f, true);
        buildOrders(f, orders, 1);  // the save needs dateclnono alone
    }

    // The first record of the 16-byte key, or 0.
    std::uint32_t find(const char* key) const {
        auto less = [](const Entry& e, const char* k) { return std::memcmp(e.key.data(), k, 16) < 0; };
        auto it = std::lower_bound(orders[0].entries.begin(), orders[0].entries.end(), key, less);
        if (it != orders[0].entries.end() && std::memcmp(it->key.data(), key, 16) == 0)
            return it->n;
        auto a = std::lower_bound(added.begin(), added.end(), key, less);
        if (a != added.end() && std::memcmp(a->key.data(), key, 16) == 0)
            return a->n;
        return 0;
    }

    // One class-day: under one lock on the table, the header read for other
    // workstations' appends, then for each seat its record found and its first code
    // rewritten, or a record appended (record first, then the count).
    void saveClassDay(const char* date8, const char* dayKey, const char* cls, const char* code,
                      int seats) {
        lockByte(f.fd, kTableLock, true);
        unsigned char head[32];
        if (::pread(f.fd, head, sizeof head, 0) != 32)
            std::abort();
        for (int seat = 1; seat <= seats; ++seat) {
            char key[16];
            std::memcpy(key, dayKey, 8);
            std::memcpy(key + 8, cls, 5);
            key[13] = static_cast<char>('0' + seat / 10);
            key[14] = static_cast<char>('0' + seat % 10);
            key[15] = ' ';
            std::uint32_t n = find(key);
            if (n != 0) {
                unsigned char* r = f.rec(n);
                std::memcpy(r + kCodes, code, 2);
                pwriteAll(f.fd, r, f.recLen, f.offsetOf(n));
                continue;
            }
            lockByte(f.fd, kHeaderLock, true);
            n = ++f.count;
            f.bytes.resize(f.header + n * f.recLen);
            unsigned char* r = f.rec(n);
            std::memset(r, ' ', f.recLen);
            std::memcpy(r + kDate, date8, 8);
            std::memcpy(r + kClass, cls, 5);
            std::memcpy(r + kSeat, key + 13, 3);
            std::memcpy(r + kCodes, code, 2);
            pwriteAll(f.fd, r, f.recLen, f.offsetOf(n));
            unsigned char c[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                  static_cast<unsigned char>(n >> 16),
                                  static_cast<unsigned char>(n >> 24)};
            pwriteAll(f.fd, c, 4, 4);
            lockByte(f.fd, kHeaderLock, false);
            Entry e;
            std::memcpy(e.key.data(), key, 16);
            e.n = n;
            added.insert(std::upper_bound(added.begin(), added.end(), e,
                                          [](const Entry& x, const Entry& y) {
                                              return std::memcmp(x.key.data(), y.key.data(), 16) < 0;
                                          }),
                         e);
        }
        lockByte(f.fd, kTableLock, false);
    }
};

}  // namespace lumhold::bench::hand

namespace lumhold::bench::hand {

// Puts entry e into its place in a sorted order (a plain vector insert).
inline void insertSorted(Order& o, const Entry& e) {
    const std::size_t L = o.length;
    auto at = std::upper_bound(o.entries.begin(), o.entries.end(), e,
                               [L](const Entry& x, const Entry& y) {
                                   const int c = std::memcmp(x.key.data(), y.key.data(), L);
                                   return c != 0 ? c < 0 : x.n < y.n;
                               });
    o.entries.insert(at, e);
}

// The three keys of record n.
inline std::array<Entry, 3> keysOf(const File& f, std::uint32_t n) {
    const unsigned char* r = f.rec(n);
    char date[8];
    dateKey(r + kDate, date);
    std::array<Entry, 3> k{};
    std::memcpy(k[0].key.data(), date, 8);
    std::memcpy(k[0].key.data() + 8, r + kClass, 5);
    std::memcpy(k[0].key.data() + 13, r + kSeat, 3);
    std::memcpy(k[1].key.data(), r + kStudent, 8);
    std::memcpy(k[1].key.data() + 8, date, 8);
    std::memcpy(k[2].key.data(), date, 8);
    std::memcpy(k[2].key.data() + 8, r + kClass, 5);
    std::memcpy(k[2].key.data() + 13, r + kStudent, 8);
    for (Entry& e : k)
        e.n = n;
    return k;
}

// Catching up with another workstation: the header read; when records were appended,
// they are read and put into the three orders; when one record was rewritten (named by
// the header's change stamp), it is read again and moved in the orders.
struct Watcher {
    File f;
    std::array<Order, 3> orders;

    explicit Watcher(const std::string& path) {
        read(path, f);
        buildOrders(f, orders);
    }
    void catchUp(std::uint32_t rewritten) {
        unsigned char head[32];
        if (::pread(f.fd, head, sizeof head, 0) != 32)
            std::abort();
        const std::uint32_t count = le32(head + 4);
        if (rewritten != 0) {
            std::array<Entry, 3> old = keysOf(f, rewritten);
            if (::pread(f.fd, f.rec(rewritten), f.recLen,
                        static_cast<off_t>(f.offsetOf(rewritten))) != static_cast<ssize_t>(f.recLen))
                std::abort();
            std::array<Entry, 3> now = keysOf(f, rewritten);
            for (std::size_t i = 0; i < 3; ++i) {
                Order& o = orders[i];
                const std::size_t L = o.length;
                auto at = std::lower_bound(o.entries.begin(), o.entries.end(), old[i],
                                           [L](const Entry& x, const Entry& y) {
                                               const int c = std::memcmp(x.key.data(), y.key.data(), L);
                                               return c != 0 ? c < 0 : x.n < y.n;
                                           });
                o.entries.erase(at);
                insertSorted(o, now[i]);
            }
        }
        if (count > f.count) {
            const std::uint32_t from = f.count + 1;
            f.bytes.resize(f.header + std::size_t(count) * f.recLen);
            const std::size_t bytes = std::size_t(count - f.count) * f.recLen;
            if (::pread(f.fd, f.rec(from), bytes, static_cast<off_t>(f.offsetOf(from))) !=
                static_cast<ssize_t>(bytes))
                std::abort();
            f.count = count;
            for (std::uint32_t n = from; n <= count; ++n) {
                const std::array<Entry, 3> k = keysOf(f, n);
                for (std::size_t i = 0; i < 3; ++i)
                    insertSorted(orders[i], k[i]);
            }
        }
    }
};

}  // namespace lumhold::bench::hand
