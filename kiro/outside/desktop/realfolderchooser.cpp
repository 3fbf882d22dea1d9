/*
 * Asks for a folder with Qt's directory dialog, opened at a place that depends on the root the
 * caller names.
 */
#include "outside/desktop/realfolderchooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <unistd.h>

namespace kiro {

namespace {
QString startFolder(int root)
{
    if (root == FolderChooser::Network) {
        const QString candidates[] = {
            QStringLiteral("/run/user/%1/gvfs").arg(getuid()),
            QStringLiteral("/media"),
            QStringLiteral("/mnt"),
        };
        // The first candidate that is a folder wins; when none is, the home folder serves, as for
        // other roots.
        for (const QString &candidate : candidates) {
            if (QFileInfo(candidate).isDir())
                return candidate;
        }
    }
    return QDir::homePath();
}
} // namespace

QString RealFolderChooser::BrowseFolder(QWidget *owner, const QString &prompt, int root)
{
    return QFileDialog::getExistingDirectory(owner, prompt, startFolder(root));
}

} // namespace kiro
