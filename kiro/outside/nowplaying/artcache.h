#pragma once

#include <QImage>
#include <QString>

class QFileInfo;

namespace kiro {

// Small copies of pictures in a folder of their own, one file per source picture as it
// was: the name is a hash of the source's path with its size and modification time, so
// a changed source gets a new copy. Copies are written whole or not at all (two players
// may share the folder). Safe from several threads at once.
class ArtCache {
public:
    // Keeps the copies in `folder`, made when the first copy is stored.
    explicit ArtCache(QString folder);
    // `$XDG_CACHE_HOME/tonvella/art`.
    static QString defaultFolder();

    // The copy's path for `source` as it is now; empty when `source` is not a file.
    QString fileFor(const QFileInfo &source) const;
    // Writes `image` to `file` (a path from fileFor) as PNG; false when it cannot.
    bool store(const QString &file, const QImage &image) const;

    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
};

} // namespace kiro
