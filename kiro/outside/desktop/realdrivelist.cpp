/*
 * Lists the mounted volumes as pairs of a shown name and a root path, leaving out invalid volumes
 * and pseudo file systems.
 */
#include "outside/desktop/realdrivelist.h"

#include "common/pseudofilesystems.h"

#include <QByteArray>
#include <QStorageInfo>

namespace kiro {

QList<DriveList::Drive> RealDriveList::drives() const
{
    QList<Drive> drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QByteArray type = volume.fileSystemType();
        if (!volume.isValid() || tonvella::isPseudoFileSystemType(std::string_view(type.constData(), size_t(type.size()))))
            continue;
        const QString root = volume.rootPath();
        const QString label = volume.name();
        // A volume labelled "Music" at "/mnt/usb" is shown as "/mnt/usb [Music]", while the second
        // value stays the bare root.
        drives.append({label.isEmpty() ? root : root + QStringLiteral(" [") + label + QLatin1Char(']'), root});
    }
    if (drives.isEmpty())
        drives.append({QStringLiteral("/"), QStringLiteral("/")});
    return drives;
}

} // namespace kiro
