#pragma once

#include "interfaces/durationprobe.h"

#include <chrono>

namespace kiro {

// Durations from a GStreamer pipeline that only parses: filesrc ! decodebin3, stopped at
// raw audio, raw video or MIDI events, into fake sinks. (decodebin can let midiparse push
// before its pad is linked when several pipelines run at once, failing the file.) After preroll the pipeline is
// asked for its duration; a file that answers only while running (an MP3 without a
// header) is run as fast as it decodes until it does. Each probe has its own pipeline,
// so probes run in parallel. Initialises GStreamer on the first probe and keeps aiffparse
// from taking AIFF files (safe to repeat when the player has done so already).
class GstDurationProbe final : public DurationProbe {
public:
    explicit GstDurationProbe(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Fails with the file layer's number when the file cannot be opened for reading, with
    // MediaFailure when GStreamer cannot parse it, reports no duration or the time limit
    // passes; the description then names the file.
    Result probe(const QString &path) override;
    // Also gives up, within a poll interval of the bus, once `cancel` is true.
    Result probeUntil(const QString &path, const std::atomic<bool> &cancel) override;
    int parallelism() const override;

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace kiro
