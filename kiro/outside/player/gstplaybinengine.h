#pragma once

#include "outside/player/audiochain.h"
#include "outside/player/busevent.h"
#include "outside/player/gstptr.h"
#include "outside/player/playbackengine.h"
#include "outside/player/serialworker.h"

#include <QList>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kiro {

// How a GstPlaybinEngine renders sound.
struct PlaybinOptions {
    // Send the sound to `fakesink sync=true` instead of the desktop's output, so that
    // files still take their real time to play (tests, machines without sound).
    bool fakeAudioSink = false;
    // Where the sound goes otherwise: the desktop's output unless told.
    AudioOutputChoice output;
    // Benchmarks: told on a streaming thread at every join of a named next file, with the
    // output's running time from the last sample of the file that ended to the first of
    // the one that follows (0 when they touch), and how long before that first sample was
    // due it reached the output (below 0: late, a pause a listener would hear).
    std::function<void(qint64 gapNs, qint64 leadNs)> joinTimes;
};

// The options the program's environment asks for: the output as
// audioOutputFromEnvironment() chooses it.
PlaybinOptions playbinOptionsFromEnvironment();

// PlaybackEngine over GStreamer's playbin. Video, should a file carry any, goes to a
// fake sink: this is an audio player and opens no video window. GStreamer is started
// by the first load(), not by the constructor, so that creating the player costs the
// program's start nothing; it then takes AIFF files away from aiffparse, which hangs on
// some of them.
//
// Every state change, seek and volume change runs on a worker thread of the engine's
// own, in the order of the calls, because any of them can wait on a file being opened or
// on the streaming threads; the GUI thread only asks for position and length.
//
// When the desktop's sound output opens no device it puts a silent sink in its place;
// the engine notices that sink being added and tells noSoundOutput() with the output's
// own warning as the reason. A fake sink asked for in PlaybinOptions is no such case.
class GstPlaybinEngine final : public PlaybackEngine {
    Q_OBJECT
public:
    explicit GstPlaybinEngine(PlaybinOptions options = PlaybinOptions(), QObject *parent = nullptr);
    // Sends the sound through `chain`, whose own output then takes the place of the one
    // `options` names (fakeAudioSink and output are not read). The chain must outlive the
    // engine; its settings may change at any time.
    GstPlaybinEngine(PlaybinOptions options, AudioChain *chain, QObject *parent = nullptr);
    // Runs what is still queued, stops playback and waits for GStreamer's threads to
    // finish.
    ~GstPlaybinEngine() override;

    void load(const QString &path) override;
    void unload() override;
    void play() override;
    void pause() override;
    void stop() override;
    void halt() override;
    void seek(qint64 positionMs) override;
    qint64 positionMs() const override;
    qint64 durationMs() const override;
    void setVolume(double volume) override;
    double volume() const override;
    void setNext(const QString &path) override;

private:
    static void onAboutToFinish(GstElement *playbin, gpointer self);
    static GstPadProbeReturn onOutputData(GstPad *pad, GstPadProbeInfo *info, gpointer self);
    void takeNext();
    void noticeStreamStart();
    void timeJoin(GstPad *pad, GstBuffer *buffer);
    // Forgets the named next file; one already being readied is taken back. GUI thread.
    void forgetNext();
    // Lets a streaming thread waiting for the next choice go (a new run, or destruction).
    void releaseWaits();
    void deliverSwitch(const BusEvent &event);
    void finishAfterFailedNext();
    void checkDrained();
    static GstBusSyncReply onSyncMessage(GstBus *bus, GstMessage *message, gpointer self);
    static void onElementAdded(GstBin *pipeline, GstBin *bin, GstElement *element, gpointer self);
    void post(quint64 generation, const BusEvent &event);
    void postFailure(quint64 generation, const QString &reason);
    void deliver(quint64 generation, const BusEvent &event);
    quint64 beginRun();
    void queueReset(GstState state, quint64 generation);
    void queueState(GstState state);
    void queueSeek(qint64 positionMs);
    bool ensurePlaybin();

    PlaybinOptions m_options;
    // The chain the sound goes through: the one given, or one of the engine's own.
    std::unique_ptr<AudioChain> m_ownChain;
    AudioChain *m_chain = nullptr;
    GstElementPtr m_playbin;
    bool m_playbinTried = false;
    double m_volume = 1.0;
    bool m_loaded = false;
    bool m_runFinished = false;
    // Why the automatic sound output of this run opened no device, as it warned.
    QString m_sinkWarning;
    // The run whose events the GUI thread accepts; GUI thread only.
    quint64 m_generation = 0;
    // The run the pipeline is in, stamped on the events GStreamer's threads post. The
    // worker moves it on only once the pipeline has dropped to NULL or READY, which joins
    // the streaming threads, so no event of an earlier run carries a later number.
    std::atomic<quint64> m_busGeneration{0};

    // The switch to the next file, shared with the streaming threads under m_nextMutex.
    enum class Switch { None, Taken, Revoked };
    std::mutex m_nextMutex;
    std::string m_nextUri;
    QString m_nextPath;
    quint64 m_nextGeneration = 0;
    Switch m_switch = Switch::None;
    QString m_takenPath;
    // Wakes a file read to its end before its successor was chosen (see takeNext):
    // setNext() counts the names given, a switch notes the count when it sounds (0: no
    // switch in this run), and every new run moves m_runSerial on.
    std::condition_variable m_nextChosen;
    quint64 m_namesGiven = 0;
    quint64 m_namesAtSwitch = 0;
    quint64 m_runSerial = 0;
    // NextStarted is on its way to the GUI thread; the name was taken back meanwhile.
    bool m_startInFlight = false;
    bool m_revokedLate = false;
    // True from the start of a taken-back file until the pipeline is reset: its data is
    // dropped at the output.
    std::atomic<bool> m_dropping{false};
    // The output's streaming thread only, for PlaybinOptions::joinTimes: where the last
    // sample ended, in running time, and whether the next buffer opens a joined file.
    qint64 m_lastEndNs = -1;
    std::atomic<bool> m_timingJoin{false};
    // GUI thread: the next file is being readied; what it tells waits for it to sound.
    bool m_nextPending = false;
    // The next file failed while being readied: the run ends when the loaded file has.
    bool m_nextFailed = false;
    QTimer m_drainTimer;
    qint64 m_lastDrainPositionMs = -1;
    int m_stillTicks = 0;
    EngineState m_pipelineState = EngineState::Null;
    QList<BusEvent> m_heldEvents;
    // Last member: destroyed first, so queued jobs still find the pipeline.
    SerialWorker m_worker;
};

} // namespace kiro
