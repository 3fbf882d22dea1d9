#pragma once

#include "outside/player/playbackengine.h"

#include <QString>

#include <gst/gst.h>

namespace kiro {

// A bus message reduced to what the engine acts on, so that it can cross threads as
// a plain value and be checked without a running pipeline.
struct BusEvent {
    enum class Kind { None, EndOfStream, Error, StateChanged, DurationChanged };
    Kind kind = Kind::None;
    EngineState state = EngineState::Null; // for StateChanged
    QString text;                          // for Error: the reason shown to the user
};

// Reduces `message` to an event. State changes count only when they come from
// `pipeline` itself and the pipeline has reached its target (no state pending);
// ASYNC_DONE and DURATION_CHANGED both mean the length may now be known; warnings,
// tags and everything else give Kind::None. Does not take or drop references.
BusEvent busEventFromMessage(GstMessage *message, const GstObject *pipeline);

// The text the user sees for a GStreamer error of `domain` and `code`; `detail` (the
// error's own message) is used for errors without a text of ours.
QString failureReason(GQuark domain, int code, const QString &detail);

} // namespace kiro
