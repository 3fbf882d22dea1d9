/*
 * Keeps a level and a mute as one state and tells apart changes that are heard from those only
 * shown. Every later change of the two goes through show(), which signals what differs; setLevel()
 * and setMuted() then add the signals of a choice, while assign() stops there.
 */
#include "logic/playback/playervolume.h"

#include <algorithm>

namespace kiro {

namespace {

int inside(int percent)
{
    return std::clamp(percent, 0, 100);
}

} // namespace

PlayerVolume::PlayerVolume(int level, QObject *parent)
    : QObject(parent)
    , m_level(inside(level))
{
}

PlayerVolume *PlayerVolume::of(const QObject *owner)
{
    return owner ? owner->findChild<PlayerVolume *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void PlayerVolume::setLevel(int level)
{
    level = inside(level);
    if (level == m_level)
        return;
    show(level, false);
    Q_EMIT levelChosen(m_level);
    Q_EMIT heardChanged(heard());
}

void PlayerVolume::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    show(m_level, muted);
    Q_EMIT heardChanged(heard());
}

void PlayerVolume::choose(int percent)
{
    percent = inside(percent);
    // setLevel() returns early on an equal level and would leave a mute on: choose(40) while muted
    // at 40 has to unmute instead.
    if (percent != m_level)
        setLevel(percent);
    else
        setMuted(false);
}

void PlayerVolume::assign(int percent)
{
    percent = inside(percent);
    // Muted at 40, an output reporting 0 must not overwrite the 40 that unmuting returns to.
    if (m_muted && percent == 0)
        return;
    show(percent, false);
}

void PlayerVolume::show(int level, bool muted)
{
    const bool levelMoved = level != m_level;
    const bool muteTurned = muted != m_muted;
    // Both fields are stored before either signal, so a receiver never reads a half-changed state.
    m_level = level;
    m_muted = muted;
    if (levelMoved)
        Q_EMIT levelChanged(m_level);
    if (muteTurned)
        Q_EMIT mutedChanged(m_muted);
}

} // namespace kiro
