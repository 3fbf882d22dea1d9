/*
 * Maps a source picture to the path of its PNG copy and writes that copy; the path alone links the
 * two, so no index is kept.
 */
#include "outside/nowplaying/artcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kiro {

ArtCache::ArtCache(QString folder)
    : m_folder(std::move(folder))
{
}

QString ArtCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tonvella/art");
}

QString ArtCache::fileFor(const QFileInfo &source) const
{
    if (!source.isFile())
        return {};
    // Hashing turns a path of any length, slashes included, into 40 hex digits. A source of 1000
    // bytes modified at 5 ms gets a name ending in "-1000-5.png".
    const QByteArray hash
        = QCryptographicHash::hash(QFile::encodeName(source.absoluteFilePath()), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("%1/%2-%3-%4.png")
        .arg(m_folder, QString::fromLatin1(hash))
        .arg(source.size())
        .arg(source.lastModified().toMSecsSinceEpoch());
}

bool ArtCache::store(const QString &file, const QImage &image) const
{
    if (file.isEmpty() || image.isNull() || !QDir().mkpath(m_folder))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&out, "PNG")) {
        // Drops the partial PNG, so whatever stood at this path before stays as it was.
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace kiro
