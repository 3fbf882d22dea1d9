#include "kv/filereader.h"

#include "common/hugepages.h"
#include "common/regularfile.h"
#include "kv/error.h"
#include "kv/fileerrors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Room for a file of unknown outcome: a file refused near its start never costs more.
constexpr qsizetype kFirstRoom = qsizetype(64) << 20;

Error tooLarge()
{
    return Error(Error::OutOfMemory);
}

// A device, pipe or socket fails as ENXIO and a folder as EISDIR: both 75.
int openRegularFile(const QByteArray &path, struct stat &st)
{
    const int fd = tonvella::openRegularFile(path.constData(), st);
    if (fd < 0)
        throw fileerrors::openError(errno, path);
    return fd;
}

// Reads up to `count` bytes, retrying when interrupted.
qsizetype readSome(int fd, char *into, qsizetype count)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, std::size_t(count));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            throw fileerrors::fromErrno(errno);
    }
}

// Reads the rest of the file up to `left` bytes without keeping it, only for its failure.
void readThrough(int fd, qint64 left)
{
    char scratch[65536];
    while (left > 0) {
        const qsizetype n = readSome(fd, scratch, qsizetype(std::min<qint64>(left, sizeof scratch)));
        if (n == 0)
            return;
        left -= n;
    }
}

QByteArray readOpened(int fd, const struct stat &st, const FileReader::Inspect &inspect, qint64 limit)
{
    if (st.st_size > limit)
        throw tooLarge();
    // Sized from the file, up to a first bound, and grown as it comes in: a file that
    // reports no size (as under /proc) or grows is read all the same.
    QByteArray bytes(qsizetype(std::min<qint64>(qint64(st.st_size) + 1, kFirstRoom)), Qt::Uninitialized);
    tonvella::HugePages::advise(bytes.data(), std::size_t(bytes.size()));
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, limit + 1)));
            tonvella::HugePages::advise(bytes.data(), std::size_t(bytes.size()));
        }
        const qsizetype n = readSome(fd, bytes.data() + filled, std::min(bytes.size() - filled, FileReader::kPieceSize));
        if (n == 0)
            break;
        filled += n;
        if (filled > limit)
            throw tooLarge();
        if (inspect) {
            try {
                inspect(QByteArrayView(bytes.constData(), filled), false);
            } catch (...) {
                readThrough(fd, qint64(st.st_size) - filled);
                throw;
            }
        }
    }
    bytes.truncate(filled);
    if (inspect)
        inspect(bytes, true);
    return bytes;
}

} // namespace

QByteArray FileReader::read(const QString &fileName, const Inspect &inspect, qint64 limit)
{
    try {
        const QByteArray path = fileerrors::encodedPath(fileName);
        struct stat st {};
        const tonvella::OpenFile fd(openRegularFile(path, st));
        return readOpened(fd.get(), st, inspect, limit);
    } catch (const std::bad_alloc &) {
        throw tooLarge();
    }
}

} // namespace kv
