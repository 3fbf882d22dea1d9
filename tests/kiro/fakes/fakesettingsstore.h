#pragma once

#include "interfaces/settingsstore.h"

#include <QMap>
#include <QPair>
#include <QStringList>

namespace kiro::test {

// An in-memory settings store. It keeps every write in `writes` ("section/key=value")
// so tests can check the order in which keys were saved.
class FakeSettingsStore final : public SettingsStore {
public:
    QString GetSetting(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override
    {
        return values.value({section, key}, defaultValue);
    }

    bool HasSetting(const QString &section, const QString &key) const override
    {
        return values.contains({section, key});
    }

    void SaveSetting(const QString &section, const QString &key, const QString &value) override
    {
        values.insert({section, key}, value);
        writes.append(section + QLatin1Char('/') + key + QLatin1Char('=') + value);
    }

    void DeleteSetting(const QString &section) override
    {
        for (auto it = values.begin(); it != values.end();) {
            if (it.key().first == section)
                it = values.erase(it);
            else
                ++it;
        }
    }

    // Shorthand for tests: the value in section "Kiro", or a null string when absent.
    QString kiro(const QString &key) const { return values.value({QStringLiteral("Kiro"), key}); }
    void setKiro(const QString &key, const QString &value) { values.insert({QStringLiteral("Kiro"), key}, value); }

    QMap<QPair<QString, QString>, QString> values;
    QStringList writes;
};

} // namespace kiro::test
