#include "logic/playback/volumesetting.h"

#include "interfaces/settingsstore.h"
#include "logic/playback/playervolume.h"

namespace kiro {

void keepVolumeLevel(PlayerVolume &volume, SettingsStore &settings, QObject *context)
{
    const QString section = QStringLiteral("Kiro");
    const QString key = QStringLiteral("Volume");
    bool ok = false;
    const int stored = settings.GetSetting(section, key, QString()).trimmed().toInt(&ok);
    if (ok && stored >= 0 && stored <= 100)
        volume.choose(stored);
    QObject::connect(&volume, &PlayerVolume::levelChosen, context, [&settings, section, key](int level) {
        settings.SaveSetting(section, key, QString::number(level));
    });
}

} // namespace kiro
