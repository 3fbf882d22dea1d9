#pragma once

#include "interfaces/settingskeys.h"

namespace kiro {

class RealSettingsStore;

// The keys of the same per-user store that RealSettingsStore reads and writes
// ($XDG_CONFIG_HOME/Pellworth.ini). Within one program both see the same data.
class RealSettingsKeys final : public SettingsKeys {
public:
    // With `store`, its keys are listed (also those it keeps in memory when the file may
    // not be written); `store` must outlive this object. Without, the file is read each
    // time, unless it is not a regular file, which lists no keys.
    explicit RealSettingsKeys(const RealSettingsStore *store = nullptr) : m_store(store) {}

    QStringList childKeys(const QString &section) const override;

private:
    const RealSettingsStore *m_store;
};

} // namespace kiro
