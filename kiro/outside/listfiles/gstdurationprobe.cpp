#include "outside/listfiles/gstdurationprobe.h"

#include "common/fileerror.h"
#include "outside/player/gstptr.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <optional>

namespace kiro {

namespace {

struct GstMessageUnref {
    void operator()(GstMessage *message) const noexcept { gst_message_unref(message); }
};
using GstMessagePtr = std::unique_ptr<GstMessage, GstMessageUnref>;

struct GstCapsUnref {
    void operator()(GstCaps *caps) const noexcept { gst_caps_unref(caps); }
};
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;

// Where decoding stops: far enough for every parser to know the length, and for MIDI
// before the synthesiser, which would load a whole soundfont for every file.
constexpr GstClockTime kPollInterval = 20 * GST_MSECOND;

constexpr const char *kStopCaps = "audio/x-raw; video/x-raw; audio/x-midi-event";

bool initialiseGStreamer()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
            return;
        // aiffparse hangs or fails on some AIFF files; without it avdemux_aiff takes them.
        if (GstPluginFeature *feature = gst_registry_lookup_feature(gst_registry_get(), "aiffparse")) {
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
            gst_object_unref(feature);
        }
        ready = true;
    });
    return ready;
}

QString naming(const QString &what, const QString &path)
{
    return what + QStringLiteral(" (") + path + QLatin1Char(')');
}

DurationProbe::Result failure(int number, const QString &what, const QString &path)
{
    DurationProbe::Result result;
    result.errorNumber = number;
    result.description = naming(what, path);
    return result;
}

// The file must open for reading and be a file; the media layer's own errors say less.
std::optional<tonvella::FileError> fileLayerFailure(const QByteArray &localPath)
{
    if (localPath.isEmpty() || localPath.contains('\0'))
        return tonvella::FileError{52, "Bad file name or number"};
    // Without O_NONBLOCK a pipe would wait here for a writer that never comes.
    const int fd = ::open(localPath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return tonvella::fileErrorFromErrno(errno);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    // A folder, a pipe or a device is no media file, and reading one could block for ever.
    if (!regular)
        return tonvella::fileErrorFromErrno(EISDIR);
    return std::nullopt;
}

void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *pipeline = static_cast<GstElement *>(data);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink)
        return;
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    GstPad *sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    gst_element_sync_state_with_parent(sink);
}

std::optional<double> queryDuration(GstElement *pipeline)
{
    gint64 duration = -1;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0)
        return double(duration) / double(GST_SECOND);
    return std::nullopt;
}

std::optional<double> queryPosition(GstElement *pipeline)
{
    gint64 position = -1;
    if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) && position > 0)
        return double(position) / double(GST_SECOND);
    return std::nullopt;
}

QString errorText(GstMessage *message)
{
    GError *raw = nullptr;
    gst_message_parse_error(message, &raw, nullptr);
    GErrorPtr error(raw);
    return error && error->message ? QString::fromUtf8(error->message)
                                   : QStringLiteral("The file cannot be played");
}

DurationProbe::Result length(double seconds)
{
    return DurationProbe::Result{true, seconds, 0, {}};
}

// filesrc reading `localPath` into decodebin3, which stops at kStopCaps and hands each
// stream to a fake sink of its own. Null, with `missing` naming what, when GStreamer
// lacks an element.
GstElementPtr buildPipeline(const QByteArray &localPath, QString &missing)
{
    GstElementPtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstElement *source = gst_element_factory_make("filesrc", nullptr);
    GstElement *decoder = gst_element_factory_make("decodebin3", nullptr);
    if (!pipeline || !source || !decoder) {
        if (source)
            gst_object_unref(gst_object_ref_sink(source));
        if (decoder)
            gst_object_unref(gst_object_ref_sink(decoder));
        missing = QStringLiteral("The media layer lacks filesrc or decodebin");
        return nullptr;
    }
    g_object_set(source, "location", localPath.constData(), nullptr);
    GstCapsPtr stopCaps(gst_caps_from_string(kStopCaps));
    g_object_set(decoder, "caps", stopCaps.get(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, decoder, nullptr);
    gst_element_link(source, decoder);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(onPadAdded), pipeline.get());
    return pipeline;
}

// The time left until a fixed moment, in GStreamer's units; 0 once it has passed.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds from)
        : m_end(g_get_monotonic_time() + gint64(from.count()) * 1000)
    {
    }
    GstClockTime remaining() const
    {
        const gint64 left = m_end - g_get_monotonic_time();
        return left > 0 ? GstClockTime(left) * GST_USECOND : 0;
    }

private:
    gint64 m_end;
};

// Where the wait for a file's length stands: a result once decided.
struct LengthWait {
    GstElement *pipeline;
    const QString &path;
    // True once the stream is read to its end because it would not tell its length
    // after preroll (an MP3 without a header).
    bool running = false;
    std::optional<DurationProbe::Result> result;

    // No message for a while: the parser may know the length without announcing it (a
    // sink linked after preroll began may miss its ASYNC_DONE), so ask.
    void onQuiet()
    {
        if (!running) {
            if (const auto seconds = queryDuration(pipeline))
                result = length(*seconds);
        }
    }

    // Preroll is done or the length changed: the length once the parser tells it; a
    // stream that does not is set running, as fast as it decodes, without a clock.
    void onLengthNews(bool prerolled)
    {
        // Once the stream is being read to its end, a length announced on the way is
        // only the parser's estimate from the bit rate so far: wait for the end.
        if (running)
            return;
        if (const auto seconds = queryDuration(pipeline)) {
            result = length(*seconds);
        } else if (prerolled) {
            running = true;
            gst_element_set_state(pipeline, GST_STATE_PLAYING);
        }
    }

    // The end of the stream: a stream read to its end knows exactly how far it went;
    // otherwise its length, and a stream that ends before any time has passed is empty,
    // not broken.
    void onEnd()
    {
        if (running) {
            if (const auto position = queryPosition(pipeline); position && *position > 0) {
                result = length(*position);
                return;
            }
        }
        if (const auto seconds = queryDuration(pipeline))
            result = length(*seconds);
        else
            result = length(queryPosition(pipeline).value_or(0.0));
    }

    // Takes one bus message; an error decides as a failure.
    void onMessage(GstMessage *message)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            result = failure(DurationProbe::MediaFailure, errorText(message), path);
            break;
        case GST_MESSAGE_ASYNC_DONE:
            onLengthNews(true);
            break;
        case GST_MESSAGE_DURATION_CHANGED:
            onLengthNews(false);
            break;
        case GST_MESSAGE_EOS:
            onEnd();
            break;
        default:
            break;
        }
    }
};

// Follows `pipeline`, already asked to preroll, until its length is known, it fails or
// `deadline` passes (a failure naming the time limit).
DurationProbe::Result awaitLength(GstElement *pipeline, GstBus *bus, const Deadline &deadline, const QString &path)
{
    LengthWait wait{pipeline, path, false, std::nullopt};
    const auto types = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_EOS
                                      | GST_MESSAGE_DURATION_CHANGED);
    while (!wait.result) {
        const GstClockTime left = deadline.remaining();
        if (left == 0)
            return failure(DurationProbe::MediaFailure, QStringLiteral("Timed out reading the duration"), path);
        GstMessagePtr message(gst_bus_timed_pop_filtered(bus, std::min(left, kPollInterval), types));
        if (message)
            wait.onMessage(message.get());
        else
            wait.onQuiet();
    }
    return *wait.result;
}

} // namespace

GstDurationProbe::GstDurationProbe(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
    // GStreamer starts with the first probe: the program's start-up does not wait for it.
}

int GstDurationProbe::parallelism() const
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

DurationProbe::Result GstDurationProbe::probe(const QString &path)
{
    const QByteArray localPath = QFile::encodeName(path);
    if (const auto fileError = fileLayerFailure(localPath))
        return failure(fileError->number, QString::fromUtf8(fileError->description), path);
    if (!initialiseGStreamer())
        return failure(MediaFailure, QStringLiteral("The media layer could not be started"), path);
    QString missing;
    const GstElementPtr pipeline = buildPipeline(localPath, missing);
    if (!pipeline)
        return failure(MediaFailure, missing, path);

    // Whatever way this ends, the pipeline is brought down before it is released.
    struct Teardown {
        GstElement *pipeline;
        ~Teardown() { gst_element_set_state(pipeline, GST_STATE_NULL); }
    } teardown{pipeline.get()};

    const GstBusPtr bus(gst_element_get_bus(pipeline.get()));
    const Deadline deadline(m_timeout);
    if (gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        GstMessagePtr message(gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR));
        return failure(MediaFailure, message ? errorText(message.get()) : QStringLiteral("The file cannot be played"),
                       path);
    }
    return awaitLength(pipeline.get(), bus.get(), deadline, path);
}

} // namespace kiro
