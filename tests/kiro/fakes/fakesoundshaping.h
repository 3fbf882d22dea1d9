/*
 * Holds the latest replay gain and equalizer settings and appends each one set to a list for its
 * kind, so a test can check both the current state and the history.
 */
#pragma once

#include "interfaces/soundshaping.h"

#include <QList>

namespace kiro::test {

// Keeps what it is told and records every call, in order.
class FakeSoundShaping : public SoundShaping {
public:
    void setReplayGain(const ReplayGainSettings &settings) override
    {
        m_replayGain = settings;
        replayGainCalls.append(settings);
    }
    void setEqualizer(const EqualizerSettings &settings) override
    {
        m_equalizer = settings;
        equalizerCalls.append(settings);
    }
    ReplayGainSettings replayGain() const override { return m_replayGain; }
    EqualizerSettings equalizer() const override { return m_equalizer; }

    // Order is kept within each list, but not between a replay gain call and an equalizer call.
    QList<ReplayGainSettings> replayGainCalls;
    QList<EqualizerSettings> equalizerCalls;

private:
    ReplayGainSettings m_replayGain;
    EqualizerSettings m_equalizer;
};

} // namespace kiro::test
