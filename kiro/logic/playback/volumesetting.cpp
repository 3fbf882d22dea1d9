/*
 * Restores the stored volume level, then saves each level chosen later.
 */
#include "logic/playback/volumesetting.h"

#include "interfaces/settingsstore.h"
#include "logic/playback/playervolume.h"
#include "logic/settings/storedsettings.h"

namespace kiro {

void keepVolumeLevel(PlayerVolume &volume, SettingsStore &settings, QObject *context)
{
    if (const auto level = stored::volumeLevel(settings.GetSetting(stored::kSection, stored::kVolume)))
        volume.choose(*level);
    // Connected only after the stored level was applied, so restoring it does not write it
    // straight back.
    QObject::connect(&volume, &PlayerVolume::levelChosen, context, [&settings](int level) {
        settings.SaveSetting(stored::kSection, stored::kVolume, QString::number(level));
    });
}

} // namespace kiro
