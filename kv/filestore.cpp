#include "kv/filestore.h"

#include "common/atomicreplace.h"
#include "common/filedescriptor.h"
#include "common/fileerror.h"
#include "kv/error.h"
#include "common/hugepages.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

using tonvella::FileDescriptor;

Error errorFromErrno(int err)
{
    const tonvella::FileError fe = tonvella::fileErrorFromErrno(err);
    return Error(fe.number, QString::fromLatin1(fe.description));
}

// The numbers and texts live in the shared errno table; these two have no errno of
// their own, so they are reached through the errno that maps to them.
Error pathNotFound()
{
    return errorFromErrno(ENOTDIR);
}

Error badFileName()
{
    return errorFromErrno(EINVAL);
}

QByteArray encodedPath(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QChar(0)))
        throw badFileName();
    return QFile::encodeName(fileName);
}

bool isFolder(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// POSIX answers ENOENT for a missing folder as for a missing file; the two are told
// apart so that a wrong folder reads as "Path not found".
Error openError(int err, const QByteArray &path)
{
    if (err == ENOENT && !isFolder(folderOf(path)))
        return pathNotFound();
    return errorFromErrno(err);
}

// Reads the rest of the file without keeping it, only for its failure.
void readThrough(int fd)
{
    QByteArray scratch(65536, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, scratch.data(), std::size_t(scratch.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw errorFromErrno(errno);
        }
        if (n == 0)
            return;
    }
}

} // namespace

QByteArray FileStore::read(const QString &fileName, const Inspect &inspect)
{
    const QByteArray path = encodedPath(fileName);
    FileDescriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw openError(errno, path);

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw errorFromErrno(errno);
    if (S_ISDIR(st.st_mode))
        throw errorFromErrno(EISDIR);

    // Read straight into the result, sized from the file and grown if it grows.
    QByteArray bytes(S_ISREG(st.st_mode) ? qsizetype(st.st_size) + 1 : 65536, Qt::Uninitialized);
    tonvella::HugePages::advise(bytes.data(), std::size_t(bytes.size()));
    // Only a regular file is read through after a refusal: a device may never end.
    const bool inPieces = inspect && S_ISREG(st.st_mode);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2);
            tonvella::HugePages::advise(bytes.data(), std::size_t(bytes.size()));
        }
        const qsizetype room = bytes.size() - filled;
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, std::size_t(inPieces ? std::min(room, kPieceSize) : room));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw errorFromErrno(errno);
        }
        if (n == 0)
            break;
        filled += n;
        if (inPieces) {
            try {
                inspect(QByteArrayView(bytes.constData(), filled), false);
            } catch (...) {
                readThrough(fd.get());
                throw;
            }
        }
    }
    bytes.truncate(filled);
    if (inspect)
        inspect(bytes, true);
    return bytes;
}

void FileStore::replace(const QString &fileName, const QByteArray &bytes)
{
    const QByteArray path = encodedPath(fileName);
    if (const int err = tonvella::AtomicReplace::replace(std::string_view(path.constData(), std::size_t(path.size())),
                                                         std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        throw errorFromErrno(err);
}

} // namespace kv
