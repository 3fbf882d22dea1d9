#include "outside/nowplaying/artpicture.h"

#include <QImageReader>

namespace kiro {

QImage decodeArtPicture(QIODevice &device, const ArtLimits &limits)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QSize stated = reader.size();
    if (!stated.isValid() || stated.isEmpty() || stated.width() > limits.maxSide || stated.height() > limits.maxSide)
        return {};
    // A JPEG decodes straight at the smaller size; other formats are scaled after.
    if (stated.width() > limits.keptSide || stated.height() > limits.keptSide)
        reader.setScaledSize(stated.scaled(limits.keptSide, limits.keptSide, Qt::KeepAspectRatio));
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace kiro
