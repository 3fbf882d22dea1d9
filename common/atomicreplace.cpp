#include "common/atomicreplace.h"

#include "common/filedescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <cstdint>
#include <memory>
#include <string>

namespace tonvella {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;
// Room kept in a name for the unfinished file's additions: a dot before the target's name,
// the mark, a process id of up to 7 digits, a dash and up to 13 random characters.
constexpr std::size_t kTemporaryRoom = 32;

// The unfinished file of a save: closed, and removed unless the rename took it over.
class UnfinishedFile {
public:
    UnfinishedFile(int fd, std::string path) : m_file(fd), m_path(std::move(path)) {}
    ~UnfinishedFile()
    {
        m_file.close();
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    UnfinishedFile(const UnfinishedFile &) = delete;
    UnfinishedFile &operator=(const UnfinishedFile &) = delete;

    int fd() const { return m_file.get(); }
    const std::string &path() const { return m_path; }
    int close() { return m_file.close(); }
    void release() { m_path.clear(); }

private:
    FileDescriptor m_file;
    std::string m_path;
};

// Where a save lands: never a link.
struct SaveTarget {
    std::string path;
    std::string folder; // "." for a bare name
    std::string name;
    bool exists = false;
    struct stat status {};
};

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save past RLIMIT_FSIZE must fail as a full disk does; by default the kernel ends the
// process instead. A host that set its own disposition keeps it: write() still answers
// EFBIG once its handler returns.
void ignoreFileSizeSignal()
{
    static const bool ignored = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
            || current.sa_handler != SIG_DFL)
            return false;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }();
    (void)ignored;
}

// The kernel's protected-links rule, which a path resolved by hand would bypass: in a
// folder anyone may write but only owners may delete from, another user could have
// planted the link to turn this save against a file of ours. Answers 0 or EACCES.
int mayFollow(const std::string &folder, const struct stat &link)
{
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0)
        return errno;
    const bool sticky = (shared.st_mode & S_ISVTX) && (shared.st_mode & S_IWOTH);
    if (!sticky || link.st_uid == ::geteuid() || link.st_uid == shared.st_uid)
        return 0;
    return EACCES;
}

// Follows links from `path` one at a time to the file a save replaces, filling `target`.
// The link itself is opened, never what it names, so its owner and text are of the same
// link. Answers 0, or the errno that stops the save.
int resolveTarget(std::string path, SaveTarget &target)
{
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        FileDescriptor node(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (node.get() < 0 && errno != ENOENT)
            return errno;
        if (node.get() >= 0 && ::fstat(node.get(), &status) != 0)
            return errno;
        if (node.get() < 0 || !S_ISLNK(status.st_mode)) {
            target = SaveTarget{path, folderOf(path), nameOf(path), node.get() >= 0, status};
            return 0;
        }
        if (hop == kMaxLinkHops)
            break;
        const std::string folder = folderOf(path);
        if (const int refused = mayFollow(folder, status))
            return refused;
        std::string text(PATH_MAX, '\0');
        const ssize_t size = ::readlinkat(node.get(), "", text.data(), text.size());
        if (size < 0)
            return errno;
        text.resize(std::size_t(size));
        path = !text.empty() && text.front() == '/' ? text : folder + '/' + text;
    }
    return ELOOP;
}

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

// Waits until the file's content is on disk. A file system that cannot sync this file
// (EINVAL) has nothing to wait for; that is not a failed save.
int syncFile(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// Makes a finished rename itself durable; the save has succeeded either way.
void syncFolder(const std::string &folder)
{
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
}

// Writes the target as it is: a regular file is cut to nothing first and synced after; a
// device or a pipe is opened without waiting for a reader (a pipe nobody reads fails with
// ENXIO) and then written normally. Answers 0 or the errno.
int writeInPlace(const SaveTarget &target, std::string_view bytes)
{
    const bool regular = S_ISREG(target.status.st_mode);
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (regular ? O_TRUNC : O_NONBLOCK);
    FileDescriptor file(::open(target.path.c_str(), flags));
    if (file.get() < 0)
        return errno;
    if (!regular) {
        const int current = ::fcntl(file.get(), F_GETFL);
        if (current < 0 || ::fcntl(file.get(), F_SETFL, current & ~O_NONBLOCK) != 0)
            return errno;
    }
    if (const int failed = writeAll(file.get(), bytes))
        return failed;
    if (regular) {
        if (const int failed = syncFile(file.get()))
            return failed;
    }
    return file.close();
}

// The start of every unfinished file's name for `name`, cut from a long name so that a
// name as long as the file system allows can still be saved.
std::string temporaryStem(const std::string &name)
{
    return '.' + name.substr(0, NAME_MAX - kTemporaryRoom) + std::string(AtomicReplace::kTemporaryMark);
}

// The process that owns an unfinished file, from what follows its stem ("PID-RANDOM");
// 0 when the rest is not of that form.
pid_t ownerProcess(std::string_view rest)
{
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == rest.size())
        return 0;
    pid_t pid = 0;
    for (const char digit : rest.substr(0, dash)) {
        if (digit < '0' || digit > '9')
            return 0;
        pid = pid * 10 + (digit - '0');
    }
    for (const char c : rest.substr(dash + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return 0;
    }
    return pid;
}

bool processGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes what a save of the same target left when its process was killed part-way:
// unfinished files of this user whose process no longer exists. Best effort; nothing
// else in the folder is touched.
void removeStaleTemporaries(const SaveTarget &target)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(target.folder.c_str()), &::closedir);
    if (!dir)
        return;
    const std::string stem = temporaryStem(target.name);
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(stem))
            continue;
        const pid_t owner = ownerProcess(name.substr(stem.size()));
        if (owner <= 0 || owner == ::getpid() || !processGone(owner))
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            (void)::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

std::string randomPart()
{
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != ssize_t(sizeof value))
        value = counter.fetch_add(1) ^ std::uint64_t(::time(nullptr));
    std::string text;
    do {
        text += "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
        value /= 36;
    } while (value != 0);
    return text;
}

// Creates the unfinished file beside the target, its path into `path`. Answers the open
// descriptor, or -errno.
int createTemporary(const SaveTarget &target, std::string &path)
{
    const std::string start = target.folder + '/' + temporaryStem(target.name) + std::to_string(::getpid()) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = start + randomPart();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -errno;
    }
    return -EEXIST;
}

// A file saved again stays as it was set up: its permission bits always, its owner and
// group where allowed (as root). Best effort. The owner goes first: a change of owner
// clears the set-id bits that the mode then restores.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    if (::geteuid() == 0)
        (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// The atomic way: a new file beside the target, renamed over it once complete. A folder
// that refuses new files leaves only the in-place write, for a file that exists: whoever
// may write the file but not its folder expects the save to work.
int replaceByRename(const SaveTarget &target, std::string_view bytes)
{
    removeStaleTemporaries(target);
    std::string temporaryPath;
    const int fd = createTemporary(target, temporaryPath);
    if (fd < 0) {
        if (target.exists && (fd == -EACCES || fd == -EPERM))
            return writeInPlace(target, bytes);
        // With O_CREAT a missing entry can only be the folder.
        return fd == -ENOENT ? ENOTDIR : -fd;
    }
    UnfinishedFile temporary(fd, temporaryPath);
    if (target.exists)
        keepOwnerAndMode(temporary.fd(), target.status);
    if (const int failed = writeAll(temporary.fd(), bytes))
        return failed;
    if (const int failed = syncFile(temporary.fd()))
        return failed;
    if (const int failed = temporary.close())
        return failed;
    if (::rename(temporary.path().c_str(), target.path.c_str()) != 0)
        return errno;
    temporary.release();
    syncFolder(target.folder);
    return 0;
}

} // namespace

int AtomicReplace::replace(std::string_view fileName, std::string_view bytes)
{
    ignoreFileSizeSignal();
    if (fileName.empty() || fileName.find('\0') != std::string_view::npos)
        return EINVAL;
    SaveTarget target;
    if (const int failed = resolveTarget(std::string(fileName), target))
        return failed;
    if (target.exists && S_ISDIR(target.status.st_mode))
        return EISDIR;
    // Renaming over a device or a pipe would put a plain file in its place (as root,
    // saving to /dev/null would replace it).
    if (target.exists && !S_ISREG(target.status.st_mode))
        return writeInPlace(target, bytes);
    // The rename needs only the folder's permission; a file the caller may not write
    // stays protected, as it would be when written in place.
    if (target.exists && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return replaceByRename(target, bytes);
}

} // namespace tonvella
