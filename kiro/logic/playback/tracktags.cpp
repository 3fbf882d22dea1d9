/*
 * Picks the source of each shown tag separately, so one result can mix what the player told with
 * the known tags.
 */
#include "logic/playback/tracktags.h"

namespace kiro {

namespace {

// The member pointer lets one rule serve all three fields; an empty played text counts as not
// told.
QString firstOf(const QString &played, const TagInfo *known, QString TagInfo::*field)
{
    if (!played.isEmpty())
        return played;
    return known ? known->*field : QString();
}

} // namespace

TagInfo shownTags(const TagInfo &played, const TagInfo *known, const QString &displayName)
{
    TagInfo shown;
    shown.title = firstOf(played.title, known, &TagInfo::title);
    if (shown.title.isEmpty())
        shown.title = displayName;
    shown.artist = firstOf(played.artist, known, &TagInfo::artist);
    shown.album = firstOf(played.album, known, &TagInfo::album);
    return shown;
}

std::optional<TagInfo> knownTagsOf(TagsView known, const QString &path)
{
    return known.find(path);
}

} // namespace kiro
