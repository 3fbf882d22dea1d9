#pragma once

// Header-only and shared by kv and the player's list reader, which read only regular
// files: a device may never end, and a pipe may block the open for good.

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvella {

// Opens the regular file at `path` (a link followed) for reading, filling `st` with what
// the opened descriptor is. Answers the descriptor, to be closed by the caller, or -1
// with errno set: the open's own errno, EISDIR for a folder, ENXIO for a device, pipe
// or socket. Anything but a regular file is refused before it is opened, where opening
// could block or act on a device, and again on the opened descriptor in case the path
// changed in between; O_NONBLOCK keeps a pipe that took the file's place from blocking
// the open meanwhile. Never blocks.
inline int openRegularFile(const char *path, struct stat &st)
{
    const auto refuse = [](const struct stat &s) { return S_ISDIR(s.st_mode) ? EISDIR : S_ISREG(s.st_mode) ? 0 : ENXIO; };
    if (::stat(path, &st) != 0)
        return -1;
    if (const int err = refuse(st)) {
        errno = err;
        return -1;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    int err = ::fstat(fd, &st) == 0 ? refuse(st) : errno;
    if (err == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        err = errno;
    if (err != 0) {
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// Closes a descriptor when it goes out of scope.
class OpenFile
{
public:
    explicit OpenFile(int fd)
        : m_fd(fd)
    {
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace tonvella
