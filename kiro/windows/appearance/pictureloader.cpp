#include "windows/appearance/pictureloader.h"

#include "interfaces/quellin.h"

#include <QFileInfo>
#include <QImageReader>

namespace kiro {

namespace {

// Names the Windows picture types go by that Qt knows under another name.
QByteArray formatOfSuffix(const QString &suffix)
{
    const QByteArray lower = suffix.toLower().toLatin1();
    if (lower == "dib")
        return "bmp";
    if (lower == "jpe" || lower == "jfif")
        return "jpeg";
    return lower;
}

} // namespace

QImage loadStandardPicture(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // The text box calls this on every key typed; a partial path may name a folder
    // or a pipe, which must not be opened.
    if (!info.isFile())
        return {};
    const QByteArray format = formatOfSuffix(info.suffix());
    if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
        return {};
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage loadBackgroundPicture(const QString &path, const Quellin &quellin)
{
    if (path.isEmpty())
        return {};
    QImage picture = loadStandardPicture(path);
    if (picture.isNull() && quellin.FileExists(path))
        picture = quellin.LoadPictureFile(path);
    return picture;
}

} // namespace kiro
