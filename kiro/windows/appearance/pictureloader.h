#pragma once

#include <QImage>
#include <QString>

namespace kiro {

class Quellin;

// The standard picture loader: reads a regular file in the format its name's
// extension announces (bmp, dib, gif, jpg, jpeg, jpe, jfif, ico, cur, png and the
// other formats Qt's image plugins read). A file whose content does not match its
// extension, a name without a known extension, a folder or a device gives a null
// image. Never blocks on anything but a regular file.
QImage loadStandardPicture(const QString &path);

// The picture the Background Options window shows for `path`: the standard loader
// first, then, when the file exists (`FileExists`), `LoadPictureFile`, which
// recognises the format by content. An empty path or a file neither reads gives a
// null image.
QImage loadBackgroundPicture(const QString &path, const Quellin &quellin);

} // namespace kiro
