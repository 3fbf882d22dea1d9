#include "logic/mainwindow/startup.h"

#include <QDir>

namespace kiro {

QString helpFilePath(const QString &programFolder)
{
    static const QString name = QStringLiteral("kiro.chm");
    if (programFolder.isEmpty())
        return name;
    if (programFolder.endsWith(QDir::separator()) || programFolder.endsWith(QLatin1Char('/')))
        return programFolder + name;
    return programFolder + QLatin1Char('/') + name;
}

QString startupFileName(const QStringList &arguments)
{
    QString text = arguments.join(QLatin1Char(' '));
    text.remove(QLatin1Char('"'));
    return text;
}

bool colourComponents(int value, int *red, int *green, int *blue)
{
    if (value < 0 || value > 0xFFFFFF)
        return false;
    *red = value & 0xFF;
    *green = (value >> 8) & 0xFF;
    *blue = (value >> 16) & 0xFF;
    return true;
}

} // namespace kiro
