#include "outside/player/busevent.h"

#include "outside/player/gstptr.h"

namespace kiro {

namespace {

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

} // namespace

QString failureReason(GQuark domain, int code, const QString &detail)
{
    if (domain == GST_RESOURCE_ERROR) {
        switch (code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return QStringLiteral("File not found");
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        case GST_RESOURCE_ERROR_READ:
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return QStringLiteral("The file cannot be read");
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
    QString text = detail.trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("Playback failed") : text;
}

BusEvent busEventFromMessage(GstMessage *message, const GstObject *pipeline)
{
    BusEvent event;
    if (!message)
        return event;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        event.kind = BusEvent::Kind::EndOfStream;
        break;
    case GST_MESSAGE_ERROR: {
        GError *raw = nullptr;
        gchar *debug = nullptr;
        gst_message_parse_error(message, &raw, &debug);
        const GErrorPtr error(raw);
        const GCharPtr debugText(debug);
        event.kind = BusEvent::Kind::Error;
        event.text = error ? failureReason(error->domain, error->code,
                                           QString::fromUtf8(error->message))
                           : QStringLiteral("Playback failed");
        break;
    }
    case GST_MESSAGE_STATE_CHANGED: {
        if (GST_MESSAGE_SRC(message) != pipeline)
            break;
        GstState oldState = GST_STATE_VOID_PENDING;
        GstState newState = GST_STATE_VOID_PENDING;
        GstState pending = GST_STATE_VOID_PENDING;
        gst_message_parse_state_changed(message, &oldState, &newState, &pending);
        if (pending != GST_STATE_VOID_PENDING || oldState == newState)
            break;
        event.kind = BusEvent::Kind::StateChanged;
        event.state = engineState(newState);
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
    case GST_MESSAGE_ASYNC_DONE:
        event.kind = BusEvent::Kind::DurationChanged;
        break;
    default:
        break;
    }
    return event;
}

} // namespace kiro
