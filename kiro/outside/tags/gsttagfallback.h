#pragma once

#include "interfaces/tagsource.h"

#include <QByteArray>

#include <optional>

namespace kiro {

// Tags through GStreamer, for the files TagLib reads without a title although they have
// one: MP4 files written by GStreamer's own muxer keep their tags with the track, where
// TagLib does not look. Reads through GStreamer's MP4 demuxer up to the first buffer;
// the tag reading process asks it only for MP4 files in which TagLib found no title.
class GstTagFallback {
public:
    // Whether the file named `name` is of a type TagLib may read without its title: the
    // MP4 family, by the name's extension.
    static bool wanted(const QByteArray &name);

    // The title, artist and album GStreamer finds in the regular file open on
    // `descriptor` (read from its start; the descriptor stays open), giving up after
    // `timeLimitMs`. nullopt when GStreamer cannot start or read it. Starts GStreamer in
    // this process on first use.
    static std::optional<TagInfo> read(int descriptor, int timeLimitMs);
};

} // namespace kiro
