/*
 * Works out one playback gain in dB from a file's tags and the user's settings. Tag values are
 * first sorted into usable and absent; then one gain is chosen, moved to the standard reference
 * level, pre-amplified and last limited by its peak.
 */
#include "logic/sound/replaygaindecision.h"

#include "logic/sound/soundsettings.h"

#include <cmath>

namespace kiro {

namespace {

constexpr double kStandardReferenceDb = 89.0;
constexpr double kGainLimitDb = 60.0;

std::optional<double> usableGain(std::optional<double> gain)
{
    if (gain && std::isfinite(*gain) && std::abs(*gain) < kGainLimitDb)
        return gain;
    return std::nullopt;
}

std::optional<double> usablePeak(std::optional<double> peak)
{
    if (peak && std::isfinite(*peak) && *peak > 0.0)
        return std::min(*peak, 1.0);
    return std::nullopt;
}

} // namespace

double replayGainDb(const ReplayGainSettings &settings, const StreamGains &gains)
{
    if (settings.mode == ReplayGainSettings::Mode::Off)
        return 0.0;
    const std::optional<double> track = usableGain(gains.trackGainDb);
    const std::optional<double> album = usableGain(gains.albumGainDb);
    if (!track && !album)
        return 0.0;
    // At least one gain is present here, so the one chosen can be dereferenced.
    const bool useAlbum = settings.mode == ReplayGainSettings::Mode::Album ? bool(album) : !track;
    double gain = useAlbum ? *album : *track;
    const std::optional<double> peak = usablePeak(useAlbum ? gains.albumPeak : gains.trackPeak);
    if (gains.referenceLevelDb && *gains.referenceLevelDb > 0.0)
        gain += kStandardReferenceDb - *gains.referenceLevelDb;
    gain += soundsettings::clamped(settings).preampDb;
    // Comes last so that the pre-amplification is limited too: a peak of 0.5 allows about 6.02 dB,
    // so 9 dB is lowered to that and 3 dB stays.
    if (settings.preventClipping && peak)
        gain = std::min(gain, -20.0 * std::log10(*peak));
    return gain;
}

} // namespace kiro
