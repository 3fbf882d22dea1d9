#pragma once

#include "interfaces/soundshaping.h"

#include <optional>

namespace kiro {

// The ReplayGain values one file's tags gave, as the media layer read them.
struct StreamGains {
    std::optional<double> trackGainDb;
    std::optional<double> trackPeak;   // linear, 1.0 is full scale
    std::optional<double> albumGainDb;
    std::optional<double> albumPeak;
    // The loudness the gains were computed for, in dB SPL; the gains are moved to the
    // standard 89 dB when a positive level other than that is told.
    std::optional<double> referenceLevelDb;

    bool operator==(const StreamGains &) const = default;
};

// The gain in dB to play a file with: 0 when Off or when the file has no usable gain
// (the fallback, without pre-amplification); otherwise the mode's gain (the other kind
// when the file lacks it) plus the pre-amplification, lowered when clipping is to be
// prevented so that the tagged peak stays at full scale at most. Gains outside
// -60..+60 dB and peaks not above 0 count as absent, as the media layer treats them.
double replayGainDb(const ReplayGainSettings &settings, const StreamGains &gains);

} // namespace kiro
