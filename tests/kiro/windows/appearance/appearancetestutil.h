#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

namespace kiro::test {

// A solid picture of `size` x `size` pixels in `colour`.
inline QImage solidPicture(const QColor &colour, int size = 40)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Writes `picture` in `format` to `folder`/`name`, whatever the name's extension
// says; returns the full path, or an empty string on failure.
inline QString writePicture(const QString &folder, const QString &name, const char *format,
                            const QImage &picture = solidPicture(Qt::red))
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, format))
        return {};
    return path;
}

} // namespace kiro::test
