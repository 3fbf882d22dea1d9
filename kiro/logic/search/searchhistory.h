#pragma once

#include <QString>
#include <QStringList>

namespace kiro {

class SettingsKeys;
class SettingsStore;

// The search dialog's remembered path and folder history in the per-user store:
// "SearchPath" in section "Kiro", and in "Kiro/RecentSearchLoc" the count "Recent
// amount" with one key "Recent<n>" per folder, numbered in the order the folders were
// first confirmed, never renumbered or reused.
class SearchHistory {
public:
    static const QString &kSection;        // stored::kSection
    static const QString &kHistorySection; // stored::kSearchHistorySection

    // Both references must outlive this object.
    SearchHistory(SettingsStore &settings, const SettingsKeys &keys);

    // "SearchPath", or the home folder when absent.
    QString searchPath() const;
    // Stores `path` as "SearchPath".
    void setSearchPath(const QString &path);

    // The non-empty values of "Recent1" to "Recent<n>", n being "Recent amount" (default
    // 1) as a whole number, in key order. Only keys that exist are read, so the time is
    // that of the stored keys whatever the count says. A count that is no number
    // (see wholeNumber) deletes the whole history section and gives an empty list.
    QStringList load();

    // Records a newly confirmed folder: "Recent amount" (default 0) plus one, rounded,
    // is written back, and `path` is stored under "Recent" and that number. Returns
    // false, writing nothing, when the count is no number, cannot grow, or gives a
    // number below 1.
    bool add(const QString &path);

    // Deletes the whole history section; no error when it does not exist.
    void clear();

private:
    SettingsStore &m_settings;
    const SettingsKeys &m_keys;
};

} // namespace kiro
