/*
 * Builds the help file's path and the start-up file's name from strings.
 */
#include "logic/mainwindow/startup.h"

#include "common/joinpath.h"

namespace kiro {

QString helpFilePath(const QString &programFolder)
{
    static const QString name = QStringLiteral("kiro.chm");
    if (programFolder.isEmpty())
        return name;
    return tonvella::joinPath(programFolder, name);
}

QString startupFileName(const QStringList &arguments)
{
    // An unquoted "my song.mp3" arrives as two arguments and is joined back into one name.
    QString text = arguments.join(QLatin1Char(' '));
    text.remove(QLatin1Char('"'));
    return text;
}

} // namespace kiro
