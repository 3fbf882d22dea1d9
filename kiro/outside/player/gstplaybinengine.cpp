#include "outside/player/gstplaybinengine.h"

#include "outside/player/busevent.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace kiro {

PlaybinOptions playbinOptionsFromEnvironment()
{
    PlaybinOptions options;
    options.output = audioOutputFromEnvironment();
    return options;
}

namespace {

constexpr qint64 kNanosPerMilli = 1000000;
// How long a file read to its end ahead of time waits for the choice of what follows it.
// The choice is made on the GUI thread straight after the file ahead of it begins to
// sound; past this the file ends as if none had been named.
constexpr std::chrono::milliseconds kChoiceWait{1000};
// How often the end of a file is looked for after its next file failed, and how many
// looks without movement count as its end (a paused file is not looked at).
constexpr int kDrainTickMs = 20;
constexpr int kDrainStillTicks = 10;

void initialiseGStreamer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        // aiffparse hangs or fails on some AIFF files; without it avdemux_aiff takes them.
        if (GstPluginFeature *feature = gst_registry_lookup_feature(gst_registry_get(), "aiffparse")) {
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
            gst_object_unref(feature);
        }
    });
}

GstElement *makeVideoSink()
{
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (sink)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

} // namespace

GstPlaybinEngine::GstPlaybinEngine(PlaybinOptions options, QObject *parent)
    : PlaybackEngine(parent)
    , m_options(options)
{
    AudioOutputChoice output = m_options.output;
    if (m_options.fakeAudioSink)
        output.kind = AudioOutputChoice::Kind::Fake;
    m_ownChain = std::make_unique<AudioChain>(output);
    m_chain = m_ownChain.get();
    m_drainTimer.setInterval(kDrainTickMs);
    connect(&m_drainTimer, &QTimer::timeout, this, &GstPlaybinEngine::checkDrained);
}

GstPlaybinEngine::GstPlaybinEngine(PlaybinOptions options, AudioChain *chain, QObject *parent)
    : PlaybackEngine(parent)
    , m_options(options)
    , m_chain(chain)
{
    m_drainTimer.setInterval(kDrainTickMs);
    connect(&m_drainTimer, &QTimer::timeout, this, &GstPlaybinEngine::checkDrained);
}

bool GstPlaybinEngine::ensurePlaybin()
{
    if (m_playbinTried)
        return m_playbin != nullptr;
    m_playbinTried = true;
    initialiseGStreamer();
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return false;
    m_playbin.reset(GST_ELEMENT(gst_object_ref_sink(playbin)));
    if (GstElement *videoSink = makeVideoSink())
        g_object_set(m_playbin.get(), "video-sink", videoSink, nullptr);
    if (GstElement *audioSink = m_chain->makeSink()) {
        GstPad *pad = gst_element_get_static_pad(audioSink, "sink");
        gst_pad_add_probe(pad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER
                                          | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &GstPlaybinEngine::onOutputData, this, nullptr);
        gst_object_unref(pad);
        g_object_set(m_playbin.get(), "audio-sink", audioSink, nullptr);
    }
    g_object_set(m_playbin.get(), "volume", m_volume, nullptr);
    const GstBusPtr bus(gst_element_get_bus(m_playbin.get()));
    gst_bus_set_sync_handler(bus.get(), &GstPlaybinEngine::onSyncMessage, this, nullptr);
    g_signal_connect(m_playbin.get(), "deep-element-added", G_CALLBACK(&GstPlaybinEngine::onElementAdded), this);
    g_signal_connect(m_playbin.get(), "about-to-finish", G_CALLBACK(&GstPlaybinEngine::onAboutToFinish), this);
    return true;
}

GstPlaybinEngine::~GstPlaybinEngine()
{
    if (!m_playbin)
        return;
    // Going to NULL joins GStreamer's threads, so none of them is left to call the
    // handler once it is gone.
    releaseWaits();
    m_worker.post([this] { gst_element_set_state(m_playbin.get(), GST_STATE_NULL); });
    m_worker.drain();
    const GstBusPtr bus(gst_element_get_bus(m_playbin.get()));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    g_signal_handlers_disconnect_by_data(m_playbin.get(), this);
}

GstBusSyncReply GstPlaybinEngine::onSyncMessage(GstBus *, GstMessage *message, gpointer self)
{
    auto *engine = static_cast<GstPlaybinEngine *>(self);
    const BusEvent event = busEventFromMessage(message, GST_OBJECT(engine->m_playbin.get()));
    if (event.kind != BusEvent::Kind::None)
        engine->post(engine->m_busGeneration.load(), event);
    // A dropped message is the handler's to release; kept, every file's messages and the
    // elements they name would stay in memory for the life of the player.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void GstPlaybinEngine::onElementAdded(GstBin *, GstBin *bin, GstElement *element, gpointer self)
{
    if (!isSilentFallback(bin, element))
        return;
    auto *engine = static_cast<GstPlaybinEngine *>(self);
    BusEvent event;
    event.kind = BusEvent::Kind::SilentSink;
    engine->post(engine->m_busGeneration.load(), event);
}

void GstPlaybinEngine::onAboutToFinish(GstElement *, gpointer self)
{
    static_cast<GstPlaybinEngine *>(self)->takeNext();
}

void GstPlaybinEngine::takeNext()
{
    std::unique_lock lock(m_nextMutex);
    const bool choiceDue = m_switch == Switch::None && m_namesAtSwitch != 0 && m_namesGiven == m_namesAtSwitch;
    if (m_nextUri.empty() && (m_switch == Switch::Taken || choiceDue)) {
        // This file was read to its end before the GUI thread could choose what follows
        // it, as a short file is: that choice is made only once the file sounds. Its data
        // is queued already and the output plays on, so this thread can wait for it;
        // returning without one would end the list's flow here.
        const quint64 run = m_runSerial;
        m_nextChosen.wait_for(lock, kChoiceWait, [this, run] {
            return m_runSerial != run || m_dropping.load()
                   || (m_switch == Switch::None && m_namesGiven != m_namesAtSwitch);
        });
    }
    if (m_switch != Switch::None || m_dropping.load() || m_nextUri.empty()
        || m_nextGeneration != m_busGeneration.load())
        return;
    g_object_set(m_playbin.get(), "uri", m_nextUri.c_str(), nullptr);
    m_switch = Switch::Taken;
    m_takenPath = m_nextPath;
    m_nextUri.clear();
    m_nextPath.clear();
    BusEvent event;
    event.kind = BusEvent::Kind::NextTaken;
    post(m_nextGeneration, event);
}

GstPadProbeReturn GstPlaybinEngine::onOutputData(GstPad *pad, GstPadProbeInfo *info, gpointer self)
{
    auto *engine = static_cast<GstPlaybinEngine *>(self);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START)
            engine->noticeStreamStart();
        return GST_PAD_PROBE_OK;
    }
    if (engine->m_dropping.load())
        return GST_PAD_PROBE_DROP;
    if (engine->m_options.joinTimes && (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER))
        engine->timeJoin(pad, GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

void GstPlaybinEngine::timeJoin(GstPad *pad, GstBuffer *buffer)
{
    GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!event || !GST_BUFFER_PTS_IS_VALID(buffer)) {
        if (event)
            gst_event_unref(event);
        return;
    }
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event, &segment);
    const guint64 start = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    gst_event_unref(event);
    if (start == GST_CLOCK_TIME_NONE)
        return;
    if (m_timingJoin.exchange(false) && m_lastEndNs >= 0) {
        qint64 leadNs = 0;
        if (GstClock *clock = gst_element_get_clock(m_playbin.get())) {
            const GstClockTime due = gst_element_get_base_time(m_playbin.get()) + start;
            leadNs = qint64(due) - qint64(gst_clock_get_time(clock));
            gst_object_unref(clock);
        }
        m_options.joinTimes(qint64(start) - m_lastEndNs, leadNs);
    }
    const GstClockTime duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
    m_lastEndNs = qint64(start + duration);
}

void GstPlaybinEngine::noticeStreamStart()
{
    const std::lock_guard lock(m_nextMutex);
    BusEvent event;
    if (m_switch == Switch::Taken) {
        m_timingJoin.store(true);
        event.kind = BusEvent::Kind::NextStarted;
        event.text = m_takenPath;
    } else if (m_switch == Switch::Revoked) {
        // Set before this event lets the file's first buffer through.
        m_dropping.store(true);
        event.kind = BusEvent::Kind::NextRevoked;
    } else {
        return;
    }
    m_switch = Switch::None;
    m_takenPath.clear();
    m_namesAtSwitch = m_namesGiven;
    m_startInFlight = event.kind == BusEvent::Kind::NextStarted;
    m_nextChosen.notify_all();
    post(m_busGeneration.load(), event);
}

void GstPlaybinEngine::forgetNext()
{
    const std::lock_guard lock(m_nextMutex);
    m_nextUri.clear();
    m_nextPath.clear();
    if (m_switch == Switch::Taken)
        m_switch = Switch::Revoked;
    // Taken back after the file reached the output but before the GUI thread heard so:
    // what is left of it is dropped, and its start is told as the end of the run.
    if (m_startInFlight) {
        m_dropping.store(true);
        m_startInFlight = false;
        m_revokedLate = true;
    }
}

void GstPlaybinEngine::releaseWaits()
{
    const std::lock_guard lock(m_nextMutex);
    ++m_runSerial;
    m_namesAtSwitch = 0;
    m_startInFlight = false;
    m_revokedLate = false;
    m_nextChosen.notify_all();
}

void GstPlaybinEngine::setNext(const QString &path)
{
    forgetNext();
    {
        const std::lock_guard lock(m_nextMutex);
        ++m_namesGiven;
        if (path.isEmpty())
            m_nextChosen.notify_all();
    }
    if (path.isEmpty() || !m_loaded || !ensurePlaybin())
        return;
    GError *rawError = nullptr;
    const GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &rawError));
    const GErrorPtr error(rawError);
    if (!uri)
        return;
    const std::lock_guard lock(m_nextMutex);
    // A file already being readied was taken back above and stays so: the new name
    // waits for the next run.
    m_nextUri = uri.get();
    m_nextPath = path;
    m_nextGeneration = m_generation;
    m_nextChosen.notify_all();
}

void GstPlaybinEngine::post(quint64 generation, const BusEvent &event)
{
    // Always queued, also when posted from the GUI thread itself: the engine's callers
    // are promised that no signal is emitted from inside one of their calls.
    QMetaObject::invokeMethod(
        this, [this, generation, event] { deliver(generation, event); }, Qt::QueuedConnection);
}

void GstPlaybinEngine::postFailure(quint64 generation, const QString &reason)
{
    BusEvent event;
    event.kind = BusEvent::Kind::Error;
    event.text = reason;
    post(generation, event);
}

void GstPlaybinEngine::deliverSwitch(const BusEvent &event)
{
    switch (event.kind) {
    case BusEvent::Kind::NextTaken:
        m_nextPending = true;
        break;
    case BusEvent::Kind::NextStarted: {
        bool revokedLate = false;
        {
            const std::lock_guard lock(m_nextMutex);
            m_startInFlight = false;
            revokedLate = std::exchange(m_revokedLate, false);
        }
        if (revokedLate) {
            BusEvent revoked;
            revoked.kind = BusEvent::Kind::NextRevoked;
            deliverSwitch(revoked);
            break;
        }
        m_nextPending = false;
        const QList<BusEvent> held = std::exchange(m_heldEvents, {});
        Q_EMIT nextStarted(event.text);
        for (const BusEvent &told : held)
            deliver(m_generation, told);
        Q_EMIT durationChanged();
        break;
    }
    case BusEvent::Kind::NextRevoked: {
        m_nextPending = false;
        m_heldEvents.clear();
        BusEvent end;
        end.kind = BusEvent::Kind::EndOfStream;
        deliver(m_generation, end);
        break;
    }
    default:
        break;
    }
}

void GstPlaybinEngine::deliver(quint64 generation, const BusEvent &event)
{
    if (generation != m_generation || !m_loaded)
        return;
    // What the next file tells while it is readied belongs to it, not to the file still
    // sounding.
    if (m_nextPending && (event.kind == BusEvent::Kind::Tags || event.kind == BusEvent::Kind::DurationChanged)) {
        m_heldEvents.append(event);
        return;
    }
    if ((m_nextPending || m_nextFailed) && event.kind == BusEvent::Kind::Error) {
        // The next file failed while being readied. Its errors are not the loaded file's;
        // it is left to the ordinary end of the file, which tries it again and skips it
        // with its reason.
        if (!m_nextFailed)
            finishAfterFailedNext();
        return;
    }
    switch (event.kind) {
    case BusEvent::Kind::EndOfStream:
        if (m_runFinished)
            return;
        m_runFinished = true;
        Q_EMIT endOfStream();
        break;
    case BusEvent::Kind::Error:
        if (m_runFinished)
            return;
        m_runFinished = true;
        Q_EMIT failed(event.text);
        break;
    case BusEvent::Kind::StateChanged:
        m_pipelineState = event.state;
        Q_EMIT stateChanged(event.state);
        break;
    case BusEvent::Kind::DurationChanged:
        Q_EMIT durationChanged();
        break;
    case BusEvent::Kind::Tags:
        Q_EMIT tagsFound(event.tags);
        break;
    case BusEvent::Kind::SinkWarning:
        // The output warns before it puts its silent sink in place.
        m_sinkWarning = event.text;
        break;
    case BusEvent::Kind::SilentSink:
        Q_EMIT noSoundOutput(m_sinkWarning.isEmpty() ? noSoundDevice() : m_sinkWarning);
        break;
    case BusEvent::Kind::NextTaken:
    case BusEvent::Kind::NextStarted:
    case BusEvent::Kind::NextRevoked:
        deliverSwitch(event);
        break;
    case BusEvent::Kind::None:
        break;
    }
}

void GstPlaybinEngine::finishAfterFailedNext()
{
    m_nextFailed = true;
    m_nextPending = false;
    m_heldEvents.clear();
    forgetNext();
    // playbin ends no run whose next file failed: the run ends here once the loaded file
    // has sounded to its end, or has stopped moving.
    m_lastDrainPositionMs = -1;
    m_stillTicks = 0;
    m_drainTimer.start();
}

void GstPlaybinEngine::checkDrained()
{
    const qint64 position = positionMs();
    const qint64 duration = durationMs();
    const bool moving = m_pipelineState == EngineState::Playing;
    m_stillTicks = moving && position == m_lastDrainPositionMs ? m_stillTicks + 1 : 0;
    m_lastDrainPositionMs = position;
    if ((duration > 0 && position >= duration) || m_stillTicks >= kDrainStillTicks) {
        m_drainTimer.stop();
        BusEvent end;
        end.kind = BusEvent::Kind::EndOfStream;
        deliver(m_generation, end);
    }
}

quint64 GstPlaybinEngine::beginRun()
{
    m_drainTimer.stop();
    m_runFinished = false;
    m_sinkWarning.clear();
    m_nextPending = false;
    m_nextFailed = false;
    m_heldEvents.clear();
    forgetNext();
    // A streaming thread waiting for a choice must not hold up the reset that follows.
    releaseWaits();
    return ++m_generation;
}

void GstPlaybinEngine::queueReset(GstState state, quint64 generation)
{
    m_worker.post([this, state, generation] {
        gst_element_set_state(m_playbin.get(), state);
        // The streaming threads are joined: no switch of the ended run is under way.
        {
            const std::lock_guard lock(m_nextMutex);
            m_switch = Switch::None;
            m_takenPath.clear();
        }
        m_dropping.store(false);
        m_timingJoin.store(false);
        m_lastEndNs = -1;
        m_busGeneration.store(generation);
    });
}

void GstPlaybinEngine::queueState(GstState state)
{
    const quint64 generation = m_generation;
    m_worker.post([this, state, generation] {
        if (gst_element_set_state(m_playbin.get(), state) != GST_STATE_CHANGE_FAILURE)
            return;
        // An element that fails normally posts an ERROR with the reason first; this one
        // only counts when it did not.
        postFailure(generation, QStringLiteral("Playback failed"));
    });
}

void GstPlaybinEngine::queueSeek(qint64 positionMs)
{
    m_worker.post([this, positionMs] {
        gst_element_seek_simple(m_playbin.get(), GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                std::max<qint64>(positionMs, 0) * kNanosPerMilli);
    });
}

void GstPlaybinEngine::load(const QString &path)
{
    const quint64 generation = beginRun();
    m_loaded = true;
    if (!ensurePlaybin()) {
        postFailure(generation, QStringLiteral("GStreamer's playbin is not available"));
        return;
    }
    queueReset(GST_STATE_NULL, generation);
    GError *rawError = nullptr;
    GCharPtr uri(gst_filename_to_uri(QFile::encodeName(path).constData(), &rawError));
    const GErrorPtr error(rawError);
    if (!uri) {
        postFailure(generation, QStringLiteral("Bad file name"));
        return;
    }
    m_worker.post([this, uri = std::shared_ptr<gchar>(uri.release(), g_free)] {
        g_object_set(m_playbin.get(), "uri", uri.get(), nullptr);
    });
    queueState(GST_STATE_PLAYING);
}

void GstPlaybinEngine::unload()
{
    const quint64 generation = beginRun();
    m_loaded = false;
    if (m_playbin)
        queueReset(GST_STATE_NULL, generation);
}

void GstPlaybinEngine::play()
{
    if (m_playbin && m_loaded)
        queueState(GST_STATE_PLAYING);
}

void GstPlaybinEngine::pause()
{
    if (m_playbin && m_loaded)
        queueState(GST_STATE_PAUSED);
}

void GstPlaybinEngine::stop()
{
    if (!m_playbin || !m_loaded)
        return;
    queueState(GST_STATE_PAUSED);
    queueSeek(0);
}

void GstPlaybinEngine::halt()
{
    if (!m_playbin || !m_loaded)
        return;
    queueReset(GST_STATE_READY, beginRun());
}

void GstPlaybinEngine::seek(qint64 positionMs)
{
    if (m_playbin && m_loaded)
        queueSeek(positionMs);
}

qint64 GstPlaybinEngine::positionMs() const
{
    gint64 position = -1;
    if (!m_playbin || !m_loaded
        || !gst_element_query_position(m_playbin.get(), GST_FORMAT_TIME, &position) || position < 0)
        return -1;
    return position / kNanosPerMilli;
}

qint64 GstPlaybinEngine::durationMs() const
{
    gint64 duration = -1;
    if (!m_playbin || !m_loaded
        || !gst_element_query_duration(m_playbin.get(), GST_FORMAT_TIME, &duration) || duration < 0)
        return -1;
    return duration / kNanosPerMilli;
}

void GstPlaybinEngine::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_playbin) {
        m_worker.post([this, value = m_volume] { g_object_set(m_playbin.get(), "volume", value, nullptr); });
    }
}

double GstPlaybinEngine::volume() const
{
    return m_volume;
}

} // namespace kiro
