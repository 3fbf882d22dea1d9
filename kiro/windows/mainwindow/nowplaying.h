#pragma once

#include "logic/nowplaying/playingart.h"
#include "logic/nowplaying/tracknotice.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace kiro {

class ArtFinder;
class ArtLabel;
class DesktopNotifier;
class MediaPlayer;
class Playback;
class PlayerCommands;
class SettingsStore;

// What the main window shows and tells of the file that plays: its art beside the
// player area and to the remote control, and, with the Options menu's "Notify on new
// track" checked, a desktop notification for every new file. The option is kept as
// stored::kNotifyOnNewTrack (a stored::flag(), off when absent).
class NowPlaying : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ArtFinder *finder;          // null: no art, and no art area
        DesktopNotifier *notifier;  // null: the option is kept but nothing is told
        const Playback &playback;   // says when a file is handed to the player
        const MediaPlayer &player;
        PlayerCommands &commands;   // the remote control's status gets the art
        SettingsStore &settings;
        QMenu &options;             // gets the option at its end
    };
    // Everything in `parts` must outlive this object.
    explicit NowPlaying(const Parts &parts, QObject *parent = nullptr);
    ~NowPlaying() override;

    // The art area for the window to place beside the player area; null without a finder.
    // The window owns it once placed.
    ArtLabel *artArea() const { return m_label; }
    const PlayingArt &art() const { return m_art; }
    QAction *mnuNotify = nullptr;

private:
    void addOption(QMenu &options);
    void artChanged();

    const MediaPlayer &m_player;
    PlayerCommands &m_commands;
    SettingsStore &m_settings;
    PlayingArt m_art;
    TrackNotifier m_notices;
    QPointer<ArtLabel> m_label;
};

} // namespace kiro
