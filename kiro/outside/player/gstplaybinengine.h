#pragma once

#include "outside/player/gstptr.h"
#include "outside/player/playbackengine.h"

#include <atomic>

namespace kiro {

struct BusEvent;

// How a GstPlaybinEngine renders sound.
struct PlaybinOptions {
    // Send the sound to `fakesink sync=true` instead of the desktop's output, so that
    // files still take their real time to play (tests, machines without sound).
    bool fakeAudioSink = false;
};

// PlaybackEngine over GStreamer's playbin. Video, should a file carry any, goes to a
// fake sink: this is an audio player and opens no video window. GStreamer is started
// by the first load(), not by the constructor, so that creating the player costs the
// program's start nothing; it then takes AIFF files away from aiffparse, which hangs on
// some of them.
class GstPlaybinEngine final : public PlaybackEngine {
    Q_OBJECT
public:
    explicit GstPlaybinEngine(PlaybinOptions options = PlaybinOptions(), QObject *parent = nullptr);
    // Stops playback and waits for GStreamer's threads to finish.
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
    qint64 awaitDurationMs(int timeoutMs) override;
    void setVolume(double volume) override;
    double volume() const override;

private:
    static GstBusSyncReply onSyncMessage(GstBus *bus, GstMessage *message, gpointer self);
    void post(quint64 generation, const BusEvent &event);
    void deliver(quint64 generation, const BusEvent &event);
    void beginRun();
    void changeState(GstState state);
    bool ensurePlaybin();

    PlaybinOptions m_options;
    GstElementPtr m_playbin;
    bool m_playbinTried = false;
    double m_volume = 1.0;
    bool m_loaded = false;
    bool m_runFinished = false;
    // Read by GStreamer's threads to stamp the events they post; written on the GUI thread.
    std::atomic<quint64> m_generation{0};
};

} // namespace kiro
