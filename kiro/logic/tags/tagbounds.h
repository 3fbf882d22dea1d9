#pragma once

#include "interfaces/tagsource.h"

#include <QString>

#include <optional>

namespace kiro {

// The longest title, artist or album the player keeps, in UTF-16 code units. A crafted
// file can carry hundreds of megabytes in one text; nothing a person reads is that long,
// and every copy of it (the list, the cache, the desktop's media controls) would pay.
inline constexpr qsizetype kTagTextLimit = 1024;

// `text` cut to at most kTagTextLimit code units, never between the two halves of a
// surrogate pair; shorter texts come back unchanged.
QString boundedTagText(QString text);

// `tags` with its title, artist and album bounded as boundedTagText() does; the numbers
// are left as they are.
TagInfo boundedTags(TagInfo tags);

// A reading taken from the cache, if it can be true of a file: a path that is not
// empty, a size from 0 to 2^50 bytes, times within the years 1601 to 9999, a track
// from 0 to 99,999 and a length from 0 to 100 years. Its texts come back bounded.
// nullopt for any other reading, which the caller then reads again from the file.
std::optional<CachedTags> saneCachedTags(CachedTags entry);

} // namespace kiro
