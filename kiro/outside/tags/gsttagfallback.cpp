#include "outside/tags/gsttagfallback.h"

#include "logic/tags/tagbounds.h"

#include <QFileInfo>
#include <QString>

#include <gst/gst.h>

#include <unistd.h>

namespace kiro {

namespace {

QString tagText(const GstTagList *tags, const char *name)
{
    gchar *value = nullptr;
    // The string handed out is a copy owned here, hence the g_free below; on failure there is
    // nothing to free.
    if (!tags || !gst_tag_list_get_string(tags, name, &value))
        return QString();
    const QString text = boundedTagText(QString::fromUtf8(value).trimmed());
    g_free(value);
    return text;
}

// Fills what `into` lacks from `tags`.
void take(TagInfo &into, const GstTagList *tags)
{
    for (auto [field, name] : {std::pair{&into.title, GST_TAG_TITLE}, std::pair{&into.artist, GST_TAG_ARTIST},
                               std::pair{&into.album, GST_TAG_ALBUM}}) {
        if (field->isEmpty())
            *field = tagText(tags, name);
    }
}

// The tags on `demuxer`'s pads; nothing when it made no pads (no MP4 it could read).
std::optional<TagInfo> padTags(GstElement *demuxer)
{
    TagInfo tags;
    bool sawStream = false;
    GstIterator *pads = gst_element_iterate_src_pads(demuxer);
    GValue item = G_VALUE_INIT;
    for (bool done = false; !done;) {
        switch (gst_iterator_next(pads, &item)) {
        case GST_ITERATOR_OK: {
            sawStream = true;
            GstPad *pad = GST_PAD(g_value_get_object(&item));
            for (guint i = 0;; ++i) {
                GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_TAG, i);
                if (!event)
                    break;
                GstTagList *list = nullptr;
                gst_event_parse_tag(event, &list);
                take(tags, list);
                gst_event_unref(event);
            }
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            // A pad came or went meanwhile: the pads are gone through again.
            tags = TagInfo{};
            sawStream = false;
            gst_iterator_resync(pads);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    return sawStream ? std::optional<TagInfo>(tags) : std::nullopt;
}

// Posts an application message on the bus once a stream of the demuxer ends: one that
// read the whole file without a buffer to push (no samples, say) is done then, and no
// sink is there to tell the pipeline so.
GstPadProbeReturn streamEnded(GstPad *pad, GstPadProbeInfo *info, gpointer)
{
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
        if (GstElement *demuxer = gst_pad_get_parent_element(pad)) {
            gst_element_post_message(demuxer, gst_message_new_application(GST_OBJECT(demuxer),
                                                                          gst_structure_new_empty("stream-ended")));
            gst_object_unref(demuxer);
        }
    }
    return GST_PAD_PROBE_OK;
}

void watchStream(GstElement *, GstPad *pad, gpointer)
{
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, streamEnded, nullptr, nullptr);
}

} // namespace

bool GstTagFallback::wanted(const QByteArray &name)
{
    static const QStringList kTypes{QStringLiteral("m4a"), QStringLiteral("m4b"), QStringLiteral("m4p"),
                                    QStringLiteral("m4v"), QStringLiteral("mp4"), QStringLiteral("3gp"),
                                    QStringLiteral("3g2"), QStringLiteral("mov")};
    // Only the part after the last dot counts, in any case: "live.2.M4A" gives "m4a".
    return kTypes.contains(QFileInfo(QString::fromLocal8Bit(name)).suffix().toLower());
}

std::optional<TagInfo> GstTagFallback::read(int descriptor, int timeLimitMs)
{
    static const bool started = gst_is_initialized() || gst_init_check(nullptr, nullptr, nullptr);
    if (!started)
        return std::nullopt;
    // fdsrc reads from where the descriptor stands: the start, not where TagLib left it.
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return std::nullopt;
    // The MP4 demuxer by name, not whatever the content's first bytes suggest: a file
    // that only claims to be MP4 must not reach a demuxer that can loop on it for good.
    // The open descriptor, not the name: what was checked is what is read.
    GstElement *source = gst_element_factory_make("fdsrc", nullptr);
    GstElement *demuxer = gst_element_factory_make("qtdemux", nullptr);
    GstElement *pipeline = gst_pipeline_new(nullptr);
    if (!source || !demuxer || !pipeline) {
        for (GstElement *element : {source, demuxer, pipeline})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return std::nullopt;
    }
    g_object_set(source, "fd", descriptor, nullptr);
    g_signal_connect(demuxer, "pad-added", G_CALLBACK(watchStream), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, demuxer, nullptr);
    std::optional<TagInfo> found;
    if (gst_element_link(source, demuxer)
        && gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        // With nothing linked to its streams, the demuxer stops at its first buffer with
        // an error: by then every tag it read sits on its pads, which is where they are
        // taken from. A demuxer whose streams end without a buffer, or that ends
        // otherwise, or still reads when the time is up, gives what its pads hold by then.
        GstBus *bus = gst_element_get_bus(pipeline);
        if (GstMessage *end = gst_bus_timed_pop_filtered(
                bus, GstClockTime(timeLimitMs) * GST_MSECOND,
                GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_APPLICATION)))
            gst_message_unref(end);
        found = padTags(demuxer);
        gst_object_unref(bus);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return found;
}

} // namespace kiro
