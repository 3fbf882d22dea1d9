#pragma once

#include "interfaces/tagsource.h"

#include <QObject>
#include <QString>

namespace kiro {

// Play states carried by MediaPlayer::playStateChanged. Only Stopped drives the
// play list; the others refresh the commands.
enum class PlayState : int { Stopped = 0, Paused = 1, Playing = 2, Loading = 3 };

// The media player control `WMP` as the rest of the program sees it. The real one
// is a widget over GStreamer (outside/player/wmp.h); tests use a scripted fake.
// Every call is made on the GUI thread, and every signal arrives there.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    // Loads `path` and starts playing it at once. "" unloads and stops.
    // Never reports PlayState::Stopped for the call itself, also when it replaces
    // a file that is playing; a file that cannot play reports Stopped later, from
    // the event loop, with lastStopWasFailure() true.
    virtual void setFileName(const QString &path) = 0;
    // The last name set; "" when nothing is loaded.
    virtual QString fileName() const = 0;

    // Resume, pause and rewind-and-hold the loaded file; no effect when none is.
    // stop() never reports PlayState::Stopped.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;

    // Length of the loaded file in seconds, 0 when not (yet) known or nothing loaded.
    // Answers at once: a file that is still opening tells its length later, with
    // durationChanged(); once known, the length stays until another name is set.
    virtual double duration() const = 0;

    // The on/off option that stopping the list switches on. Nothing reads it back.
    virtual void setStopOption(bool on) = 0;
    // Text shown when the pointer rests on the player area.
    virtual void setToolTipText(const QString &text) = 0;
    // Shows `text` in the player's status line (replacing what was there).
    virtual void showStatus(const QString &text) = 0;
    // True when the latest Stopped report was for a file that could not be played
    // rather than one that played to its end.
    virtual bool lastStopWasFailure() const = 0;

    // The volume, 0 to 100. setVolumePercent() moves it as the player's own control
    // does, values outside 0 to 100 brought inside; volumeChanged() follows each change,
    // whoever made it. A player without a volume control answers 100 and ignores it.
    virtual int volumePercent() const { return 100; }
    virtual void setVolumePercent(int percent) { Q_UNUSED(percent); }

    // Milliseconds played of the loaded file; 0 when nothing is loaded or not yet known.
    virtual qint64 positionMs() const { return 0; }
    // True while the loaded file runs (playing or paused) and its length is known, so a
    // seek can land. A player that cannot seek answers false.
    virtual bool canSeek() const { return false; }
    // Moves the loaded file to `positionMs` and emits seeked(); ignored unless canSeek().
    virtual void seekTo(qint64 positionMs) { Q_UNUSED(positionMs); }

    // Names the file that may start the moment the loaded one ends, without a gap; "" names
    // none. Only a hint: it holds until the next call or the next name set, and a player
    // that cannot join files ignores it. When the named file did start that way, the loaded
    // file's end is reported as Stopped as usual, with startedNext() naming it, and the
    // player expects setFileName() with that name (it then goes on playing instead of
    // loading again); any other name, or none, ends the joined file too.
    virtual void setNextFileName(const QString &path) { Q_UNUSED(path); }
    // True when the player can join a named next file to the loaded one; a caller need
    // not choose ahead for one that cannot.
    virtual bool joinsFiles() const { return false; }
    // During the Stopped report of a file that ended into the next one: that file's name,
    // already sounding. "" in every other report, and outside reports.
    virtual QString startedNext() const { return QString(); }

    // The title, artist and album the media layer has told of the loaded file while it
    // plays; empty fields for what it has not told (yet), all empty when nothing is
    // loaded. tagsChanged() follows each change.
    virtual TagInfo playedTags() const { return {}; }

Q_SIGNALS:
    // `previous` and `current` are PlayState values.
    void playStateChanged(int previous, int current);
    // The loaded file's length has become known or changed; read duration().
    void durationChanged();
    // The volume moved to `percent` (0 to 100).
    void volumeChanged(int percent);
    // The loaded file was moved to `positionMs`, by seekTo() or by the player's own bar.
    void seeked(qint64 positionMs);
    // playedTags() changed.
    void tagsChanged();
};

} // namespace kiro
