#include "logic/listfiles/listdrop.h"

#include <algorithm>

namespace kiro {

bool hasLocalPaths(const QList<QUrl> &urls)
{
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

DroppedPaths splitDrop(const QList<QUrl> &urls, const std::function<bool(const QString &)> &isFolder)
{
    DroppedPaths dropped;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        QString path = url.toLocalFile();
        // A folder dragged from a file manager may come with a trailing separator.
        if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (isFolder(path))
            dropped.folders.append(path);
        else
            dropped.files.append(path);
    }
    return dropped;
}

} // namespace kiro
