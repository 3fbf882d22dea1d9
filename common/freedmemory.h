#pragma once

// Header-only: the player calls it after work that leaves much memory free at once.

#include <cstddef>
#include <cstdint>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

namespace tonvella {

// Hands the free pages of every thread's heap back to the system. The C library keeps
// freed memory for later allocations, and a thread's heap may keep tens of megabytes
// for a few kilobytes still in use: after a large piece of work (a scan of a whole list,
// a list emptied) the player would otherwise stay as large as at its busiest moment.
// Takes a few milliseconds on a large heap, during which other threads' allocations
// wait: never call it per item. Does nothing where the C library has no such call.
inline void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Gives the whole pages inside [data, data + size) back to the system, which hands them
// over again zeroed if they are touched: for a large array whose tail its owner no longer
// reads, without moving what it still does.
inline void releasePages(void *data, std::size_t size)
{
#ifdef MADV_DONTNEED
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~std::uintptr_t(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~std::uintptr_t(page - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace tonvella
