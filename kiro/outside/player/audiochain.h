#pragma once

#include "interfaces/soundshaping.h"
#include "logic/sound/replaygaindecision.h"
#include "outside/player/gstptr.h"

#include <QString>

#include <mutex>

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
// 1 lets it run faster than real time; otherwise TONVELLA_AUDIO_OUTPUT=fake sends it to a
// fake sink, so that tests which start the program itself never reach a sound card.
// Nothing set: the desktop's output.
AudioOutputChoice audioOutputFromEnvironment();

// Builds the element that playbin gets as its audio sink: the processing every file goes
// through, then the chosen output. One chain lives as long as the pipeline, across every
// file it plays, so the output is never reopened between files.
//
// The processing is "audioconvert ! rgvolume ! rglimiter ! audioconvert !
// equalizer-10bands ! audioconvert". The chain reads the ReplayGain tags of each file
// itself and takes them out of the stream before rgvolume, then tells rgvolume the gain
// to apply as its gain for untagged streams: rgvolume keeps one file's tags into the
// next when files follow each other without an end of stream between them, and has no
// way to apply no gain to a tagged file. What a file's tags said is forgotten at the
// start of every stream. Settings may be given at any time, from any thread, before the
// sink exists and while it plays; they take effect at the next buffer.
class AudioChain final : public SoundShaping {
public:
    explicit AudioChain(AudioOutputChoice output = AudioOutputChoice());
    ~AudioChain() override;
    AudioChain(const AudioChain &) = delete;
    AudioChain &operator=(const AudioChain &) = delete;

    // A new floating sink bin with one "sink" pad; null only when GStreamer lacks one of
    // the elements. Needs GStreamer started. Called once per pipeline; the chain must
    // outlive the sink's pipeline (its pad probe refers to the chain).
    GstElement *makeSink();

    const AudioOutputChoice &output() const { return m_output; }

    void setReplayGain(const ReplayGainSettings &settings) override;
    void setEqualizer(const EqualizerSettings &settings) override;
    ReplayGainSettings replayGain() const override;
    EqualizerSettings equalizer() const override;

    // The gain in dB the chain has last told rgvolume to apply; 0 before any sink.
    double appliedGainDb() const;

private:
    GstElement *makeOutput() const;
    static GstPadProbeReturn onGainInput(GstPad *pad, GstPadProbeInfo *info, gpointer self);
    GstPadProbeReturn takeGainEvent(GstPadProbeInfo *info);
    // Under m_mutex.
    void applyGain();
    void applyEqualizer();

    AudioOutputChoice m_output;
    mutable std::mutex m_mutex;
    ReplayGainSettings m_replayGain;
    EqualizerSettings m_equalizer;
    StreamGains m_stream;
    double m_appliedGainDb = 0.0;
    GstElementPtr m_rgVolume;
    GstElementPtr m_limiter;
    GstElementPtr m_bands;
};

} // namespace kiro
