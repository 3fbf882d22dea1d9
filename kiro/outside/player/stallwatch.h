#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace kiro {

// How long a file may neither play nor fail before the player gives up on it. A damaged
// file can leave the media layer waiting with neither an end nor an error.
struct PlaybackLimits {
    // From handing the file over until it settles in playing or paused.
    std::chrono::milliseconds start{5000};
    // While it plays (not paused or held), the longest its position may stand still.
    std::chrono::milliseconds stall{5000};
};

// Watches one file at a time against PlaybackLimits and says when it broke them. Lives
// on the GUI thread; reads the position only while watching a playing file.
class StallWatch final : public QObject {
    Q_OBJECT
public:
    // `positionMs` answers the loaded file's position, -1 while unknown; called on this
    // object's thread only.
    StallWatch(PlaybackLimits limits, std::function<qint64()> positionMs, QObject *parent = nullptr);

    // A file has been handed over or restarted: it must settle within limits.start.
    void expectStart();
    // The file plays: its position must move at least once every limits.stall.
    void watchPlaying();
    // Nothing is due: the file is paused, held, ended, failed or unloaded.
    void rest();

Q_SIGNALS:
    // A bound ran out; `reason` is a short text for the user. The watch rests after it.
    void stalled(const QString &reason);

private:
    enum class Mode { Resting, Starting, Playing };

    void check();
    void fire(const QString &reason);

    PlaybackLimits m_limits;
    std::function<qint64()> m_positionMs;
    QTimer m_timer;
    QElapsedTimer m_since;
    Mode m_mode = Mode::Resting;
    qint64 m_lastPositionMs = -1;
};

} // namespace kiro
