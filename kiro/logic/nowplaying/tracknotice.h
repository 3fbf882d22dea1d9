#pragma once

#include "logic/playback/playercommands.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kiro {

class DesktopNotifier;
class PlayingArt;

// What a desktop notification tells of a file that has just started.
struct TrackNotice {
    QString summary;   // the title the remote control shows (tags, else the display name)
    QString body;      // the artist; "" when not known
    QString imagePath; // the art's picture file; "" for none

    bool operator==(const TrackNotice &) const = default;
};

// The notice for the file `startedPath` that has just started, given the player's
// `status` and the art found for it: none when notices are off, or when the player no
// longer has that file loaded (it moved on while the art was looked up).
std::optional<TrackNotice> trackNoticeFor(bool enabled, const QString &startedPath, const PlayerStatus &status,
                                          const QString &artFile);

// Tells the desktop of every new file the player starts, once its art is known, while
// switched on. Lives on the GUI thread.
class TrackNotifier : public QObject {
    Q_OBJECT
public:
    // `notifier` may be null (nothing is told); it, `commands` and `art` must outlive
    // this object. Starts switched off.
    TrackNotifier(DesktopNotifier *notifier, const PlayerCommands &commands, const PlayingArt &art,
                  QObject *parent = nullptr);

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

private:
    void started(const QString &path);

    DesktopNotifier *m_notifier;
    const PlayerCommands &m_commands;
    const PlayingArt &m_art;
    bool m_enabled = false;
};

} // namespace kiro
