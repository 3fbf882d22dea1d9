#include "logic/search/searchhistory.h"

#include "interfaces/settingsstore.h"
#include "interfaces/settingskeys.h"
#include "logic/searchfile/wholenumber.h"
#include "logic/settings/storedsettings.h"

#include <QDir>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace kiro {

namespace {

const QString &kSearchPath = stored::kSearchPath;
const QString &kAmount = stored::kRecentAmount;
const QString &kRecent = stored::kRecentPrefix;

// The number of a history key: "Recent" and a decimal number without leading zeros,
// signs or blanks. Zero for any other key.
qint64 historyNumber(const QString &key)
{
    if (!key.startsWith(kRecent))
        return 0;
    const QStringView digits = QStringView(key).sliced(kRecent.size());
    if (digits.isEmpty() || digits.size() > 10 || digits.front() == u'0')
        return 0;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

} // namespace

const QString &SearchHistory::kSection = stored::kSection;
const QString &SearchHistory::kHistorySection = stored::kSearchHistorySection;

SearchHistory::SearchHistory(SettingsStore &settings, const SettingsKeys &keys)
    : m_settings(settings), m_keys(keys)
{
}

QString SearchHistory::searchPath() const
{
    return m_settings.GetSetting(kSection, kSearchPath, QDir::homePath());
}

void SearchHistory::setSearchPath(const QString &path)
{
    m_settings.SaveSetting(kSection, kSearchPath, path);
}

QStringList SearchHistory::load()
{
    // Unlike the player's other numbers (stored::wholeNumberIn()), the count is read as a
    // search file's counts are, fractions rounded, and add() counts on from a fraction:
    // a hand-edited "2.5" keeps the folders stored under it rather than losing the history.
    const std::optional<qint32> amount =
        wholeNumber(m_settings.GetSetting(kHistorySection, kAmount, QStringLiteral("1")));
    if (!amount) {
        clear();
        return {};
    }

    // Counting from 1 to a damaged count such as 2000000000 would take hours; the keys
    // that exist give the same list.
    std::vector<std::pair<qint64, QString>> keys;
    for (const QString &key : m_keys.childKeys(kHistorySection)) {
        const qint64 number = historyNumber(key);
        if (number >= 1 && number <= *amount)
            keys.emplace_back(number, key);
    }
    std::sort(keys.begin(), keys.end());

    QStringList folders;
    for (const auto &[number, key] : keys) {
        const QString folder = m_settings.GetSetting(kHistorySection, key);
        if (!folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}

bool SearchHistory::add(const QString &path)
{
    bool ok = false;
    const double amount =
        m_settings.GetSetting(kHistorySection, kAmount, QStringLiteral("0")).trimmed().toDouble(&ok);
    if (!ok)
        return false;
    // The fraction is kept until after the addition, so "1.5" becomes 2.5 and then 2.
    const std::optional<qint32> next = wholeNumber(QString::number(amount + 1.0, 'g', 17));
    // History keys count from 1. A count below zero would file the folder under a key
    // that load() never reads, and counting on from there would overwrite the folders
    // stored under Recent1 and up.
    if (!next || *next < 1)
        return false;
    m_settings.SaveSetting(kHistorySection, kAmount, QString::number(*next));
    m_settings.SaveSetting(kHistorySection, kRecent + QString::number(*next), path);
    return true;
}

void SearchHistory::clear()
{
    m_settings.DeleteSetting(kHistorySection);
}

} // namespace kiro
