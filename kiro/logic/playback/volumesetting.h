#pragma once

class QObject;

namespace kiro {

class PlayerVolume;
class SettingsStore;

// Gives `volume` the level stored for the user (chosen, so the player hears it) and
// stores every level chosen from then on, for as long as `context` lives. The level is
// kept, not the volume heard: a mute is not a level to start at. A stored value that is
// no level (stored::volumeLevel()) is ignored and the volume stays as it is. `settings`
// must outlive `context`.
void keepVolumeLevel(PlayerVolume &volume, SettingsStore &settings, QObject *context);

} // namespace kiro
