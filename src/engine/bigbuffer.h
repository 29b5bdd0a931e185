// The allocator of the engine's large in-memory arrays: a table's records, its tags'
// keys and the sort buffers of a tag build (tens of megabytes for a large school's
// attendance table). A large array gets memory of its own from the system, marked for
// huge pages, so filling it faults in one page of 2 MB where 512 pages of 4 KB would each
// cost a fault (at a table open that was a third of the time). Small arrays come from the
// usual heap.
//
// Elements are default-initialised, not zeroed: a vector resized with this allocator
// holds unset bytes until they are written (fresh system memory is zero anyway). Every
// user writes what it resizes before reading it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumhold::engine {

template <typename T>
class BigBufferAllocator {
  public:
    using value_type = T;

    BigBufferAllocator() = default;
    template <typename U>
    BigBufferAllocator(const BigBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            return std::allocator<T>().allocate(n);
        void* p = ::mmap(nullptr, rounded(bytes), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        (void)::madvise(p, rounded(bytes), MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            std::allocator<T>().deallocate(p, n);
        else
            (void)::munmap(p, rounded(bytes));
    }

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }

    template <typename U>
    bool operator==(const BigBufferAllocator<U>&) const noexcept {
        return true;
    }

  private:
    static constexpr std::size_t kLarge = std::size_t{4} << 20;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static std::size_t rounded(std::size_t bytes) {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
};

template <typename T>
using BigVector = std::vector<T, BigBufferAllocator<T>>;

}  // namespace lumhold::engine
