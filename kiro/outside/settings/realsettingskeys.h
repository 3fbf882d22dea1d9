#pragma once

#include "interfaces/settingskeys.h"

namespace kiro {

// The keys of the same per-user store that RealSettingsStore reads and writes
// ($XDG_CONFIG_HOME/Pellworth.ini). Within one program both see the same data.
class RealSettingsKeys final : public SettingsKeys {
public:
    QStringList childKeys(const QString &section) const override;
};

} // namespace kiro
