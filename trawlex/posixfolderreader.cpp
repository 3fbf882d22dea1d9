#include "posixfolderreader.h"

#include "common/pseudofilesystems.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace trawlex {

namespace {

struct DirCloser {
    void operator()(DIR *dir) const noexcept { ::closedir(dir); }
};

bool isDotOrDotDot(const char *name) noexcept
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A name of digits only: in the process file system, one process's folder.
bool isProcessFolderName(const char *name) noexcept
{
    if (*name == '\0')
        return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

bool isProcessFileSystem(int fd) noexcept
{
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == PROC_SUPER_MAGIC;
}

using DirPtr = std::unique_ptr<DIR, DirCloser>;

// Opens the folder at `path` into `dir` and stats it into `self`. Returns 0, or the
// errno of the step that failed (ENOENT for an empty path).
int openFolder(const QString &path, DirPtr &dir, struct stat &self)
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray native = QFile::encodeName(path);
    // opendir rather than open and fdopendir: one system call less per folder.
    dir.reset(::opendir(native.constData()));
    if (!dir)
        return errno;
    if (::fstat(::dirfd(dir.get()), &self) != 0)
        return errno;
    return 0;
}

// The walk's inner loop: files every entry of `dir` that is a folder or a regular file
// (through a link, unless `found` is on a pseudo file system) into `found`, by kind and
// by whether its name decodes. Returns 0, or the errno of a failed read (ECANCELED once
// `stop` is requested), `found` then partly filled.
int readEntries(DIR *dir, FolderListing &found, const std::stop_token &stop)
{
    const int fd = ::dirfd(dir);
    // A pseudo file system's links lead anywhere (/proc/N/root is the whole file system
    // as process N sees it) and the process folders hold one such tree per process:
    // neither is followed.
    const bool followLinks = !found.pseudoFileSystem;
    const bool skipProcesses = found.pseudoFileSystem && isProcessFileSystem(fd);
    for (;;) {
        if (stop.stop_requested())
            return ECANCELED;
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                return errno;
            break;
        }
        if (isDotOrDotDot(entry->d_name))
            continue;
        unsigned char type = entry->d_type;
        if (!followLinks && type == DT_UNKNOWN) {
            struct stat own {};
            if (::fstatat(fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISLNK(own.st_mode) ? DT_LNK : S_ISDIR(own.st_mode) ? DT_DIR : S_ISREG(own.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (!followLinks && type == DT_LNK)
            continue;
        if (skipProcesses && type == DT_DIR && isProcessFolderName(entry->d_name))
            continue;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat target {};
            if (::fstatat(fd, entry->d_name, &target, 0) != 0)
                continue;
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type != DT_DIR && type != DT_REG)
            continue;
        QString name = QFile::decodeName(entry->d_name);
        // Every invalid sequence decodes to U+FFFD, which a valid name holds only rarely.
        const bool decodable = !name.contains(QChar(0xFFFD)) || QFile::encodeName(name) == entry->d_name;
        if (type == DT_DIR)
            (decodable ? found.folders : found.undecodableFolders).append(std::move(name));
        else
            (decodable ? found.files : found.undecodableFiles).append(std::move(name));
    }
    return 0;
}

} // namespace

bool PosixFolderReader::isPseudoFileSystem(int fd, quint64 device)
{
    {
        const std::lock_guard lock(m_pseudoMutex);
        const auto known = m_pseudoByDevice.find(device);
        if (known != m_pseudoByDevice.end())
            return known->second;
    }

    bool pseudo = false;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) == 0) {
        const auto magic = static_cast<unsigned long>(fs.f_type);
        pseudo = magic == TMPFS_MAGIC ? tonvella::isDevtmpfsDevice(dev_t(device)) : tonvella::isPseudoFileSystemMagic(magic);
    }
    // Two threads meeting a new file system together both ask; they get the same answer.
    const std::lock_guard lock(m_pseudoMutex);
    m_pseudoByDevice.emplace(device, pseudo);
    return pseudo;
}

int PosixFolderReader::readFolder(const QString &path, FolderListing &listing)
{
    return readFolderUnlessStopped(path, listing, {});
}

int PosixFolderReader::readFolderUnlessStopped(const QString &path, FolderListing &listing,
                                               const std::stop_token &stop)
{
    if (stop.stop_requested())
        return ECANCELED;
    DirPtr dir;
    struct stat self {};
    if (const int error = openFolder(path, dir, self))
        return error;
    FolderListing found;
    found.id = {quint64(self.st_dev), quint64(self.st_ino)};
    found.pseudoFileSystem = isPseudoFileSystem(::dirfd(dir.get()), quint64(self.st_dev));
    if (const int error = readEntries(dir.get(), found, stop))
        return error;
    listing = std::move(found);
    return 0;
}

} // namespace trawlex
