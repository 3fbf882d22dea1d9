#pragma once

// Header-only and shared by kv and the file saving core.

#include <cerrno>
#include <unistd.h>

namespace tonvella {

// Owns an open file descriptor (or -1) and closes it when it goes, unless closed before.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    // The descriptor, -1 when none or closed.
    int get() const { return m_fd; }
    // Closes now; answers 0, or the errno of a failed close (which may report a write
    // that the file system delayed). Leaves -1 behind either way.
    int close()
    {
        if (m_fd < 0)
            return 0;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

} // namespace tonvella
