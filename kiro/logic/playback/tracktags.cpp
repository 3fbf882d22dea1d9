/*
 * Picks each shown field separately, so a title from the player can stand beside an artist from
 * the known tags.
 */
#include "logic/playback/tracktags.h"

namespace kiro {

namespace {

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

const TagInfo *knownTagsOf(const QHash<QString, TagInfo> *known, const QString &path)
{
    if (!known)
        return nullptr;
    // The result points into the hash, so no copy is made, and it must not be used after the hash
    // is changed or destroyed.
    const auto found = known->constFind(path);
    return found == known->constEnd() ? nullptr : &found.value();
}

} // namespace kiro
