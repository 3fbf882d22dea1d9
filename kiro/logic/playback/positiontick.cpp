/*
 * Works out how long the position display may wait before its next refresh.
 */
#include "logic/playback/positiontick.h"

namespace kiro {

qint64 nextPositionTickMs(qint64 positionMs, bool shown)
{
    const qint64 step = shown ? kPositionStepShownMs : kPositionStepHiddenMs;
    if (positionMs < 0)
        return step;
    // Position 1234 with a step of 500 gives 500 - 234 + 15 = 281.
    return step - positionMs % step + kPositionTickSlackMs;
}

} // namespace kiro
