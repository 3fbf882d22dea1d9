#pragma once

// Header-only and shared by trawlex, which skips such file systems when a walk would
// enter one, and the player's drive list, which leaves them out: one list, so that a
// search never wanders into what the drive list hides, nor the other way round.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace tonvella {

// A file system that holds no user files, by the type name the mount table gives and
// the magic number statfs() gives (0 when it has none of its own: devtmpfs shares
// tmpfs's, and every FUSE file system shares one).
struct PseudoFileSystem {
    std::string_view type;
    unsigned long magic;
};

// Kernel views of processes, devices and settings, plus two that hold files but none a
// user looks for:
// - squashfs: read-only package images (a snap mounts one per package revision). They
//   would fill the drive list with dozens of entries and a search of "/" with the
//   programs' own files.
// - autofs: the stand-in for a file system that is mounted when first opened. Once
//   mounted, the real one is listed and searched under its own type; the stand-in would
//   be a second entry for the same folder, and opening it can start a slow mount (a
//   network share that is out of reach holds the window).
// tmpfs and ramfs are not here: they hold files a user put there (/tmp, a RAM disk made
// for speed), which a search of the folder above is expected to find and which the
// drive list offers like any disk.
inline constexpr std::array kPseudoFileSystems{
    PseudoFileSystem{"proc", PROC_SUPER_MAGIC},
    PseudoFileSystem{"sysfs", SYSFS_MAGIC},
    PseudoFileSystem{"devtmpfs", 0},
    PseudoFileSystem{"devpts", DEVPTS_SUPER_MAGIC},
    PseudoFileSystem{"cgroup", CGROUP_SUPER_MAGIC},
    PseudoFileSystem{"cgroup2", CGROUP2_SUPER_MAGIC},
    PseudoFileSystem{"securityfs", SECURITYFS_MAGIC},
    PseudoFileSystem{"selinuxfs", SELINUX_MAGIC},
    PseudoFileSystem{"pstore", PSTOREFS_MAGIC},
    PseudoFileSystem{"debugfs", DEBUGFS_MAGIC},
    PseudoFileSystem{"tracefs", TRACEFS_MAGIC},
    PseudoFileSystem{"configfs", 0x62656570UL},
    PseudoFileSystem{"fusectl", 0x65735543UL},
    PseudoFileSystem{"mqueue", 0x19800202UL},
    PseudoFileSystem{"hugetlbfs", HUGETLBFS_MAGIC},
    PseudoFileSystem{"bpf", BPF_FS_MAGIC},
    PseudoFileSystem{"binfmt_misc", BINFMTFS_MAGIC},
    PseudoFileSystem{"efivarfs", EFIVARFS_MAGIC},
    PseudoFileSystem{"rpc_pipefs", 0x67596969UL},
    PseudoFileSystem{"nsfs", NSFS_MAGIC},
    PseudoFileSystem{"squashfs", SQUASHFS_MAGIC},
    PseudoFileSystem{"autofs", AUTOFS_SUPER_MAGIC},
    PseudoFileSystem{"fuse.portal", 0},
    PseudoFileSystem{"fuse.gvfsd-fuse", 0},
};

// True when the mount table's `type` names a pseudo file system.
inline bool isPseudoFileSystemType(std::string_view type)
{
    for (const PseudoFileSystem &fs : kPseudoFileSystems) {
        if (fs.type == type)
            return true;
    }
    return false;
}

// True when statfs()'s `magic` is that of a pseudo file system. devtmpfs reports
// tmpfs's number, so a tmpfs number needs the mount table to tell; FUSE ones are not
// told apart at all.
inline bool isPseudoFileSystemMagic(unsigned long magic)
{
    if (magic == 0)
        return false;
    for (const PseudoFileSystem &fs : kPseudoFileSystems) {
        if (fs.magic == magic)
            return true;
    }
    return false;
}

// True when the mount table names the file system of `device` devtmpfs, which reports
// tmpfs's magic number; false when the table cannot be read.
inline bool isDevtmpfsDevice(dev_t device)
{
    std::unique_ptr<FILE, int (*)(FILE *)> table(std::fopen("/proc/self/mountinfo", "re"), &std::fclose);
    if (!table)
        return false;
    char *line = nullptr;
    std::size_t capacity = 0;
    bool found = false;
    while (!found && ::getline(&line, &capacity, table.get()) > 0) {
        unsigned major = 0;
        unsigned minor = 0;
        if (std::sscanf(line, "%*u %*u %u:%u", &major, &minor) != 2 || makedev(major, minor) != device)
            continue;
        const char *separator = std::strstr(line, " - ");
        found = separator && std::strncmp(separator + 3, "devtmpfs ", 9) == 0;
    }
    std::free(line);
    return found;
}

// True when the file at `path` (links followed) lies on a pseudo file system, as a walk
// would tell it; false when it cannot be looked at.
inline bool isOnPseudoFileSystem(const char *path)
{
    struct statfs fs {};
    if (::statfs(path, &fs) != 0)
        return false;
    const auto magic = static_cast<unsigned long>(fs.f_type);
    if (magic != TMPFS_MAGIC)
        return isPseudoFileSystemMagic(magic);
    struct stat own {};
    return ::stat(path, &own) == 0 && isDevtmpfsDevice(own.st_dev);
}

} // namespace tonvella
