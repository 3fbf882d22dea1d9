#include "logic/playlist/longestnames.h"

#include "logic/playlist/playlist.h"

#include <algorithm>
#include <vector>

namespace kiro {

QList<int> longestDisplayNames(const PlayList &list, int limit)
{
    const int count = list.count();
    QList<int> indexes;
    if (limit <= 0 || count == 0)
        return indexes;
    if (count <= limit) {
        indexes.reserve(count);
        for (int i = 0; i < count; ++i)
            indexes.append(i);
        return indexes;
    }

    // Each size is asked for once in a list short enough to have tags: in the Title mode
    // it comes through the entry's tags, which costs far more than reading it back. The
    // longer lists read their names in place, and keep no array of their length.
    std::vector<qsizetype> sizes;
    if (count <= kTagsWholeListLimit) {
        sizes.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            sizes[size_t(i)] = list.displaySize(i);
    }
    const auto sizeOf = [&](int i) { return sizes.empty() ? list.displaySize(i) : sizes[size_t(i)]; };

    qsizetype longest = 0;
    for (int i = 0; i < count; ++i)
        longest = std::max(longest, sizeOf(i));
    std::vector<int> entriesOfLength(size_t(longest) + 1, 0);
    for (int i = 0; i < count; ++i)
        ++entriesOfLength[size_t(sizeOf(i))];

    // The shortest length that still belongs among the longest `limit`, and how many of
    // that length may come along.
    qsizetype threshold = longest;
    int taken = 0;
    for (;; --threshold) {
        const int here = entriesOfLength[size_t(threshold)];
        if (taken + here >= limit || threshold == 0)
            break;
        taken += here;
    }
    int atThreshold = limit - taken;

    indexes.reserve(limit);
    for (int i = 0; i < count; ++i) {
        const qsizetype length = sizeOf(i);
        if (length > threshold || (length == threshold && atThreshold-- > 0))
            indexes.append(i);
    }
    return indexes;
}

} // namespace kiro
