#include "outside/player/stallwatch.h"

#include <algorithm>

namespace kiro {

using std::chrono::milliseconds;

StallWatch::StallWatch(PlaybackLimits limits, std::function<qint64()> positionMs, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_positionMs(std::move(positionMs))
{
    connect(&m_timer, &QTimer::timeout, this, &StallWatch::check);
}

namespace {

// Fine enough that a bound is noticed within a quarter of itself. A start is watched
// closely (it is short); a file that plays for minutes is looked at no more than once a
// second or so, so that the watch costs nothing while it plays.
int stepFor(milliseconds bound, milliseconds most)
{
    return int(std::clamp(bound / 4, milliseconds(5), most).count());
}

} // namespace

void StallWatch::expectStart()
{
    m_mode = Mode::Starting;
    m_since.start();
    m_timer.start(stepFor(std::min(m_limits.start, m_limits.stall), milliseconds(250)));
}

void StallWatch::watchPlaying()
{
    m_mode = Mode::Playing;
    m_lastPositionMs = m_positionMs();
    m_since.start();
    m_timer.start(stepFor(m_limits.stall, milliseconds(1250)));
}

void StallWatch::rest()
{
    m_mode = Mode::Resting;
    m_timer.stop();
}

void StallWatch::check()
{
    switch (m_mode) {
    case Mode::Resting:
        m_timer.stop();
        return;
    case Mode::Starting:
        if (m_since.elapsed() >= m_limits.start.count())
            fire(tr("The file did not start playing"));
        return;
    case Mode::Playing: {
        const qint64 position = m_positionMs();
        if (position != m_lastPositionMs) {
            m_lastPositionMs = position;
            m_since.start();
        } else if (m_since.elapsed() >= m_limits.stall.count()) {
            fire(tr("Playback stalled"));
        }
        return;
    }
    }
}

void StallWatch::fire(const QString &reason)
{
    rest();
    // Last statement: a receiver may hand over the next file from inside the signal.
    Q_EMIT stalled(reason);
}

} // namespace kiro
