/*
 * Opens files and duplicates regular files' descriptors, all close-on-exec.
 */
#include "outside/tags/namedstream.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kiro {

int regularFileCopy(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    // The duplicate shares its file offset with the original.
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

int openForReading(const QByteArray &name)
{
    return ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

} // namespace kiro
