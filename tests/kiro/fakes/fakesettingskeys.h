/*
 * Lists the keys of one section by walking the `values` map of a FakeSettingsStore, so what a test
 * saves or deletes there shows in the next childKeys() call.
 */
#pragma once

#include "fakes/fakesettingsstore.h"
#include "interfaces/settingskeys.h"

namespace kiro::test {

// The keys of a FakeSettingsStore section; counts the calls.
class FakeSettingsKeys final : public SettingsKeys {
public:
    explicit FakeSettingsKeys(const FakeSettingsStore &store) : m_store(store) {}

    QStringList childKeys(const QString &section) const override
    {
        ++calls;
        QStringList keys;
        for (auto it = m_store.values.cbegin(); it != m_store.values.cend(); ++it) {
            if (it.key().first == section)
                keys.append(it.key().second);
        }
        return keys;
    }

    mutable int calls = 0;

private:
    // Held by reference, not copied: the store must outlive this object.
    const FakeSettingsStore &m_store;
};

} // namespace kiro::test
