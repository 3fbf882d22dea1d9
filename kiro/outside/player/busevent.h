#pragma once

#include "interfaces/tagsource.h"
#include "outside/player/playbackengine.h"

#include <QString>

#include <gst/gst.h>

namespace kiro {

// A bus message reduced to what the engine acts on, so that it can cross threads as
// a plain value and be checked without a running pipeline.
struct BusEvent {
    enum class Kind {
        None, EndOfStream, Error, StateChanged, DurationChanged, Tags, SinkWarning, SilentSink,
        // Not from the bus: the engine's own switch to the next file. NextTaken: the next
        // file is being readied; NextStarted: it sounds now (`text` is its path);
        // NextRevoked: it began after its name was taken back, and is silenced.
        NextTaken, NextStarted, NextRevoked,
    };
    Kind kind = Kind::None;
    EngineState state = EngineState::Null; // for StateChanged
    // For Error: the reason shown to the user; for SinkWarning: why the sound output
    // could not be opened (noSoundDevice() when there was no device to try).
    QString text;
    TagInfo tags;                          // for Tags: title, artist and album only
};

// Reduces `message` to an event. State changes count only when they come from
// `pipeline` itself and the pipeline has reached its target (no state pending);
// ASYNC_DONE and DURATION_CHANGED both mean the length may now be known; tags count
// when they name a title, an artist or an album; a warning counts only from the
// desktop's automatic sound output (SinkWarning: it could open no device), every other
// message gives Kind::None. Does not take or drop references.
BusEvent busEventFromMessage(GstMessage *message, const GstObject *pipeline);

// True when `element`, just added to `bin`, is the silent stand-in that the automatic
// sound output puts in place when it finds no device that works. A fake sink chosen on
// purpose (not inside the automatic output) does not count.
bool isSilentFallback(GstBin *bin, GstElement *element);

// Why there is no sound output when the automatic output found no device to try.
QString noSoundDevice();

// The text the user sees for a GStreamer error of `domain` and `code`; `detail` (the
// error's own message) is used for errors without a text of ours.
QString failureReason(GQuark domain, int code, const QString &detail);

} // namespace kiro
