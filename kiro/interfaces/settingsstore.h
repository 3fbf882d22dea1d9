#pragma once

#include <QString>

namespace kiro {

// The per-user settings store: text values addressed by section and key. Sections
// use "/" for nesting ("Kiro", "Kiro/RecentSearchLoc"); logic/settings/storedsettings.h
// names the player's. The real one writes $XDG_CONFIG_HOME/Pellworth.ini
// (outside/settings/realsettingsstore.h).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored text, or `defaultValue` when the key is absent.
    virtual QString GetSetting(const QString &section, const QString &key,
                               const QString &defaultValue = QString()) const = 0;
    // True when the key is present (also with an empty value).
    virtual bool HasSetting(const QString &section, const QString &key) const = 0;
    // Creates or replaces the value.
    virtual void SaveSetting(const QString &section, const QString &key, const QString &value) = 0;
    // Removes the section with every key in it; no effect when absent.
    virtual void DeleteSetting(const QString &section) = 0;
};

} // namespace kiro
