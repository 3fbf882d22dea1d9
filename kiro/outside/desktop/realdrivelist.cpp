#include "outside/desktop/realdrivelist.h"

#include <QByteArray>
#include <QStorageInfo>

namespace kiro {

namespace {

// The pseudo file systems that hold no user files.
bool isPseudoFileSystem(const QByteArray &type)
{
    static const QList<QByteArray> pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs", "pstore",
        "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf", "autofs", "binfmt_misc",
        "efivarfs", "ramfs", "rpc_pipefs", "nsfs", "squashfs", "fuse.portal", "fuse.gvfsd-fuse",
    };
    return pseudo.contains(type);
}

} // namespace

QList<DriveList::Drive> RealDriveList::drives() const
{
    QList<Drive> drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || isPseudoFileSystem(volume.fileSystemType()))
            continue;
        const QString root = volume.rootPath();
        const QString label = volume.name();
        drives.append({label.isEmpty() ? root : root + QStringLiteral(" [") + label + QLatin1Char(']'), root});
    }
    if (drives.isEmpty())
        drives.append({QStringLiteral("/"), QStringLiteral("/")});
    return drives;
}

} // namespace kiro
