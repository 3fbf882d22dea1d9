/*
 * Selects by counting instead of sorting: a tally of names per length is walked down from the
 * longest until `limit` is covered, and a last pass collects the indexes.
 */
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

    qsizetype longest = 0;
    for (int i = 0; i < count; ++i)
        longest = std::max(longest, list.displaySize(i));
    std::vector<int> entriesOfLength(size_t(longest) + 1, 0);
    for (int i = 0; i < count; ++i)
        ++entriesOfLength[size_t(list.displaySize(i))];

    // The shortest length that still belongs among the longest `limit`, and how many of
    // that length may come along.
    qsizetype threshold = longest;
    int taken = 0;
    // With limit 3 and lengths 5, 9, 5, 7, 5, lengths 9 and 7 give `taken` 2; the three of length
    // 5 reach the limit, so `threshold` is 5, `atThreshold` 1, and the result 0, 1, 3.
    for (;; --threshold) {
        const int here = entriesOfLength[size_t(threshold)];
        if (taken + here >= limit || threshold == 0)
            break;
        taken += here;
    }
    int atThreshold = limit - taken;

    indexes.reserve(limit);
    for (int i = 0; i < count; ++i) {
        const qsizetype length = list.displaySize(i);
        if (length > threshold || (length == threshold && atThreshold-- > 0))
            indexes.append(i);
    }
    return indexes;
}

} // namespace kiro
