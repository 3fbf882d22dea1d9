#pragma once

#include <QObject>
#include <functional>
#include <random>

namespace kiro {

class MediaPlayer;
class PlayList;

// What the sequencing writes into the windows. frmMain implements it (menus, toolbar,
// compact window); tests record the calls.
class PlaybackView {
public:
    virtual ~PlaybackView() = default;
    // StartPlaying: Play commands disabled, Stop enabled; compact window: Start Player
    // disabled, Stop Player, Play, Pause and Stop enabled.
    virtual void showPlaying() = 0;
    // StopPlaying: the opposite, and the compact window's label emptied.
    virtual void showStopped() = 0;
    // Brings commands, title bar, icon and compact label into line (CheckMenus).
    virtual void CheckMenus() = 0;
    // Repeat and Random toggles, read at the moments the sequencing needs them.
    virtual bool repeatPressed() const = 0;
    virtual bool randomPressed() const = 0;
};

// Playback sequencing: what plays, and what comes next at the end of a file.
// Lives on the GUI thread; connect MediaPlayer::playStateChanged to onPlayStateChanged.
class Playback : public QObject {
    Q_OBJECT
public:
    // The three references must outlive this object.
    Playback(PlayList &list, MediaPlayer &player, PlaybackView &view, QObject *parent = nullptr);

    // Plays the selected entry; with Random pressed and noRnd false a random entry is
    // picked, selected and marked first. Does nothing on an empty list.
    void StartPlaying(bool noRnd);
    // Unloads the player, clears every random mark and resets the failure count.
    void StopPlaying();
    bool CanRnd() const;

    // Double click on the list: plays the selected entry (no random pick), then CheckMenus.
    void onDoubleClick();

    // Replaces the random source (tests); it must return values in [0, 1).
    void setRandomSource(std::function<double()> next);

public Q_SLOTS:
    // The player's play-state notification.
    void onPlayStateChanged(int previous, int current);

private:
    int pickPosition();

    PlayList &m_list;
    MediaPlayer &m_player;
    PlaybackView &m_view;
    std::function<double()> m_random;
    int m_failuresInARow = 0;
};

} // namespace kiro
