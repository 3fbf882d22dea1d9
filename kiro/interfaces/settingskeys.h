#pragma once

#include <QString>
#include <QStringList>

namespace kiro {

// Lists the keys stored in one section of the per-user settings store, the question
// the store itself does not answer. The real one is
// outside/settings/realsettingskeys.h.
class SettingsKeys {
public:
    virtual ~SettingsKeys() = default;

    // The names of the keys directly in `section` ("Kiro/RecentSearchLoc"), in no
    // particular order; empty when the section does not exist.
    virtual QStringList childKeys(const QString &section) const = 0;
};

} // namespace kiro
