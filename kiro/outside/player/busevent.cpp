/*
 * Turns GStreamer bus messages, and the errors inside them, into plain values that another thread
 * can take without holding any GStreamer object. The engine's synchronous bus handler calls
 * busEventFromMessage on whichever thread posted the message, so the code keeps no state between
 * calls and copies texts into QString before the GLib memory behind them is freed. The message
 * type picks a helper, and the helper may still answer with a default event, whose kind None tells
 * the engine to post nothing.
 */
#include "outside/player/busevent.h"

#include "outside/player/gstptr.h"

#include "logic/tags/tagbounds.h"

namespace kiro {

namespace {

// The error an error or warning message carries, its debug text dropped.
template <void (*Parse)(GstMessage *, GError **, gchar **)>
GErrorPtr parsedError(GstMessage *message)
{
    // Parse hands over newly allocated memory for both results. The debug text is freed at once,
    // and the error passes to the returned pointer, which is null when the message holds none.
    GError *raw = nullptr;
    gchar *debug = nullptr;
    Parse(message, &raw, &debug);
    g_free(debug);
    return GErrorPtr(raw);
}

// A state without a case of its own, such as GST_STATE_VOID_PENDING, counts as Null.
EngineState engineState(GstState state)
{
    switch (state) {
    case GST_STATE_PLAYING:
        return EngineState::Playing;
    case GST_STATE_PAUSED:
        return EngineState::Paused;
    case GST_STATE_READY:
        return EngineState::Ready;
    default:
        return EngineState::Null;
    }
}

QString tagText(const GstTagList *list, const char *tag)
{
    gchar *raw = nullptr;
    if (!gst_tag_list_get_string(list, tag, &raw))
        return QString();
    // The tag list gave out a copy, so this pointer has to free it.
    const GCharPtr value(raw);
    return QString::fromUtf8(value.get()).trimmed();
}

bool isAutoAudioSink(const GstObject *object)
{
    // Known by name: the type exists only once its plugin is loaded, and before that
    // nothing can be one.
    const GType type = g_type_from_name("GstAutoAudioSink");
    return object && type && G_TYPE_CHECK_INSTANCE_TYPE(object, type);
}

QString withoutFullStop(const QString &detail)
{
    // Trimming comes first so that a full stop followed by a space or line break is still found at
    // the end. A text of nothing but full stops comes out empty.
    QString text = detail.trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

BusEvent eventOf(BusEvent::Kind kind)
{
    BusEvent event;
    event.kind = kind;
    return event;
}

// Every error counts; one without an error inside still tells that playback failed.
BusEvent errorEvent(GstMessage *message)
{
    const GErrorPtr error = parsedError<gst_message_parse_error>(message);
    BusEvent event = eventOf(BusEvent::Kind::Error);
    event.text = error ? failureReason(error->domain, error->code,
                                       QString::fromUtf8(error->message))
                       : QStringLiteral("Playback failed");
    return event;
}

// Only the pipeline's own change counts, once it has reached its target.
BusEvent stateChangedEvent(GstMessage *message, const GstObject *pipeline)
{
    // Elements inside the pipeline report their own state changes on the same bus.
    if (GST_MESSAGE_SRC(message) != pipeline)
        return {};
    GstState oldState = GST_STATE_VOID_PENDING;
    GstState newState = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_message_parse_state_changed(message, &oldState, &newState, &pending);
    // Going from NULL to PLAYING passes through READY and PAUSED. Those two steps still have
    // PLAYING pending and are ignored; the last, PAUSED to PLAYING with nothing pending, becomes
    // the event.
    if (pending != GST_STATE_VOID_PENDING || oldState == newState)
        return {};
    BusEvent event = eventOf(BusEvent::Kind::StateChanged);
    event.state = engineState(newState);
    return event;
}

// Only the automatic sound output's warnings count: it could open no device.
BusEvent sinkWarningEvent(GstMessage *message)
{
    if (!isAutoAudioSink(GST_MESSAGE_SRC(message)))
        return {};
    const GErrorPtr warning = parsedError<gst_message_parse_warning>(message);
    BusEvent event = eventOf(BusEvent::Kind::SinkWarning);
    // Not found: no device to try at all; the generic text would say nothing more.
    if (warning && !g_error_matches(warning.get(), GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND))
        event.text = withoutFullStop(QString::fromUtf8(warning->message));
    else
        event.text = noSoundDevice();
    return event;
}

// Tags count when they name a title, an artist or an album; the list is dropped here.
BusEvent tagsEvent(GstMessage *message)
{
    BusEvent event;
    GstTagList *raw = nullptr;
    // The parsed list is a reference of our own, released once the texts are copied out.
    gst_message_parse_tag(message, &raw);
    event.tags.title = tagText(raw, GST_TAG_TITLE);
    event.tags.artist = tagText(raw, GST_TAG_ARTIST);
    event.tags.album = tagText(raw, GST_TAG_ALBUM);
    if (raw)
        gst_tag_list_unref(raw);
    // Bounding comes before the test below, so the kind is decided by the texts that are really
    // delivered.
    event.tags = boundedTags(std::move(event.tags));
    if (!event.tags.title.isEmpty() || !event.tags.artist.isEmpty() || !event.tags.album.isEmpty())
        event.kind = BusEvent::Kind::Tags;
    return event;
}

} // namespace

QString noSoundDevice()
{
    return QStringLiteral("No sound device found");
}

bool isSilentFallback(GstBin *bin, GstElement *element)
{
    if (!isAutoAudioSink(GST_OBJECT(bin)) || !element)
        return false;
    // The factory is borrowed from the element and must not be unreferenced here. An element made
    // without a factory has none, and then does not count as a fallback.
    GstElementFactory *factory = gst_element_get_factory(element);
    const char *name = factory ? GST_OBJECT_NAME(factory) : nullptr;
    return name && (qstrcmp(name, "fakesink") == 0 || qstrcmp(name, "fakeaudiosink") == 0);
}

QString failureReason(GQuark domain, int code, const QString &detail)
{
    // A code has meaning only within its domain: 4 is BUSY among resource errors but
    // TYPE_NOT_FOUND among stream errors.
    if (domain == GST_RESOURCE_ERROR) {
        switch (code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return QStringLiteral("File not found");
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        case GST_RESOURCE_ERROR_READ:
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return QStringLiteral("The file cannot be read");
        // Failures to write concern the sound output, since playing a file only reads it.
        case GST_RESOURCE_ERROR_BUSY:
        case GST_RESOURCE_ERROR_OPEN_WRITE:
        case GST_RESOURCE_ERROR_WRITE:
            return QStringLiteral("The sound output is not available");
        default:
            break;
        }
    } else if (domain == GST_STREAM_ERROR) {
        switch (code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
            return QStringLiteral("Not a media file");
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return QStringLiteral("No decoder available");
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
            return QStringLiteral("The file is damaged or in an unsupported format");
        default:
            break;
        }
    } else if (domain == GST_CORE_ERROR && code == GST_CORE_ERROR_MISSING_PLUGIN) {
        return QStringLiteral("No decoder available");
    }
    // Reached by codes without a text above: "Internal error." is shown as "Internal error", while
    // "..." becomes empty and gives the general text.
    const QString text = withoutFullStop(detail);
    return text.isEmpty() ? QStringLiteral("Playback failed") : text;
}

BusEvent busEventFromMessage(GstMessage *message, const GstObject *pipeline)
{
    if (!message)
        return {};
    switch (GST_MESSAGE_TYPE(message)) {
    // A pipeline posts this once all its sinks have finished, so the source needs no check.
    case GST_MESSAGE_EOS:
        return eventOf(BusEvent::Kind::EndOfStream);
    case GST_MESSAGE_ERROR:
        return errorEvent(message);
    case GST_MESSAGE_STATE_CHANGED:
        return stateChangedEvent(message, pipeline);
    case GST_MESSAGE_WARNING:
        return sinkWarningEvent(message);
    case GST_MESSAGE_TAG:
        return tagsEvent(message);
    case GST_MESSAGE_DURATION_CHANGED:
    // A finished flushing seek posts this too, so the event can come again with the length
    // unchanged.
    case GST_MESSAGE_ASYNC_DONE:
        return eventOf(BusEvent::Kind::DurationChanged);
    default:
        return {};
    }
}

} // namespace kiro
