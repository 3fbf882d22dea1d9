#include "logic/listfiles/atomicfile.h"

#include "common/fileerror.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kiro {

namespace {

AtomicFile::Failure fromErrno(int err)
{
    // A missing folder is reported as the path it is, not as the missing file.
    if (err == ENOENT)
        err = ENOTDIR;
    const tonvella::FileError error = tonvella::fileErrorFromErrno(err);
    return {error.number, QString::fromLatin1(error.description)};
}

// Closes the descriptor and removes the unfinished file, when there is one, unless released.
class TemporaryFile {
public:
    TemporaryFile(int fd, QByteArray path) : m_fd(fd), m_path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }
    void release() { m_path.clear(); }

private:
    int m_fd;
    QByteArray m_path;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Truncates the file and writes the bytes into it, waiting until they are on disk. A
// device or pipe is only written: it cannot be synced, and a pipe nobody reads fails at
// once (ENXIO) rather than holding the program up.
std::optional<AtomicFile::Failure> writeInPlace(const QByteArray &path, const QByteArray &bytes, bool regular)
{
    const int flags = regular ? O_WRONLY | O_TRUNC | O_CLOEXEC : O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    TemporaryFile file(::open(path.constData(), flags), QByteArray());
    if (file.fd() < 0)
        return fromErrno(errno);
    if (!regular && ::fcntl(file.fd(), F_SETFL, O_WRONLY) != 0)
        return fromErrno(errno);
    if (!writeAll(file.fd(), bytes) || (regular && ::fsync(file.fd()) != 0) || file.close() != 0)
        return fromErrno(errno);
    return std::nullopt;
}

} // namespace

std::optional<AtomicFile::Failure> AtomicFile::replace(const QString &fileName, const QByteArray &bytes)
{
    QByteArray target = QFile::encodeName(fileName);
    if (target.isEmpty() || target.contains('\0'))
        return Failure{52, QStringLiteral("Bad file name or number")};

    struct stat existing {};
    bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fromErrno(EISDIR);
    struct stat link {};
    if (::lstat(target.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Replace the file the link names, and keep the link.
        if (char *resolved = ::realpath(target.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
        } else if (!exists) {
            char buffer[PATH_MAX];
            const ssize_t size = ::readlink(target.constData(), buffer, sizeof buffer);
            if (size > 0) {
                const QByteArray linked(buffer, size);
                const qsizetype slash = target.lastIndexOf('/');
                target = linked.startsWith('/') || slash < 0 ? linked : target.left(slash + 1) + linked;
            }
        }
    }

    // Renaming over a device or a pipe would put a plain file in its place (as root,
    // saving to /dev/null would replace it): those are written as they are.
    if (exists && !S_ISREG(existing.st_mode))
        return writeInPlace(target, bytes, false);

    // The rename needs only the folder's permission; a list the caller may not write stays
    // protected, as it would be when written in place.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return fromErrno(errno);

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    // The unfinished file's name adds a dot, a random part and a suffix: cut from a long
    // name, so that a name as long as the file system allows can still be saved.
    const QByteArray name = target.mid(slash + 1).left(NAME_MAX - 24);
    int fd = -1;
    QByteArray temporaryPath;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporaryPath = folder + '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36)
            + ".tmp";
        fd = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            // The atomic way needs a folder that takes new files. Whoever may write the
            // list but not its folder expects the save to work, as writing it in place
            // would; a failure part-way through then leaves the list cut short.
            if ((errno == EACCES || errno == EPERM) && exists)
                return writeInPlace(target, bytes, true);
            return fromErrno(errno);
        }
    }
    if (fd < 0)
        return fromErrno(EEXIST);
    TemporaryFile temporary(fd, temporaryPath);

    if (exists)
        ::fchmod(temporary.fd(), existing.st_mode & 07777);
    if (!writeAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0)
        return fromErrno(errno);
    if (temporary.close() != 0)
        return fromErrno(errno);
    if (::rename(temporary.path().constData(), target.constData()) != 0)
        return fromErrno(errno);
    temporary.release();
    return std::nullopt;
}

} // namespace kiro
