#pragma once

#include "interfaces/mediaplayer.h"
#include "interfaces/tagsource.h"
#include "logic/playback/trackids.h"
#include "logic/playlist/listchange.h"
#include "logic/tags/tagtable.h"

#include <QObject>
#include <QString>

namespace kiro {

class Playback;
class PlayList;

// What a remote control (the desktop's media keys and media controls) sees of the player.
struct PlayerStatus {
    enum class Playing { Stopped, Playing, Paused };

    Playing playing = Playing::Stopped;
    // The loaded file; empty when nothing is loaded (then title is empty and length -1).
    QString path;
    // The loaded file's title, artist and album (shownTags): as the player told them
    // while it plays, else as the known tags have them; the title at last the display
    // name under the list's current display mode (the `Display` of every entry that
    // holds the file).
    QString title;
    QString artist;
    QString album;
    // The track id (TrackIds) of the entry handed to the player; empty when nothing is
    // loaded.
    QString trackId;
    // Length of the loaded file in microseconds; -1 while unknown.
    qint64 lengthUs = -1;
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    // The play order's Repeat and Random modes.
    bool repeat = false;
    bool random = false;
    // The player's volume, 0 to 100.
    int volume = 100;
    // Whether the loaded file can be moved now (MediaPlayer::canSeek).
    bool canSeek = false;
    // A picture file of the loaded file's art; empty when it has none or nothing is loaded.
    QString artFile;

    bool operator==(const PlayerStatus &) const = default;
};

// The transport commands of a remote control, carried out on the play list, the
// sequencing and the player exactly as the window's own commands do, and the status such
// a control shows. Lives on the GUI thread; no call throws.
class PlayerCommands : public QObject {
    Q_OBJECT
public:
    // The three references must outlive this object. `playback` must already receive the
    // player's play-state notifications.
    PlayerCommands(PlayList &list, Playback &playback, MediaPlayer &player,
                   QObject *parent = nullptr);

    // Nothing loaded: starts the list as the Play command does (StartPlaying with Random
    // free to choose); does nothing on an empty list. A file loaded: the player plays it
    // on (no effect while it plays).
    void Play();
    // Pauses the loaded file; does nothing when none is loaded.
    void Pause();
    // Pauses the loaded file while it plays, otherwise does what Play does (so a media
    // key starts the list when nothing is loaded).
    void PlayPause();
    // The Stop command (StopPlaying, which also clears every random mark) when a file is
    // loaded; does nothing otherwise, as the Stop command is then unavailable.
    void Stop();
    // What the end of the loaded file would do under the current Repeat and Random state
    // (Playback::advance). Does nothing when no file is loaded.
    void Next();
    // Selects and plays the entry before (Playback::previous: with Random, the one the
    // random order played before the selected one in this round; otherwise the one above),
    // without a random pick or a mark, then CheckMenus. Does nothing when there is none.
    void Previous();

    // Adds `path` at the end of the list, selects it and plays it as a double click
    // does (no random pick, no mark). The caller has checked that it names a file.
    void openFile(const QString &path);

    // Lets the status fall back on `tags` (by path) for what the player has not told;
    // null: no such fallback. `tags` must outlive this object or be replaced first.
    // The status does not follow changes inside `tags` by itself: emit changed() then
    // (tagsKnown()).
    void setKnownTags(TagsView tags);
    // The known tags may have changed: the status is compared again.
    void tagsKnown() { Q_EMIT changed(); }

    // The art of the file `path` is the picture file `artFile` ("" for none); the status
    // shows it while `path` is the loaded file. Emits changed().
    void showArt(const QString &path, const QString &artFile);

    // Moves the player's volume, as its own control does (0 to 100).
    void setVolume(int percent);

    // Microseconds played of the loaded file; 0 when nothing is loaded.
    qint64 positionUs() const;
    // Moves the loaded file by `offsetUs` from where it is: before the start lands on the
    // start, past the end is Next. Nothing when it cannot seek.
    void seekBy(qint64 offsetUs);
    // Moves the loaded file to `positionUs` when `trackId` is the loaded entry's track
    // id and the position lies within the file; otherwise nothing.
    void seekTo(const QString &trackId, qint64 positionUs);

    // The present status. The length is asked of the player once per loaded file, and
    // only once the player has reported it playing or paused, as the player may wait for
    // a file that is still opening.
    PlayerStatus status() const;

    // Whether a change of the list of `kinds` may change status(): every kind may, marks
    // too (they decide what Previous goes back to in a random round), names through the
    // title.
    static bool touchesStatus(ListChange::Kinds kinds);

Q_SIGNALS:
    // The status may have changed. Emitted for the sequencing's changes, for changes of
    // the list and its selection, of Repeat and Random, and after each command; possibly several times during
    // one operation, so receivers should compare status() once control is back in the
    // event loop.
    void changed();
    // The loaded file was moved to `positionUs`.
    void seeked(qint64 positionUs);

private:
    bool loaded() const;
    qint64 lengthUs(const QString &path, PlayState state) const;

    PlayList &m_list;
    Playback &m_playback;
    MediaPlayer &m_player;
    TrackIds m_trackIds;
    TagsView m_knownTags;
    QString m_artPath;
    QString m_artFile;
    // The length learnt of m_lengthPath; asking again would wait on the player.
    mutable QString m_lengthPath;
    mutable qint64 m_lengthUs = -1;
    mutable bool m_lengthAsked = false;
};

} // namespace kiro
