#pragma once

#include <QByteArray>

#include <taglib/tfilestream.h>

#include <unistd.h>

namespace kiro {

// A TagLib stream on a descriptor the caller opened, named by the file's name: TagLib
// picks a reader by the name's extension before it looks at the content. The stream
// takes the descriptor over and closes it.
class NamedStream final : public TagLib::FileStream {
public:
    NamedStream(int descriptor, const QByteArray &name)
        : TagLib::FileStream(descriptor, true), m_name(name)
    {
    }
    TagLib::FileName name() const override { return m_name.constData(); }

private:
    QByteArray m_name;
};

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A descriptor of its own for TagLib's stream, when `descriptor` is open on a regular
// file; -1 for anything else (a FIFO, a device or a socket put in a file's place is never
// read). What is open is what is checked: the name may point elsewhere by now.
int regularFileCopy(int descriptor);

// Opens the file named `name` read-only and without waiting: without O_NONBLOCK, opening
// a FIFO waits for a writer that may never come. -1 when it cannot be opened.
int openForReading(const QByteArray &name);

} // namespace kiro
