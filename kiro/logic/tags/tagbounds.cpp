#include "logic/tags/tagbounds.h"

namespace kiro {

namespace {

// Milliseconds since 1970 of the first moment of 1601 and of the last of 9999: the range
// of the file times Linux and Windows file systems store.
constexpr qint64 kEarliestMs = -11644473600000LL;
constexpr qint64 kLatestMs = 253402300799999LL;
constexpr qint64 kLargestFile = qint64(1) << 50;
constexpr int kLargestTrack = 99999;
constexpr qint64 kLongestMs = 100LL * 366 * 24 * 3600 * 1000;

bool within(qint64 value, qint64 low, qint64 high)
{
    return value >= low && value <= high;
}

} // namespace

QString boundedTagText(QString text)
{
    if (text.size() <= kTagTextLimit)
        return text;
    qsizetype cut = kTagTextLimit;
    if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    text.truncate(cut);
    // The rest of a text of megabytes is not kept alive by the cut.
    text.squeeze();
    return text;
}

TagInfo boundedTags(TagInfo tags)
{
    tags.title = boundedTagText(std::move(tags.title));
    tags.artist = boundedTagText(std::move(tags.artist));
    tags.album = boundedTagText(std::move(tags.album));
    return tags;
}

std::optional<CachedTags> saneCachedTags(CachedTags entry)
{
    if (entry.path.isEmpty() || !within(entry.stamp.size, 0, kLargestFile)
        || !within(entry.stamp.modifiedMs, kEarliestMs, kLatestMs)
        || !within(entry.seenMs, kEarliestMs, kLatestMs) || !within(entry.tags.track, 0, kLargestTrack)
        || !within(entry.tags.lengthMs, 0, kLongestMs))
        return std::nullopt;
    entry.tags = boundedTags(std::move(entry.tags));
    return entry;
}

} // namespace kiro
