#pragma once

#include "interfaces/settingsstore.h"

#include <QSettings>

namespace kiro {

// SettingsStore over QSettings in INI form: $XDG_CONFIG_HOME/Pellworth.ini, every
// value kept as text so that hand-edited files read the same way. The file is read when
// the store is built; a change another program makes to it later may go unseen.
class RealSettingsStore final : public SettingsStore {
public:
    RealSettingsStore();

    QString GetSetting(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override;
    bool HasSetting(const QString &section, const QString &key) const override;
    void SaveSetting(const QString &section, const QString &key, const QString &value) override;
    void DeleteSetting(const QString &section) override;

private:
    mutable QSettings m_settings;
};

} // namespace kiro
