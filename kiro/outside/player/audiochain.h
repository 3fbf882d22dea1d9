#pragma once

#include "outside/player/gstptr.h"

#include <QString>

namespace kiro {

// Where the engine's sound goes.
struct AudioOutputChoice {
    enum class Kind {
        Desktop, // the desktop's own output (autoaudiosink)
        Fake,    // nowhere, in real time: `fakesink sync=true` (tests, machines without sound)
        Capture, // raw samples into a file (tests and benchmarks)
    };
    Kind kind = Kind::Desktop;
    // Capture only: the file that receives the samples, as 32-bit float little-endian,
    // interleaved, in each file's own rate and channels, one sample after the other
    // exactly as the output would have played them.
    QString capturePath;
    // Capture only: at the pace of a real output (true), or as fast as the files decode.
    bool captureInRealTime = true;
};

// The choice the environment makes for the program: TONVELLA_AUDIO_CAPTURE names a file
// that takes the sound instead of the sound card, and TONVELLA_AUDIO_CAPTURE_FAST set to
// 1 lets it run faster than real time. Nothing set: the desktop's output.
AudioOutputChoice audioOutputFromEnvironment();

// Builds the element that playbin gets as its audio sink: the processing every file goes
// through, then the chosen output. One chain lives as long as the pipeline, across every
// file it plays, so the output is never reopened between files.
class AudioChain {
public:
    explicit AudioChain(AudioOutputChoice output = AudioOutputChoice());

    // A new floating sink bin with one "sink" pad; null only when GStreamer lacks one of
    // the elements. Needs GStreamer started. Called once per pipeline.
    GstElement *makeSink() const;

    const AudioOutputChoice &output() const { return m_output; }

private:
    GstElement *makeOutput() const;

    AudioOutputChoice m_output;
};

} // namespace kiro
