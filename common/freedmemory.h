#pragma once

// Header-only: the player calls it after work that leaves much memory free at once.

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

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

} // namespace tonvella
