#pragma once

// Header-only and shared by kv and the player, which fill arrays of many megabytes at once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace tonvella {

// Large arrays that are filled at once (a loaded file, the index of a full table) are
// asked to use huge pages where the system offers them on request: filling a few
// megabytes then takes a handful of page faults instead of thousands.
class HugePages
{
public:
    static constexpr std::size_t kSize = std::size_t(2) << 20;

    // Advises the whole huge pages that lie inside [data, data + size); harmless where
    // the system has no such pages.
    static void advise(void *data, std::size_t size)
    {
#ifdef MADV_HUGEPAGE
        const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kSize - 1) & ~std::uintptr_t(kSize - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~std::uintptr_t(kSize - 1);
        if (end > begin)
            (void)::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
        (void)data;
        (void)size;
#endif
    }

    // Advises the room reserved in `array`; call before filling it.
    template<typename T, typename Allocator>
    static void advise(std::vector<T, Allocator> &array)
    {
        advise(array.data(), array.capacity() * sizeof(T));
    }
};

// A std::allocator that puts arrays of at least one huge page on huge-page bounds and
// advises them.
template<typename T>
class HugePageAllocator
{
public:
    using value_type = T;

    HugePageAllocator() = default;
    template<typename U>
    HugePageAllocator(const HugePageAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < HugePages::kSize)
            return static_cast<T *>(::operator new(bytes));
        const std::size_t rounded = (bytes + HugePages::kSize - 1) & ~(HugePages::kSize - 1);
        void *p = std::aligned_alloc(HugePages::kSize, rounded);
        if (!p)
            throw std::bad_alloc();
        HugePages::advise(p, rounded);
        return static_cast<T *>(p);
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < HugePages::kSize)
            ::operator delete(p);
        else
            std::free(p);
    }

    template<typename U>
    bool operator==(const HugePageAllocator<U> &) const noexcept
    {
        return true;
    }
};

} // namespace tonvella
