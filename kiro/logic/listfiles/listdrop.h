#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace kiro {

// What a drop onto the play list brings: the local paths it names, folders apart from
// the rest. Anything that is not a local file is left out.
struct DroppedPaths {
    QStringList files;
    QStringList folders;
};

// True when at least one of `urls` is a local file or folder, which is all a drop onto
// the list takes.
bool hasLocalPaths(const QList<QUrl> &urls);

// Splits the local paths of `urls`, in their order, by `isFolder`.
DroppedPaths splitDrop(const QList<QUrl> &urls, const std::function<bool(const QString &)> &isFolder);

} // namespace kiro
