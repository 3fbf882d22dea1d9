#pragma once

#include <QWidget>

class QLabel;
class QSlider;

namespace kiro {

class SoftBttn;

// The player area along the bottom of the main window: play, pause and stop buttons,
// a seek bar between the elapsed and the total time, a volume slider and a status
// line. It only shows what it is given and reports what the user does; WMP drives it.
// Child object names, for tests and style sheets: "play", "pause", "stop", "seek",
// "volume", "elapsed", "total", "status".
class PlayerPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPanel(QWidget *parent = nullptr);

    // Enables the transport buttons and the seek bar when a file is loaded.
    void setLoaded(bool loaded);
    // Shows the elapsed and total time; a negative value shows as unknown. Leaves the
    // seek bar alone while the user drags it.
    void setTimes(qint64 positionMs, qint64 durationMs);
    // Replaces the status line and its tool tip, both elided to kShownTextLimit characters.
    void setStatus(const QString &text);
    QString status() const;
    // Sets the volume slider (0 to 100) without emitting volumeChanged().
    void setVolumePercent(int percent);

    // Time as the panel shows it: "m:ss", "h:mm:ss" from an hour on, "-:--" when unknown.
    static QString formatTime(qint64 ms);

Q_SIGNALS:
    void playClicked();
    void pauseClicked();
    void stopClicked();
    // The user released the seek bar at `positionMs`.
    void seekRequested(qint64 positionMs);
    // The user moved the volume slider to `percent` (0 to 100).
    void volumeChanged(int percent);

private:
    SoftBttn *m_play;
    SoftBttn *m_pause;
    SoftBttn *m_stop;
    QSlider *m_seek;
    QSlider *m_volume;
    QLabel *m_elapsed;
    QLabel *m_total;
    QLabel *m_status;
};

} // namespace kiro
