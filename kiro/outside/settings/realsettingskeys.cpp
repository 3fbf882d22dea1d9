#include "outside/settings/realsettingskeys.h"

#include <QSettings>

namespace kiro {

QStringList RealSettingsKeys::childKeys(const QString &section) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pellworth"));
    settings.beginGroup(section);
    return settings.childKeys();
}

} // namespace kiro
