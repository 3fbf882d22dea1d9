/*
 * Finds a picture for a media file and returns the path of a small cached copy, or an empty
 * string. artFor() tries the embedded picture first and the folder's second, and both go through
 * cachedOrMade(), which decodes only when no copy exists for the source file.
 */
#include "outside/nowplaying/coverartfinder.h"

#include "logic/nowplaying/folderart.h"
#include "outside/nowplaying/embeddedpicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiro {

CoverArtFinder::CoverArtFinder(const QString &cacheFolder, ArtLimits limits, PictureReader readPicture)
    : m_cache(cacheFolder.isEmpty() ? ArtCache::defaultFolder() : cacheFolder)
    , m_limits(limits)
    , m_readPicture(readPicture ? std::move(readPicture) : PictureReader([](const QString &path, qint64 maxBytes) {
        return embeddedPicture(path, maxBytes);
    }))
{
}

template <typename Decode>
QString CoverArtFinder::cachedOrMade(const QFileInfo &source, Decode decode)
{
    const QString copy = m_cache.fileFor(source);
    if (copy.isEmpty())
        return {};
    if (QFileInfo::exists(copy))
        return copy;
    const QImage image = decode();
    // Nothing is recorded about a failure here, so a file without art is read again on the next
    // call.
    return m_cache.store(copy, image) ? copy : QString();
}

QString CoverArtFinder::artFor(const QString &mediaPath)
{
    const QFileInfo media(mediaPath);
    if (!media.isFile())
        return {};
    // The media file is the key of its embedded picture, so an unchanged file with art
    // is answered from the cache without opening it.
    const QString embedded = cachedOrMade(media, [&] {
        QByteArray bytes = m_readPicture(mediaPath, m_limits.maxBytes);
        if (bytes.isEmpty())
            return QImage();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return decodeArtPicture(buffer, m_limits);
    });
    if (!embedded.isEmpty())
        return embedded;
    return folderArt(media);
}

QString CoverArtFinder::folderArt(const QFileInfo &media)
{
    const QDir folder = media.absoluteDir();
    // Hidden files are listed too, so a dot-file can be offered to folderArtName().
    const QString name = folderArtName(folder.entryList(QDir::Files | QDir::Hidden));
    if (name.isEmpty())
        return {};
    // The picture itself is the cache key, not the media file, so the tracks of one folder share a
    // single copy.
    const QFileInfo picture(folder.filePath(name));
    // Checked before the file is opened; a picture of exactly maxBytes still passes.
    if (picture.size() > m_limits.maxBytes)
        return {};
    return cachedOrMade(picture, [&] {
        QFile file(picture.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        return decodeArtPicture(file, m_limits);
    });
}

} // namespace kiro
