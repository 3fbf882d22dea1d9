#include "outside/settings/realsettingskeys.h"

#include "outside/settings/realsettingsstore.h"

namespace kiro {

QStringList RealSettingsKeys::childKeys(const QString &section) const
{
    if (m_store)
        return m_store->childKeys(section);
    // A store of its own reads the file only when it is safe to.
    return RealSettingsStore().childKeys(section);
}

} // namespace kiro
