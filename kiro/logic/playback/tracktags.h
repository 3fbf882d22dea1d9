#pragma once

#include "interfaces/tagsource.h"
#include "logic/tags/tagtable.h"

#include <QString>

namespace kiro {

// The title, artist and album a remote control shows for the loaded file: each field as
// the media layer told it while the file plays (`played`), else as the tag cache knows
// it (`known`, which may be null), and a title at last the entry's display name. Track
// number and length are left empty: they are not shown from here.
TagInfo shownTags(const TagInfo &played, const TagInfo *known, const QString &displayName);

// `known`'s tags of `path`; nullopt when `known` is null or has none for it.
std::optional<TagInfo> knownTagsOf(TagsView known, const QString &path);

} // namespace kiro
