#include "outside/settings/realsettingsstore.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace kiro {

namespace {
QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// Where QSettings keeps the user's INI file of organisation "Pellworth" on this platform.
QString settingsFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Pellworth.ini");
}

// QSettings saves by renaming a new file over the old one and reads whatever is there:
// over a device or a pipe that would replace the node with a plain file, and reading a
// pipe would wait for ever. Only a regular file, followed through links, or no file at
// all is safe.
bool isSafeSettingsFile(const QString &fileName)
{
    struct stat status {};
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0)
        return S_ISREG(status.st_mode);
    return errno == ENOENT;
}

QString plainText(const QVariant &value)
{
    // A value written by hand as a list ("a, b") comes back as a QStringList.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}
} // namespace

RealSettingsStore::RealSettingsStore()
    : m_fileName(settingsFileName())
{
    if (isSafeSettingsFile(m_fileName))
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("Pellworth"));
}

RealSettingsStore::~RealSettingsStore() = default;

QString RealSettingsStore::GetSetting(const QString &section, const QString &key,
                                      const QString &defaultValue) const
{
    if (!m_settings)
        return m_memory.value(keyPath(section, key), defaultValue);
    const QVariant value = m_settings->value(keyPath(section, key));
    return value.isValid() ? plainText(value) : defaultValue;
}

bool RealSettingsStore::HasSetting(const QString &section, const QString &key) const
{
    return m_settings ? m_settings->contains(keyPath(section, key)) : m_memory.contains(keyPath(section, key));
}

QStringList RealSettingsStore::childKeys(const QString &section) const
{
    if (m_settings) {
        m_settings->beginGroup(section);
        const QStringList keys = m_settings->childKeys();
        m_settings->endGroup();
        return keys;
    }
    const QString inside = section + QLatin1Char('/');
    QStringList keys;
    for (auto it = m_memory.lowerBound(inside); it != m_memory.end() && it.key().startsWith(inside); ++it) {
        const QString key = it.key().mid(inside.size());
        if (!key.contains(QLatin1Char('/')))
            keys << key;
    }
    return keys;
}

void RealSettingsStore::SaveSetting(const QString &section, const QString &key, const QString &value)
{
    if (!mayWrite()) {
        m_memory.insert(keyPath(section, key), value);
        return;
    }
    m_settings->setValue(keyPath(section, key), value);
    m_settings->sync();
}

void RealSettingsStore::DeleteSetting(const QString &section)
{
    if (!mayWrite()) {
        const QString inside = section + QLatin1Char('/');
        m_memory.removeIf([&](const auto &entry) { return entry.key() == section || entry.key().startsWith(inside); });
        return;
    }
    m_settings->remove(section);
    m_settings->sync();
}

void RealSettingsStore::onSavesRefused(std::function<void(const QString &)> tell)
{
    m_tell = std::move(tell);
    if (!m_settings)
        tellRefusal();
}

bool RealSettingsStore::mayWrite()
{
    if (m_settings && isSafeSettingsFile(m_fileName))
        return true;
    if (m_settings)
        keepInMemory();
    tellRefusal();
    return false;
}

// Every change so far has been synced, so dropping QSettings writes nothing more.
void RealSettingsStore::keepInMemory()
{
    for (const QString &key : m_settings->allKeys())
        m_memory.insert(key, plainText(m_settings->value(key)));
    m_settings.reset();
}

void RealSettingsStore::tellRefusal()
{
    if (m_told || !m_tell)
        return;
    m_told = true;
    m_tell(QStringLiteral("Settings are not saved: %1 is not a regular file").arg(m_fileName));
}

} // namespace kiro
