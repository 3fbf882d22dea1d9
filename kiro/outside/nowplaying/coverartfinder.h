#pragma once

#include "interfaces/artfinder.h"
#include "outside/nowplaying/artcache.h"
#include "outside/nowplaying/artpicture.h"
#include "outside/nowplaying/embeddedpicture.h"

#include <functional>

namespace kiro {

// The real art finder: the picture embedded in the file, else the folder picture that
// folderArtName() chooses among the files beside it; decoded within `limits` and kept as
// a small PNG in an ArtCache, from which later calls answer without reading the media
// file again.
class CoverArtFinder : public ArtFinder {
public:
    // Reads the encoded picture embedded in the file at a path, of at most a number of
    // bytes, as embeddedPicture() does (empty for none); called from artFor()'s thread.
    using PictureReader = std::function<QByteArray(const QString &path, qint64 maxBytes)>;

    // Keeps the copies in `cacheFolder` (ArtCache::defaultFolder() when empty). The
    // player gives a `readPicture` that reads in a guarded process
    // (GuardedTagReader::picture); embeddedPicture() reads in this one.
    explicit CoverArtFinder(const QString &cacheFolder = QString(), ArtLimits limits = {},
                            PictureReader readPicture = nullptr);

    QString artFor(const QString &mediaPath) override;

    const ArtCache &cache() const { return m_cache; }

private:
    // The copy for `source` (a key file) from `decode`, made when not yet cached.
    template <typename Decode>
    QString cachedOrMade(const QFileInfo &source, Decode decode);
    QString folderArt(const QFileInfo &media);

    ArtCache m_cache;
    ArtLimits m_limits;
    PictureReader m_readPicture;
};

} // namespace kiro
