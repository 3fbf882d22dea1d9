/*
 * Turns each settled look-up into at most one desktop notification: started() gathers the current
 * status and art, and trackNoticeFor() decides from its arguments alone whether there is anything
 * to tell.
 */
#include "logic/nowplaying/tracknotice.h"

#include "interfaces/desktopnotifier.h"
#include "logic/nowplaying/playingart.h"

namespace kiro {

std::optional<TrackNotice> trackNoticeFor(bool enabled, const QString &startedPath, const PlayerStatus &status,
                                          const QString &artFile)
{
    // An empty path needs its own test, since it would equal the empty path of a player with
    // nothing loaded.
    if (!enabled || startedPath.isEmpty() || status.path != startedPath)
        return std::nullopt;
    return TrackNotice{status.title, status.artist, artFile};
}

TrackNotifier::TrackNotifier(DesktopNotifier *notifier, const PlayerCommands &commands, const PlayingArt &art,
                             QObject *parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_commands(commands)
    , m_art(art)
{
    // Once the art is settled the notice goes out with it, as one notification.
    connect(&m_art, &PlayingArt::settled, this, &TrackNotifier::started);
}

void TrackNotifier::started(const QString &path)
{
    if (!m_notifier)
        return;
    // PlayingArt stores the picture before it emits settled, so artFile() already belongs to
    // `path` here.
    if (const auto notice = trackNoticeFor(m_enabled, path, m_commands.status(), m_art.artFile()))
        m_notifier->notify(notice->summary, notice->body, notice->imagePath);
}

} // namespace kiro
