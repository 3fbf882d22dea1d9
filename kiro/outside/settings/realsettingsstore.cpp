#include "outside/settings/realsettingsstore.h"

namespace kiro {

namespace {
QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

RealSettingsStore::RealSettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pellworth"))
{
}

QString RealSettingsStore::GetSetting(const QString &section, const QString &key,
                                      const QString &defaultValue) const
{
    const QVariant value = m_settings.value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    // A value written by hand as a list ("a, b") comes back as a QStringList.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool RealSettingsStore::HasSetting(const QString &section, const QString &key) const
{
    return m_settings.contains(keyPath(section, key));
}

void RealSettingsStore::SaveSetting(const QString &section, const QString &key, const QString &value)
{
    m_settings.setValue(keyPath(section, key), value);
    m_settings.sync();
}

void RealSettingsStore::DeleteSetting(const QString &section)
{
    m_settings.remove(section);
    m_settings.sync();
}

} // namespace kiro
