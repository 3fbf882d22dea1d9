#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace kiro {

class PlayerVolume;
class SeekSlider;
class SoftBttn;

// The player area along the bottom of the main window: play, pause, stop, previous
// (Ctrl+B) and next (Ctrl+N) buttons, a seek bar between the elapsed and the total
// time, a volume slider and a status line. It only shows what it is given and reports
// what the user does; WMP drives it. Child object names, for tests and style sheets:
// "play", "pause", "stop", "previous", "next", "seek", "volume", "elapsed", "total",
// "status", "skipped". The volume slider and the mute button show and move the panel's
// PlayerVolume, a child object that the player and the settings bind to.
class PlayerPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlayerPanel(QWidget *parent = nullptr);

    // Enables the transport buttons and the seek bar when a file is loaded.
    void setLoaded(bool loaded);
    // Shows the elapsed and total time; a negative value shows as unknown. Leaves the
    // seek bar and the elapsed time alone while the user drags it: the elapsed time then
    // follows the handle.
    void setTimes(qint64 positionMs, qint64 durationMs);
    // Replaces the status line and its tool tip, both elided to kShownTextLimit characters.
    void setStatus(const QString &text);
    // Counts a file that could not be played, beside the status line: "1 file skipped",
    // "N files skipped", with each file and its reason in the tooltip, one a line. The
    // count stays through later status texts until clearSkipped().
    void addSkipped(const QString &name, const QString &reason);
    void clearSkipped();
    int skippedCount() const { return int(m_skippedLines.size()); }
    QString status() const;
    // The volume state the slider and the mute button show; lives as long as the panel.
    PlayerVolume &volume() const { return *m_volumeState; }
    // The calls below act on volume(), as its own calls of the same meaning do.
    // Sets the volume slider (0 to 100) without emitting volumeChanged(); a level above
    // 0 also ends a mute.
    void setVolumePercent(int percent);
    // Sets the volume as the user would: a mute ends, the slider moves, and
    // volumeChanged() follows when the volume heard changed. Values outside 0 to 100
    // are brought inside.
    void chooseVolume(int percent);
    // The volume heard: 0 while muted, else the slider's level. A mute keeps the level,
    // so unmuting returns to it.
    int volumePercent() const;
    // The slider's level, muted or not (what is kept between runs).
    int volumeLevel() const;
    bool isMuted() const;
    // Mutes or unmutes as the mute button does; volumeChanged() follows.
    void setMuted(bool muted);

    // Time as the panel shows it: "m:ss", "h:mm:ss" from an hour on, "-:--" when unknown.
    static QString formatTime(qint64 ms);

Q_SIGNALS:
    void playClicked();
    void pauseClicked();
    void stopClicked();
    // The Previous and Next buttons (or their shortcuts): only reported; the owner of
    // the play order decides what they play.
    void previousClicked();
    void nextClicked();
    // The user clicked or released the seek bar, or moved it by key, to `positionMs`.
    void seekRequested(qint64 positionMs);
    // The volume heard changed to `percent` (0 to 100): the slider moved, or the mute
    // button was pressed.
    void volumeChanged(int percent);
    // The user chose the slider's level `percent` (0 to 100).
    void volumeLevelChosen(int percent);

private:
    // Construction steps, in this order: the children's names, ranges, tips and
    // shortcuts; their places in the panel; then the links from each child to the
    // panel's signals. The panel's state is set after them (nothing loaded, no times).
    void setUpControls();
    void layOut();
    // Each transport button reports its own clicked signal.
    void connectButtons();
    // The seek bar reports a click, a key or the end of a drag as seekRequested().
    void connectSeek();
    // The slider and the mute button move the volume state and follow it; the state's
    // choices are the panel's volume signals.
    void connectVolume();
    // The mute button's icon for its state.
    void showMuted();

    SoftBttn *m_play;
    SoftBttn *m_pause;
    SoftBttn *m_stop;
    SoftBttn *m_previous;
    SoftBttn *m_next;
    SeekSlider *m_seek;
    PlayerVolume *m_volumeState;
    QSlider *m_volume;
    QToolButton *m_mute;
    QLabel *m_elapsed;
    QLabel *m_total;
    QLabel *m_status;
    QLabel *m_skipped;
    QStringList m_skippedLines;
};

} // namespace kiro
