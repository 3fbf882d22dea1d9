#pragma once

// Header-only: for threads that work ahead of need.

#include <sys/resource.h>
#include <unistd.h>

namespace tonvella {

// Lowers the calling thread to a nice value of 10 for the rest of its life, so that work
// done ahead of need (a walk before anyone asks for it, a sort's preparation) yields to
// the program's start and to its window, on a machine of two cores too. An unprivileged
// thread cannot raise it again.
inline void lowerThisThreadsPriority()
{
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
}

} // namespace tonvella
