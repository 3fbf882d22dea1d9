/*
 * Reads title, artist and album through GStreamer from a file that is already open. wanted()
 * judges by the name alone, while read() starts GStreamer if needed, rewinds the descriptor and
 * runs a discoverer on it. The tags of the streams found are merged in list order, so the first
 * stream with a non-empty value for a field decides it.
 */
#include "outside/tags/gsttagfallback.h"

#include "logic/tags/tagbounds.h"

#include <QFileInfo>
#include <QString>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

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
    // Tried once per process: a failed start is remembered, and later calls return nullopt at
    // once.
    static const bool started = gst_is_initialized() || gst_init_check(nullptr, nullptr, nullptr);
    if (!started)
        return std::nullopt;
    // fdsrc reads from where the descriptor stands: the start, not where TagLib left it.
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return std::nullopt;
    // Widened before multiplying, as the limit is in nanoseconds: 3000 ms becomes 3,000,000,000,
    // more than an int holds.
    GstDiscoverer *discoverer = gst_discoverer_new(GstClockTime(timeLimitMs) * GST_MSECOND, nullptr);
    if (!discoverer)
        return std::nullopt;
    // The open descriptor, not the name: what was checked is what is read.
    const QByteArray uri = "fd://" + QByteArray::number(descriptor);
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer, uri.constData(), nullptr);
    std::optional<TagInfo> found;
    // An info object can also come back for a timeout or an error, so its result is checked too.
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        TagInfo tags;
        GList *streams = gst_discoverer_info_get_stream_list(info);
        for (GList *item = streams; item; item = item->next)
            take(tags, gst_discoverer_stream_info_get_tags(GST_DISCOVERER_STREAM_INFO(item->data)));
        gst_discoverer_stream_info_list_free(streams);
        found = tags;
    }
    if (info)
        g_object_unref(info);
    g_object_unref(discoverer);
    return found;
}

} // namespace kiro
