#pragma once

#include "interfaces/artfinder.h"
#include "outside/nowplaying/artcache.h"
#include "outside/nowplaying/artpicture.h"

namespace kiro {

// The real art finder: the picture embedded in the file (read with TagLib), else the
// folder picture that folderArtName() chooses among the files beside it; decoded within
// `limits` and kept as a small PNG in an ArtCache, from which later calls answer without
// reading the media file again.
class TagLibArtFinder : public ArtFinder {
public:
    // Keeps the copies in `cacheFolder` (ArtCache::defaultFolder() when empty).
    explicit TagLibArtFinder(const QString &cacheFolder = QString(), ArtLimits limits = {});

    QString artFor(const QString &mediaPath) override;

    const ArtCache &cache() const { return m_cache; }

private:
    // The copy for `source` (a key file) from `decode`, made when not yet cached.
    template <typename Decode>
    QString cachedOrMade(const QFileInfo &source, Decode decode);
    QString folderArt(const QFileInfo &media);

    ArtCache m_cache;
    ArtLimits m_limits;
};

} // namespace kiro
