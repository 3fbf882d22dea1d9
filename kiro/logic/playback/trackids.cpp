/*
 * Numbers an entry the first time it is handed to the player and finds that number again on later
 * plays. Playback's playingEntryChanged drives it, and the persistent indexes follow the entries
 * as the list moves them.
 */
#include "logic/playback/trackids.h"

#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"

namespace kiro {

TrackIds::TrackIds(PlayList &list, Playback &playback, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
    connect(&playback, &Playback::playingEntryChanged, this, &TrackIds::onHandedOver);
}

QString TrackIds::path(quint64 number)
{
    // Object path elements allow [A-Za-z0-9_] only, which a number keeps to.
    return QStringLiteral("/org/tonvella/kiro/track/%1").arg(number);
}

QString TrackIds::idOf(int row) const
{
    for (const Given &given : m_given) {
        if (given.entry.isValid() && given.entry.row() == row)
            return path(given.number);
    }
    return QString();
}

void TrackIds::onHandedOver(int row)
{
    // A stop arrives as -1. Only the current id is cleared; m_given stays, so an entry played
    // again gets its earlier id.
    if (row < 0 || row >= m_list.count()) {
        m_current.clear();
        return;
    }
    m_given.removeIf([](const Given &given) { return !given.entry.isValid(); });
    const QString known = idOf(row);
    if (!known.isEmpty()) {
        m_current = known;
        return;
    }
    m_given.append(Given{QPersistentModelIndex(m_list.index(row)), m_next});
    m_current = path(m_next++);
}

} // namespace kiro
