#pragma once

#include "interfaces/tagsource.h"

#include <QObject>
#include <QString>

namespace kiro {

// States of the engine's pipeline, as far as the player cares.
enum class EngineState { Null, Ready, Paused, Playing };

// The media engine under the player control: one file at a time. Every call is made
// on the GUI thread and returns without waiting for the media layer: work that may
// block (opening a file, changing the pipeline's state, seeking) runs elsewhere, in the
// order of the calls. Every signal is emitted on the GUI thread, from the event loop,
// never from inside a call. Signals belong to the file loaded last: those of a replaced
// or unloaded file are never emitted.
class PlaybackEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlaybackEngine() override = default;

    // Replaces whatever is loaded by the file at `path` and starts playing it.
    // A file that cannot play emits failed() once, later.
    virtual void load(const QString &path) = 0;
    // Stops and forgets the loaded file.
    virtual void unload() = 0;

    // Plays the loaded file from where it is (from its start after halt()).
    virtual void play() = 0;
    // Holds the loaded file where it is.
    virtual void pause() = 0;
    // Rewinds the loaded file to its start and holds it there.
    virtual void stop() = 0;
    // Ends the current run of the loaded file after its end or failure: releases the
    // output; play() starts it again from the beginning. Late signals of the ended run
    // are dropped.
    virtual void halt() = 0;
    // Moves to `positionMs` milliseconds from the start; ignored when nothing is loaded.
    virtual void seek(qint64 positionMs) = 0;

    // Milliseconds played / total length; -1 while unknown or nothing is loaded.
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;

    // Output volume, 0.0 (silent) to 1.0 (full); values outside are clamped.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;

    // Names the file to play straight after the loaded one ends, its first sample right
    // after the last one before it and the output kept open; "" names none. Holds for the
    // loaded file's present run only (load(), unload() and halt() forget it). A name given
    // or taken back after the engine has begun to ready the named file is never heard
    // (beyond what the output already holds of it, one buffer at most, when the name comes
    // back as the file reaches the output): the loaded file then ends with endOfStream()
    // as if none had been named, and nextStarted() does not come. An engine
    // that cannot join files ignores it and never emits nextStarted().
    virtual void setNext(const QString &path) { Q_UNUSED(path); }

Q_SIGNALS:
    // The loaded file has played to its end. Emitted at most once per run.
    void endOfStream();
    // The file named by setNext() has begun to sound where the loaded one ended, which is
    // no end of the run: `path` is the loaded file from now on, and the signals that
    // follow are its own.
    void nextStarted(const QString &path);
    // The loaded file cannot be played; `reason` is a short text for the user.
    // Emitted at most once per run, and never together with endOfStream().
    void failed(const QString &reason);
    // The pipeline has settled in `state`.
    void stateChanged(kiro::EngineState state);
    // The length of the loaded file may have changed; ask durationMs().
    void durationChanged();
    // The media layer told the title, artist or album of the loaded file; fields it did
    // not tell are empty. May come several times per file, each with what one part of
    // the media layer read.
    void tagsFound(const kiro::TagInfo &tags);
    // The sound of the loaded file goes nowhere: no sound device could be opened, and
    // the file plays on in silence. `reason` says why the output failed, for the user.
    void noSoundOutput(const QString &reason);
};

} // namespace kiro
