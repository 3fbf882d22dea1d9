#include "kv/filestore.h"

#include "common/fileerror.h"
#include "kv/error.h"
#include "common/hugepages.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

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

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    // Closes now and answers the errno of a failed close, 0 on success.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Removes the new file unless the rename has taken it over.
class TemporaryName
{
public:
    explicit TemporaryName(QByteArray path)
        : m_path(std::move(path))
    {
    }
    ~TemporaryName()
    {
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;

    const QByteArray &path() const { return m_path; }
    void release() { m_path.clear(); }

private:
    QByteArray m_path;
};

// The file that a save replaces: a link's final target rather than the link itself,
// so that saving through a link keeps the link.
QByteArray saveTarget(const QByteArray &path)
{
    QByteArray target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(target.constData(), link.data(), std::size_t(link.size()));
        if (n < 0)
            return target;
        link.truncate(n);
        target = link.startsWith('/') ? link : folderOf(target) + '/' + link;
    }
    return target;
}

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw errorFromErrno(errno);
        }
        data += n;
        left -= n;
    }
}

// Truncates the file at path and writes bytes into it; with sync, waits until they are
// on disk.
void writeInPlace(const QByteArray &path, const QByteArray &bytes, bool sync)
{
    FileDescriptor fd(::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0)
        throw errorFromErrno(errno);
    writeAll(fd.get(), bytes);
    if (sync && ::fsync(fd.get()) != 0 && errno != EINVAL)
        throw errorFromErrno(errno);
    if (const int err = fd.close())
        throw errorFromErrno(err);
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
    const QByteArray target = saveTarget(encodedPath(fileName));
    const QByteArray folder = folderOf(target);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw errorFromErrno(EISDIR);
    // A device or pipe is written in place: there is no file to replace.
    if (exists && !S_ISREG(old.st_mode)) {
        writeInPlace(target, bytes, false);
        return;
    }
    // The rename needs only the folder's permission; a file the caller may not write
    // stays protected as it would be when written in place.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        throw errorFromErrno(errno);

    int fdNumber = -1;
    QByteArray temporaryPath;
    for (int attempt = 0; attempt < 100 && fdNumber < 0; ++attempt) {
        temporaryPath = folder + "/.kv-save-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fdNumber = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fdNumber < 0 && errno != EEXIST) {
            const int err = errno;
            // The atomic way needs a folder that takes new files. Whoever may write the
            // file but not its folder expects the save to work, as writing it in place
            // would; a failure part-way through then leaves the file cut short.
            if (exists && (err == EACCES || err == EPERM)) {
                writeInPlace(target, bytes, true);
                return;
            }
            // With O_CREAT, ENOENT can only mean the folder is missing.
            throw err == ENOENT ? pathNotFound() : errorFromErrno(err);
        }
    }
    if (fdNumber < 0)
        throw errorFromErrno(EEXIST);

    FileDescriptor fd(fdNumber);
    TemporaryName temporary(temporaryPath);
    if (exists) {
        // Best effort: a file saved again keeps its permissions and, where allowed,
        // its owner.
        (void)::fchmod(fd.get(), old.st_mode & 07777);
        if (::geteuid() == 0)
            (void)::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    writeAll(fd.get(), bytes);
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        throw errorFromErrno(errno);
    if (const int err = fd.close())
        throw errorFromErrno(err);
    if (::rename(temporary.path().constData(), target.constData()) != 0)
        throw errorFromErrno(errno);
    temporary.release();

    // Makes the rename itself durable; the save has already succeeded either way.
    FileDescriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
}

} // namespace kv
