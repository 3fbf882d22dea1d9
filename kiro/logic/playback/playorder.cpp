/*
 * Stores each mode before emitting its own signal and then changed(), so slots already read the
 * new value.
 */
#include "logic/playback/playorder.h"

namespace kiro {

void PlayOrder::setRepeat(bool on)
{
    if (on == m_repeat)
        return;
    m_repeat = on;
    Q_EMIT repeatChanged(on);
    Q_EMIT changed();
}

void PlayOrder::setRandom(bool on)
{
    if (on == m_random)
        return;
    m_random = on;
    Q_EMIT randomChanged(on);
    Q_EMIT changed();
}

} // namespace kiro
