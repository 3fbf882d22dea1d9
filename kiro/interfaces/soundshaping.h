#pragma once

#include <array>

namespace kiro {

// How loud each file plays by the ReplayGain tags it carries.
struct ReplayGainSettings {
    enum class Mode { Off, Track, Album };
    Mode mode = Mode::Track;
    // Added to the gain of every file that carries a gain tag, -15 to +15 dB.
    double preampDb = 0.0;
    // Keeps the gained sound below full scale: by the file's peak tags, and a soft
    // limiter for whatever a peak tag does not foresee.
    bool preventClipping = true;

    bool operator==(const ReplayGainSettings &) const = default;
};

// The ten-band equalizer: band gains in dB, -12 to +12, lowest band first.
struct EqualizerSettings {
    static constexpr int kBands = 10;
    using Bands = std::array<double, kBands>;
    bool on = false;
    Bands bandsDb{};

    bool operator==(const EqualizerSettings &) const = default;
};

// Shapes the sound on its way to the output. Every call takes effect on the sound being
// played as soon as the media layer allows and holds for every file after it; settings
// given before anything plays apply from the first file.
class SoundShaping {
public:
    virtual ~SoundShaping() = default;

    // Values outside their ranges are clamped into them.
    virtual void setReplayGain(const ReplayGainSettings &settings) = 0;
    virtual void setEqualizer(const EqualizerSettings &settings) = 0;
    // The settings last given (the defaults before any).
    virtual ReplayGainSettings replayGain() const = 0;
    virtual EqualizerSettings equalizer() const = 0;
};

} // namespace kiro
