#pragma once

#include <QIcon>
#include <QLatin1String>
#include <QString>

namespace kiro {

// The desktop's icon `themeName` when the desktop names an icon theme, else ours,
// ":/icons/<bundled>.svg". "hicolor" is only the fallback every theme inherits and holds
// application icons, not action icons: looking them up there scans all its folders for
// nothing, which cost about 9 ms of start-up on a machine without a desktop theme.
inline QIcon themeIcon(const char *themeName, const char *bundled)
{
    QIcon ours(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(bundled)));
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return ours;
    return QIcon::fromTheme(QLatin1String(themeName), ours);
}

} // namespace kiro
