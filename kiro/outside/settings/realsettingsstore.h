#pragma once

#include "interfaces/settingsstore.h"

#include <QMap>
#include <QSettings>

#include <functional>
#include <memory>

namespace kiro {

// SettingsStore over QSettings in INI form: $XDG_CONFIG_HOME/Pellworth.ini, every
// value kept as text so that hand-edited files read the same way. The file is read when
// the store is built; a change another program makes to it later may go unseen.
//
// Settings are written only to a regular file (or through a link to one) or to a new
// file. Anything else at that name (a device, a pipe, a link loop) is neither read nor
// replaced: from then on the store keeps its values in memory for this run only, and
// says so once through the notice (see onSavesRefused).
class RealSettingsStore final : public SettingsStore {
public:
    RealSettingsStore();
    ~RealSettingsStore() override;

    QString GetSetting(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override;
    bool HasSetting(const QString &section, const QString &key) const override;
    // Both save at once, unless the file may not be written (see above).
    void SaveSetting(const QString &section, const QString &key, const QString &value) override;
    void DeleteSetting(const QString &section) override;

    // The names of the keys directly in `section`, from the same data the store reads.
    QStringList childKeys(const QString &section) const;

    // The settings file's path.
    QString fileName() const { return m_fileName; }
    // True once settings are kept in memory only.
    bool savesRefused() const { return !m_settings; }
    // Has `tell` called with one line of text for the user the first time settings cannot
    // be saved: at once, when that is already known. Called at most once per store.
    void onSavesRefused(std::function<void(const QString &text)> tell);

private:
    // False, after switching to memory and telling so, when the file may not be written.
    bool mayWrite();
    void keepInMemory();
    void tellRefusal();

    QString m_fileName;
    std::unique_ptr<QSettings> m_settings; // null once saves are refused
    QMap<QString, QString> m_memory;       // the values since then, by "section/key"
    std::function<void(const QString &)> m_tell;
    bool m_told = false;
};

} // namespace kiro
