#pragma once

#include "interfaces/mediaplayer.h"
#include "outside/player/playbackengine.h"
#include "outside/player/stallwatch.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace kiro {

class PlayerPanel;
class PlayerVolume;

// The media player control `WMP`: a MediaPlayer over a PlaybackEngine, with the
// player area widget() for the bottom of the main window.
//
// WMP is not itself the widget because MediaPlayer is a QObject and a class cannot
// derive from two QObjects. WMP creates the widget without a parent; the window that
// places it takes it over. WMP deletes the widget on destruction if it still exists.
//
// Reports: Playing and Paused whenever the file settles in them, also after a new file
// was set (so the commands follow); Stopped only when a file has played to its end or
// could not be played. Setting a name, "" and stop() report nothing by themselves.
// The status line follows: "Playing", "Paused", "Stopped" with the file's name, "Finished"
// after its end, the reason after a failure, and "Stopped" once a running file is
// unloaded (an ended or failed one keeps its text). While the engine says the sound
// goes to no device, "No sound output: " and its reason take the place of "Playing".
//
// Only regular files (links followed) reach the engine: a pipe or a device could keep
// the media layer waiting for ever, so anything else fails at once with its reason. A
// file that does not start, or stops moving while it plays, within PlaybackLimits fails
// the same way as one the engine cannot play.
//
// A file named with setNextFileName() that the engine joined to the end of the loaded one
// is reported as that file's end (Stopped, no failure), and becomes the loaded file
// without a reload when the receiver of the report names it; should the receiver name
// another file or none, the joined file ends there.
class WMP final : public MediaPlayer {
    Q_OBJECT
public:
    // Takes over `engine`, which must not be null.
    explicit WMP(std::unique_ptr<PlaybackEngine> engine, PlaybackLimits limits = PlaybackLimits(),
                 QObject *parent = nullptr);
    ~WMP() override;

    // The player area; null only after the window holding it has deleted it.
    QWidget *widget() const;

    void setFileName(const QString &path) override;
    QString fileName() const override { return m_fileName; }
    void play() override;
    void pause() override;
    void stop() override;
    // The length learnt so far: from when the file settles, or as soon as the media layer
    // tells it (durationChanged()); 0 while unknown, when nothing is loaded, the file
    // failed or its length cannot be told. Never waits.
    double duration() const override;
    // Remembered only: the option has no effect on this player.
    void setStopOption(bool on) override { m_stopOption = on; }
    void setToolTipText(const QString &text) override;
    void showStatus(const QString &text) override;
    bool lastStopWasFailure() const override { return m_lastStopWasFailure; }
    // The player area's volume state: the engine follows every volume heard, and a volume
    // set here is chosen there, so the slider moves with it. Once the window has deleted
    // the area, the engine's own volume.
    int volumePercent() const override;
    void setVolumePercent(int percent) override;
    qint64 positionMs() const override;
    bool canSeek() const override;
    void seekTo(qint64 positionMs) override;
    // Passed on to the engine when the name is a regular file; "" otherwise.
    void setNextFileName(const QString &path) override;
    QString startedNext() const override { return m_startedNext; }
    bool joinsFiles() const override { return true; }
    // What the engine told of the loaded file, each field the latest non-empty one.
    TagInfo playedTags() const override { return m_tags; }

    // The reported play state (a PlayState value) and the last status line text.
    int playState() const { return int(m_state); }
    QString statusText() const;
    // Seconds played of the loaded file; 0 when nothing is loaded or not yet known.
    double position() const;
    bool stopOption() const { return m_stopOption; }

private:
    void onEngineState(EngineState state);
    void onEndOfStream();
    void onFailed(const QString &reason);
    void onTags(const TagInfo &tags);
    void onNoSoundOutput(const QString &reason);
    void onNextStarted(const QString &path);
    void adoptStartedNext(const QString &path);
    // Makes `path` the loaded file's name and forgets what was known of the one before.
    void takeName(const QString &path);
    void showPlaying();
    void handOver();
    void failSoon(const QString &reason);
    void report(PlayState state);
    void refreshTimes();
    // Arms the position display's next refresh (positiontick.h) while a file plays.
    void scheduleTick();
    qint64 rememberDuration();
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<PlaybackEngine> m_engine;
    QPointer<PlayerPanel> m_panel;
    // The panel's, gone with it.
    QPointer<PlayerVolume> m_volume;
    QTimer m_ticker;
    StallWatch m_watch;
    QString m_fileName;
    QString m_status;
    TagInfo m_tags;
    // Why the loaded file's sound reaches no device; empty while it does.
    QString m_noOutput;
    // Counts the names set, so that a failure found while setting one is dropped when
    // another name follows before it is reported.
    quint64 m_nameSerial = 0;
    PlayState m_state = PlayState::Stopped;
    // True from the end or failure of the file until play() or a new file runs it again.
    bool m_finished = false;
    // True when the engine holds the named file; false for one refused as no regular file.
    bool m_handedOver = false;
    // True while stop() holds the file at its start.
    bool m_held = false;
    // The length last learnt of the loaded file, kept after its end; -1 unknown.
    qint64 m_durationMs = -1;
    bool m_lastStopWasFailure = false;
    // The file the engine moved on to, while its predecessor's end is being reported.
    QString m_startedNext;
    bool m_stopOption = false;
};

} // namespace kiro
